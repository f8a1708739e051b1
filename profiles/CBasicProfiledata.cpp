#include "profiles/CBasicProfiledata.h"

#include <system_error>

#include "profiles/JsonEdit.h"
#include "profiles/JsonFile.h"

namespace omni {
namespace {

namespace fs = std::filesystem;

bool WriteNamed(const fs::path& path, const Json::Value& document) {
    // An empty path would put the temporary file into the working directory.
    return !path.empty() && WriteJsonFile(path, document);
}

const Json::Value& DeviceElement(const Json::Value& document, Json::ArrayIndex index) {
    return JsonRead::Element(JsonRead::Member(document, "Device"), index);
}

std::vector<KeyAssignment> ReadKeyList(const Json::Value& node) {
    const Json::Value& list = JsonRead::Array(node, "KeyList");
    std::vector<KeyAssignment> keys;
    keys.reserve(list.size());
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const auto key = static_cast<uint16_t>(i);
        keys.push_back({KeyCode::FromPacked(key, JsonRead::Number(list[i], "Assignment")),
                        KeyCode::FromPacked(key, JsonRead::Number(list[i], "DefaultAssignment"))});
    }
    return keys;
}

void WriteKeyList(Json::Value& node, const std::vector<KeyAssignment>& keys) {
    Json::Value& list = JsonEdit::Member(node, "KeyList");
    for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
        JsonEdit::Member(JsonEdit::Element(list, i), "Assignment") =
            JsonEdit::Int(keys[i].Current.Packed());
    }
}

}  // namespace

void CBasicProfiledata::SetProfilePath(const fs::path& path) {
    if (!path.empty()) profilePath_ = path;
}

void CBasicProfiledata::SetDefaultProfilePath(const fs::path& path) {
    if (!path.empty()) defaultProfilePath_ = path;
}

void CBasicProfiledata::SetDeviceIndex(int index) {
    if (index >= 0 && index < kMaxRecordIndex) deviceIndex_ = static_cast<Json::ArrayIndex>(index);
}

void CBasicProfiledata::SetLightConfigPath(const fs::path& path) {
    if (!path.empty()) lightConfigPath_ = path;
}

Json::Value CBasicProfiledata::LoadNode(Json::Value& node, const fs::path& path) {
    Json::Value document = ReadJsonFile(path);
    node = DeviceElement(document, deviceIndex_);
    if (!node.isObject()) {
        // No usable device node: take the factory one and keep it in the file,
        // so the profile is complete from now on.
        node = DeviceElement(ReadJsonFile(defaultProfilePath_), deviceIndex_);
        JsonEdit::Element(JsonEdit::Member(document, "Device"), deviceIndex_) = node;
        WriteNamed(path, document);
    }
    return node;
}

Json::Value CBasicProfiledata::LoadProfile(const fs::path& path) {
    return LoadNode(node_, path);
}

Json::Value CBasicProfiledata::LoadScratchProfile(const fs::path& path) {
    return LoadNode(scratchNode_, path);
}

Json::Value CBasicProfiledata::LoadLightConfig(const fs::path& path) {
    lightConfig_ = ReadJsonFile(path);
    return lightConfig_;
}

bool CBasicProfiledata::SaveProfile() {
    return SaveDeviceNode(node_, profilePath_);
}

bool CBasicProfiledata::SaveDeviceNode(const Json::Value& node, const fs::path& path) {
    Json::Value document = ReadJsonFile(path);
    JsonEdit::Element(JsonEdit::Member(document, "Device"), deviceIndex_) = node;
    return WriteNamed(path, document);
}

bool CBasicProfiledata::SaveScratchNode(const fs::path& path) {
    return SaveDeviceNode(scratchNode_, path);
}

bool CBasicProfiledata::WriteDocument(const Json::Value& document, const fs::path& path) {
    return WriteNamed(path, document);
}

Json::Value& CBasicProfiledata::WritableNode() {
    if (!node_.isObject()) node_ = Json::Value(Json::objectValue);
    return node_;
}

LightInfo CBasicProfiledata::GetLightInfo() {
    const Json::Value& r = JsonRead::Member(node_, "LightInfo");
    light_ = LightInfo{};
    light_.SelectItem = JsonRead::U8(r, "SelectItem");
    light_.Light = JsonRead::U8(r, "Light");
    light_.Speed = JsonRead::U8(r, "Speed");
    light_.Fx = JsonRead::U8(r, "Fx");
    light_.MultiColor = JsonRead::Flag(r, "MultiColor");
    light_.Red = JsonRead::U8(r, "Red");
    light_.Green = JsonRead::U8(r, "Green");
    light_.Blue = JsonRead::U8(r, "Blue");
    light_.ZZCCLedMode = JsonRead::U8(r, "ZZCCLedMode");
    light_.CustomGroup = JsonRead::U8(r, "CustomGroup");
    light_.OldLedmode = JsonRead::U8(r, "OldLedmode");
    return light_;
}

void CBasicProfiledata::SetLightInfo(const LightInfo& info) {
    light_ = info;
    Json::Value r(Json::objectValue);
    r["SelectItem"] = JsonEdit::Int(info.SelectItem);
    r["Light"] = JsonEdit::Int(info.Light);
    r["Speed"] = JsonEdit::Int(info.Speed);
    r["Fx"] = JsonEdit::Int(info.Fx);
    r["MultiColor"] = JsonEdit::Int(info.MultiColor);
    r["Red"] = JsonEdit::Int(info.Red);
    r["Green"] = JsonEdit::Int(info.Green);
    r["Blue"] = JsonEdit::Int(info.Blue);
    r["ZZCCLedMode"] = JsonEdit::Int(info.ZZCCLedMode);
    r["CustomGroup"] = JsonEdit::Int(info.CustomGroup);
    r["OldLedmode"] = JsonEdit::Int(info.OldLedmode);
    WritableNode()["LightInfo"] = r;
}

