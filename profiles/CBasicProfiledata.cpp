/*
 * Keeps one device's profile node in memory and maps its records to and from JSON through field
 * tables. LoadProfile and LoadScratchProfile fill node_ or scratchNode_ through LoadNode, which
 * completes a file that lacks the node from the factory profile. Getters read node_ on every call,
 * and setters edit it through WritableNode. SaveProfile merges node_ back into the file on disk at
 * deviceIndex_. LoadLightConfig has to run before LoadLightEffects, which uses both the
 * configuration and the folder it came from to find a custom effect file.
 */
#include "profiles/CBasicProfiledata.h"

#include <system_error>

#include "profiles/JsonEdit.h"
#include "profiles/JsonFile.h"
#include "profiles/ProfileFields.h"

namespace omni {
namespace {

namespace fs = std::filesystem;

bool WriteNamed(const fs::path& path, const Json::Value& document) {
    // An empty path would put the temporary file into the working directory.
    return !path.empty() && WriteJsonFile(path, document);
}

const Json::Value& DeviceElement(const Json::Value& document, Json::ArrayIndex index) {
    return JsonRead::Element(JsonRead::Member(document, ProfileKey::kDevice), index);
}

std::vector<KeyAssignment> ReadKeyList(const Json::Value& node) {
    std::vector<KeyAssignment> keys =
        kKeyAssignmentFields.ReadEach(JsonRead::Array(node, ProfileKey::kKeyList));
    // Whatever key numbers the file holds are overwritten by position, so the third entry always
    // gets Current.Key and Default.Key 2.
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].Current.Key = keys[i].Default.Key = static_cast<uint16_t>(i);
    return keys;
}

void WriteKeyList(Json::Value& node, const std::vector<KeyAssignment>& keys) {
    Json::Value& list = JsonEdit::Member(node, ProfileKey::kKeyList);
    // Entries at index keys.size() and above are not touched.
    for (Json::ArrayIndex i = 0; i < keys.size(); ++i)
        kKeyAssignmentFields.WriteInto(keys[i], JsonEdit::Element(list, i));
}

}  // namespace

void CBasicProfiledata::SetProfilePath(const fs::path& path) {
    if (!path.empty()) profilePath_ = path;
}

void CBasicProfiledata::SetDefaultProfilePath(const fs::path& path) {
    if (!path.empty()) defaultProfilePath_ = path;
}

void CBasicProfiledata::SetDeviceIndex(int index) {
    // deviceIndex_ indexes arrays that JsonEdit::Element can grow, hence the bound; for example,
    // 1024 is ignored and the previous index stays.
    if (index >= 0 && index < kMaxRecordIndex) deviceIndex_ = static_cast<Json::ArrayIndex>(index);
}

void CBasicProfiledata::SetLightConfigPath(const fs::path& path) {
    if (!path.empty()) lightConfigPath_ = path;
}

