#include "profiles/CKeyboardProfiledata.h"

#include "profiles/JsonEdit.h"
#include "profiles/JsonFile.h"

namespace omni {
namespace {

bool InRange(int index) {
    return index >= 0 && index < kMaxRecordIndex;
}

Json::Value ColorObject(const CustomLightColor& c) {
    Json::Value v(Json::objectValue);
    v["Red"] = JsonEdit::Int(c.Red);
    v["Green"] = JsonEdit::Int(c.Green);
    v["Blue"] = JsonEdit::Int(c.Blue);
    v["Alpha"] = JsonEdit::Int(c.Alpha);
    return v;
}

}  // namespace

KeyboardSystemStages CKeyboardProfiledata::GetKeyboardSystemStages() {
    const Json::Value& r = JsonRead::Member(DeviceNode(), "SystemStages");
    stages_.Repeat = JsonRead::U16(r, "Repeat");
    stages_.RepeatDelay = JsonRead::U16(r, "RepeatDelay");
    stages_.Key6Flag = JsonRead::U16(r, "Key6Flag");
    stages_.PollingRate = JsonRead::U16(r, "PollingRate");
    stages_.WFlag = JsonRead::U16(r, "WFlag");
    stages_.WinFlag = JsonRead::U16(r, "WinFlag");
    stages_.MacMode = JsonRead::U16(r, "MacMode");
    stages_.Wheel = JsonRead::U16(r, "Wheel");
    return stages_;
}

void CKeyboardProfiledata::SetKeyboardSystemStages(const KeyboardSystemStages& s) {
    stages_ = s;
    Json::Value& r = JsonEdit::Object(WritableNode(), "SystemStages");
    r["Repeat"] = JsonEdit::Int(s.Repeat);
    r["RepeatDelay"] = JsonEdit::Int(s.RepeatDelay);
    r["Key6Flag"] = JsonEdit::Int(s.Key6Flag);
    r["PollingRate"] = JsonEdit::Int(s.PollingRate);
    r["WFlag"] = JsonEdit::Int(s.WFlag);
    r["WinFlag"] = JsonEdit::Int(s.WinFlag);
    r["MacMode"] = JsonEdit::Int(s.MacMode);
    r["Wheel"] = JsonEdit::Int(s.Wheel);
}

int CKeyboardProfiledata::GetCustomLightGroup() {
    const Json::Value& mode = JsonRead::Member(DeviceNode(), "CustomLightMode");
    customGroup_ = JsonRead::I32(mode, "CustomLightModeGroupIndex");
    return customGroup_;
}

void CKeyboardProfiledata::SetCustomLightGroup(int group) {
    customGroup_ = group;
    JsonEdit::Object(WritableNode(), "CustomLightMode")["CustomLightModeGroupIndex"] =
        JsonEdit::Int(group);
}

Json::Value& CKeyboardProfiledata::WritableGroup(int group) {
    Json::Value& groups =
        JsonEdit::Array(JsonEdit::Object(WritableNode(), "CustomLightMode"), "LightColorInfo");
    Json::Value& g = groups[static_cast<Json::ArrayIndex>(group)];
    if (!g.isArray()) g = Json::Value(Json::arrayValue);
    return g;
}

std::vector<CustomLightColor> CKeyboardProfiledata::GetCustomLightColors(int group, int count) {
    customColors_.clear();
    if (!InRange(group) || !InRange(count)) return customColors_;
    // A copy: filling in missing entries below rewrites the node.
    const Json::Value stored = JsonRead::Element(
        JsonRead::Member(JsonRead::Member(DeviceNode(), "CustomLightMode"), "LightColorInfo"),
        static_cast<Json::ArrayIndex>(group));
    std::vector<Json::ArrayIndex> missing;
    for (Json::ArrayIndex j = 0; j < static_cast<Json::ArrayIndex>(count); ++j) {
        const Json::Value& e = JsonRead::Element(stored, j);
        if (e.isNull()) missing.push_back(j);
        customColors_.push_back({JsonRead::U8(e, "Red"), JsonRead::U8(e, "Green"),
                                 JsonRead::U8(e, "Blue"), JsonRead::U8(e, "Alpha")});
    }
    if (!missing.empty()) {
        Json::Value& g = WritableGroup(group);
        for (Json::ArrayIndex j : missing)
            g[j] = ColorObject({});
    }
    return customColors_;
}

void CKeyboardProfiledata::SetCustomLightColors(int group,
                                                const std::vector<CustomLightColor>& colors) {
    customColors_ = colors;
    if (!InRange(group)) return;
    Json::Value& g = WritableGroup(group);
    for (Json::ArrayIndex j = 0; j < colors.size(); ++j)
        g[j] = ColorObject(colors[j]);
}

}  // namespace omni