AudioLightInfo CBasicProfiledata::GetAudioLightRecord() {
    const Json::Value& r = JsonRead::Member(node_, "AudioLightInfo");
    audioLight_ = AudioLightInfo{};
    if (!r.isObject()) return audioLight_;
    audioLight_.AudioMode = JsonRead::U8(r, "AudioMode");
    audioLight_.BkColorR = JsonRead::U8(r, "BkColorR");
    audioLight_.BkColorG = JsonRead::U8(r, "BkColorG");
    audioLight_.BkColorB = JsonRead::U8(r, "BkColorB");
    audioLight_.FgColorR = JsonRead::U8(r, "FgColorR");
    audioLight_.FgColorG = JsonRead::U8(r, "FgColorG");
    audioLight_.FgColorB = JsonRead::U8(r, "FgColorB");
    audioLight_.SevenColorFlags = JsonRead::Flag(r, "7ColorFlags");
    audioLight_.ColorTypeFlags = 1;  // the foreground is always the one being edited after a load
    return audioLight_;
}

void CBasicProfiledata::SetAudioLightRecord(const AudioLightInfo& info) {
    audioLight_ = info;
    Json::Value r(Json::objectValue);
    r["AudioMode"] = JsonEdit::Int(info.AudioMode);
    r["BkColorR"] = JsonEdit::Int(info.BkColorR);
    r["BkColorG"] = JsonEdit::Int(info.BkColorG);
    r["BkColorB"] = JsonEdit::Int(info.BkColorB);
    r["FgColorR"] = JsonEdit::Int(info.FgColorR);
    r["FgColorG"] = JsonEdit::Int(info.FgColorG);
    r["FgColorB"] = JsonEdit::Int(info.FgColorB);
    r["7ColorFlags"] = JsonEdit::Int(info.SevenColorFlags);
    r["ColorTypeFlags"] = JsonEdit::Int(info.ColorTypeFlags);
    WritableNode()["AudioLightInfo"] = r;
}

std::vector<LightInfo> CBasicProfiledata::GetLightList() {
    const Json::Value& list = JsonRead::Array(node_, "LightList");
    lightList_.assign(list.size(), LightInfo{});
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& e = list[i];
        if (e.isNull()) continue;
        LightInfo& led = lightList_[i];
        led.SelectItem = JsonRead::U8(e, "LEDREGMode");
        led.Light = JsonRead::U8(e, "LEDBrightness");
        led.Speed = JsonRead::U8(e, "LEDSpeed");
        led.Fx = JsonRead::Flag(e, "LEDDirection");
        led.MultiColor = JsonRead::Flag(e, "LEDMultiColor");
        led.Red = JsonRead::U8(e, "red");
        led.Green = JsonRead::U8(e, "green");
        led.Blue = JsonRead::U8(e, "blue");
        led.Present = 1;
    }
    return lightList_;
}

std::vector<LightEffectStep> CBasicProfiledata::LoadLightEffects() {
    effectSteps_.clear();
    if (lightConfig_.isNull()) return effectSteps_;
    const Json::Value& entries =
        JsonRead::Element(JsonRead::Member(lightConfig_, "LightInfo"), deviceIndex_);
    const Json::Value& entry = JsonRead::Element(entries, light_.SelectItem);
    // The name is used as it stands: an absolute name points anywhere, a bare
    // one resolves against the working directory. The file is only read, and
    // only a regular file is: a name holding a NUL would be cut short by the
    // system, and a device or pipe would be read without end.
    const std::string guid = JsonRead::String(entry, "Guid");
    const fs::path file = guid + ".light";
    std::error_code ec;
    if (guid.find('\0') != std::string::npos || !fs::is_regular_file(file, ec)) {
        return effectSteps_;
    }
    const Json::Value effect = ReadJsonFile(file);
    const Json::Value& list = JsonRead::Array(effect, "LEDEffectList");
    effectSteps_.resize(list.size());
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& s = list[i];
        LightEffectStep& step = effectSteps_[i];
        step.Mode = JsonRead::U8(s, "LEDREGMode");
        step.Brightness = JsonRead::U8(s, "LEDBrightness");
        step.Speed = JsonRead::U8(s, "LEDSpeed");
        step.Direction = JsonRead::U8(s, "LEDDirection");
        step.MultiColor = JsonRead::U8(s, "LEDMultiColor");
        step.Red = JsonRead::U8(s, "red");
        step.Green = JsonRead::U8(s, "green");
        step.Blue = JsonRead::U8(s, "blue");
        step.Time = JsonRead::I32(s, "Time");
        step.Cycle = JsonRead::I32(s, "Cyle");
    }
    return effectSteps_;
}

std::vector<KeyAssignment> CBasicProfiledata::GetKeyList() {
    keyList_ = ReadKeyList(node_);
    return keyList_;
}

void CBasicProfiledata::SetKeyAssignments(const std::vector<KeyAssignment>& list) {
    keyList_ = list;
    WriteKeyList(WritableNode(), list);
}

std::vector<KeyAssignment> CBasicProfiledata::GetScratchKeyList() {
    scratchKeyList_ = ReadKeyList(scratchNode_);
    return scratchKeyList_;
}

void CBasicProfiledata::SetScratchKeyAssignments(const std::vector<KeyAssignment>& list) {
    scratchKeyList_ = list;
    if (!scratchNode_.isObject()) scratchNode_ = Json::Value(Json::objectValue);
    WriteKeyList(scratchNode_, list);
}

}  // namespace omni
