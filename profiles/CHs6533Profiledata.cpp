#include "profiles/CHs6533Profiledata.h"

#include "profiles/JsonEdit.h"
#include "profiles/JsonFile.h"

namespace omni {
namespace {

int MapPreset(int preset) {
    return preset >= 1 && preset <= 13 ? preset : 1;
}

}  // namespace

HeadsetSettings CHs6533Profiledata::GetHeadsetSettings() {
    const Json::Value& r = JsonRead::Member(DeviceNode(), "SystemSetStages");
    settings_.MagicEnable = JsonRead::I32(r, "MagicEnable");
    settings_.MagicType = JsonRead::I32(r, "MagicType");
    settings_.EqType = JsonRead::I32(r, "EqType");
    settings_.CustomEqSelectIndex = JsonRead::I32(r, "CustomEqSeletIndex");
    settings_.MicInSelect = JsonRead::I32(r, "MicInSelect");
    settings_.MicInValue = JsonRead::I32(r, "MicInValue");
    settings_.MicMonitorSelect = JsonRead::I32(r, "MicMoniterSelect");
    settings_.MicMonitorValue = JsonRead::I32(r, "MicMoniterValue");
    return settings_;
}

void CHs6533Profiledata::SetHeadsetSettings(const HeadsetSettings& s) {
    settings_ = s;
    Json::Value& r = JsonEdit::Object(WritableNode(), "SystemSetStages");
    r["MagicEnable"] = JsonEdit::Int(s.MagicEnable);
    r["MagicType"] = JsonEdit::Int(s.MagicType);
    r["EqType"] = JsonEdit::Int(s.EqType);
    r["CustomEqSeletIndex"] = JsonEdit::Int(s.CustomEqSelectIndex);
    r["MicInSelect"] = JsonEdit::Int(s.MicInSelect);
    r["MicInValue"] = JsonEdit::Int(s.MicInValue);
    r["MicMoniterSelect"] = JsonEdit::Int(s.MicMonitorSelect);
    r["MicMoniterValue"] = JsonEdit::Int(s.MicMonitorValue);
}

std::vector<int32_t> CHs6533Profiledata::ReadBands(const char* key, int index) {
    std::vector<int32_t> bands(kBandCount, 0);
    if (index < 0 || index >= kMaxRecordIndex) return bands;
    const auto i = static_cast<Json::ArrayIndex>(index);
    const Json::Value& stored = JsonRead::Element(JsonRead::Member(DeviceNode(), key), i);
    bool complete = true;
    for (Json::ArrayIndex b = 0; b < kBandCount; ++b) {
        const Json::Value& value = JsonRead::Member(JsonRead::Element(stored, b), "value");
        if (value.isNull()) complete = false;
        bands[b] = static_cast<int32_t>(static_cast<uint32_t>(JsonRead::Number(value)));
    }
    if (!complete) {
        // Fill in the missing bands with 0; the bands present keep their values.
        Json::Value& preset = JsonEdit::Element(JsonEdit::Array(WritableNode(), key), i);
        for (Json::ArrayIndex b = 0; b < kBandCount; ++b) {
            Json::Value& band = JsonEdit::Element(preset, b);
            if (JsonRead::Member(band, "value").isNull())
                JsonEdit::Member(band, "value") = JsonEdit::Int(0);
        }
    }
    return bands;
}

void CHs6533Profiledata::WriteBands(const char* key, int index, const std::vector<int32_t>& bands) {
    if (index < 0 || index >= kMaxRecordIndex) return;
    Json::Value& preset = JsonEdit::Element(JsonEdit::Array(WritableNode(), key),
                                            static_cast<Json::ArrayIndex>(index));
    for (Json::ArrayIndex b = 0; b < kBandCount; ++b) {
        JsonEdit::Member(JsonEdit::Element(preset, b), "value") =
            JsonEdit::Int(b < bands.size() ? bands[b] : 0);
    }
}

std::vector<int32_t> CHs6533Profiledata::GetEqValues(int preset) {
    preset = MapPreset(preset);
    if (preset == kCustomPreset) return {};
    return ReadBands("EQHzValueInfo", preset);
}

void CHs6533Profiledata::SetEqValues(int preset, const std::vector<int32_t>& bands) {
    preset = MapPreset(preset);
    if (preset != kCustomPreset) WriteBands("EQHzValueInfo", preset, bands);
}

std::vector<std::string> CHs6533Profiledata::GetCustomEqNames() {
    customNames_.clear();
    for (const Json::Value& e : JsonRead::Array(DeviceNode(), "CustomEQNameInfo")) {
        customNames_.push_back(JsonRead::String(e, "Name"));
    }
    return customNames_;
}

void CHs6533Profiledata::SetCustomEqNames(const std::vector<std::string>& names) {
    customNames_ = names;
    Json::Value list;  // null when there are no names
    for (const std::string& name : names) {
        Json::Value e(Json::objectValue);
        e["Name"] = name;
        list.append(e);
    }
    WritableNode()["CustomEQNameInfo"] = list;
}

std::vector<int32_t> CHs6533Profiledata::GetCustomEqValues(int index) {
    return ReadBands("CustomEQHzValueInfo", index);
}

void CHs6533Profiledata::SetCustomEqValues(int index, const std::vector<int32_t>& bands) {
    WriteBands("CustomEQHzValueInfo", index, bands);
}

}  // namespace omni