// When the file has no object at deviceIndex_, the factory node at the same index is taken, stored
// into the document, and the file is written back (created if it was missing). The node is
// returned whether or not that write succeeds.
Json::Value CBasicProfiledata::LoadNode(Json::Value& node, const fs::path& path) {
    Json::Value document = ReadJsonFile(path);
    node = DeviceElement(document, deviceIndex_);
    if (!node.isObject()) {
        // No usable device node: take the factory one and keep it in the file,
        // so the profile is complete from now on.
        node = DeviceElement(ReadJsonFile(defaultProfilePath_), deviceIndex_);
        JsonEdit::Element(JsonEdit::Member(document, ProfileKey::kDevice), deviceIndex_) = node;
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
    // Remembered so that LoadLightEffects can resolve bare effect names beside this file.
    lightConfigFolder_ = path.parent_path();
    return lightConfig_;
}

bool CBasicProfiledata::SaveProfile() {
    return SaveDeviceNode(node_, profilePath_);
}

bool CBasicProfiledata::SaveDeviceNode(const Json::Value& node, const fs::path& path) {
    // The whole file is read again, so that only the device element is replaced and every other
    // member is written back unchanged.
    Json::Value document = ReadJsonFile(path);
    JsonEdit::Element(JsonEdit::Member(document, ProfileKey::kDevice), deviceIndex_) = node;
    return WriteNamed(path, document);
}

bool CBasicProfiledata::SaveScratchNode(const fs::path& path) {
    return SaveDeviceNode(scratchNode_, path);
}

bool CBasicProfiledata::WriteDocument(const Json::Value& document, const fs::path& path) {
    return WriteNamed(path, document);
}

Json::Value& CBasicProfiledata::WritableNode() {
    // A null or wrong-typed node is replaced by an empty object, so keyed assignment by the
    // setters always works; a wrong-typed value is lost.
    if (!node_.isObject()) node_ = Json::Value(Json::objectValue);
    return node_;
}

LightInfo CBasicProfiledata::GetLightInfo() const {
    return kLightInfoFields.Read(JsonRead::Member(node_, ProfileKey::kLightInfo));
}

void CBasicProfiledata::SetLightInfo(const LightInfo& info) {
    WritableNode()[ProfileKey::kLightInfo] = kLightInfoFields.Write(info);
}

AudioLightInfo CBasicProfiledata::GetAudioLightRecord() const {
    const Json::Value& r = JsonRead::Member(node_, ProfileKey::kAudioLightInfo);
    if (!r.isObject()) return AudioLightInfo{};
    AudioLightInfo info = kAudioLightFields.Read(r);
    info.ColorTypeFlags = 1;  // the foreground is always the one being edited after a load
    return info;
}

void CBasicProfiledata::SetAudioLightRecord(const AudioLightInfo& info) {
    WritableNode()[ProfileKey::kAudioLightInfo] = kAudioLightFields.Write(info);
}

std::vector<LightInfo> CBasicProfiledata::GetLightList() const {
    const Json::Value& list = JsonRead::Array(node_, ProfileKey::kLightList);
    // Each non-null element is marked Present 1; null elements keep the reader's default.
    std::vector<LightInfo> leds = kLedEffectFields.ReadEach(list);
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        // A null element is an LED without settings of its own.
        if (!list[i].isNull()) leds[i].Present = 1;
    }
    return leds;
}

std::vector<LightEffectStep> CBasicProfiledata::LoadLightEffects() const {
    if (lightConfig_.isNull()) return {};
    const Json::Value& entries =
        JsonRead::Element(JsonRead::Member(lightConfig_, ProfileKey::kLightInfo), deviceIndex_);
    // The row for this device in the configuration, then the entry picked by the current
    // LightInfo's SelectItem.
    const Json::Value& entry = JsonRead::Element(entries, GetLightInfo().SelectItem);
    // An absolute name points anywhere; a bare one names a file beside the
    // light configuration, in the model folder. The file is only read, and
    // only a regular file is: a name holding a NUL would be cut short by the
    // system, and a device or pipe would be read without end.
    const std::string guid = JsonRead::String(entry, ProfileKey::kEffectFileName);
    if (guid.find('\0') != std::string::npos) return {};
    // For example, Guid "abc" with the configuration in folder F resolves to F/abc.light.
    fs::path file = fs::path(guid + ".light");
    if (file.is_relative()) {
        if (lightConfigFolder_.empty()) return {};
        file = lightConfigFolder_ / file;
    }
    std::error_code ec;
    // The error_code overload turns a missing file or a permission error into false instead of an
    // exception.
    if (!fs::is_regular_file(file, ec)) return {};
    return kEffectStepFields.ReadEach(
        JsonRead::Array(ReadJsonFile(file), ProfileKey::kEffectSteps));
}

std::vector<KeyAssignment> CBasicProfiledata::GetKeyList() const {
    return ReadKeyList(node_);
}

void CBasicProfiledata::SetKeyAssignments(const std::vector<KeyAssignment>& list) {
    WriteKeyList(WritableNode(), list);
}

std::vector<KeyAssignment> CBasicProfiledata::GetScratchKeyList() const {
    return ReadKeyList(scratchNode_);
}

void CBasicProfiledata::SetScratchKeyAssignments(const std::vector<KeyAssignment>& list) {
    // Works like WritableNode, for the scratch node.
    if (!scratchNode_.isObject()) scratchNode_ = Json::Value(Json::objectValue);
    WriteKeyList(scratchNode_, list);
}

}  // namespace omni
