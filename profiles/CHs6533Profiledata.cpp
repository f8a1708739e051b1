/*
 * Reads and writes the headset's own parts of a profile node: the headset settings record, the
 * built-in equaliser presets, and the custom equaliser names and band values. Getters read through
 * DeviceNode() and setters go through WritableNode(). Preset numbers pass through MapPreset before
 * reaching the shared ReadBands/WriteBands pair, while custom indices go to that pair unmapped.
 * ReadBands also writes, filling missing bands with 0, so it is not const.
 */
#include "profiles/CHs6533Profiledata.h"

#include "profiles/JsonEdit.h"
#include "profiles/JsonFile.h"
#include "profiles/ProfileFields.h"

namespace omni {
namespace {

// Presets 1 to 13 pass through and anything else becomes 1: 0, 14 and -3 all give 1. Preset 13
// stays 13, and callers treat it as the custom preset.
int MapPreset(int preset) {
    return preset >= 1 && preset <= 13 ? preset : 1;
}

}  // namespace

HeadsetSettings CHs6533Profiledata::GetHeadsetSettings() const {
    return kHeadsetFields.Read(JsonRead::Member(DeviceNode(), ProfileKey::kSystemSetStages));
}

void CHs6533Profiledata::SetHeadsetSettings(const HeadsetSettings& s) {
    kHeadsetFields.WriteInto(s, JsonEdit::Object(WritableNode(), ProfileKey::kSystemSetStages));
}

// Always returns kBandCount values. An index outside the record range gives ten zeros and leaves
// the node untouched.
std::vector<int32_t> CHs6533Profiledata::ReadBands(const char* key, int index) {
    std::vector<int32_t> bands(kBandCount, 0);
    if (index < 0 || index >= kMaxRecordIndex) return bands;
    const auto i = static_cast<Json::ArrayIndex>(index);
    const Json::Value& stored = JsonRead::Element(JsonRead::Member(DeviceNode(), key), i);
    bool complete = true;
    for (Json::ArrayIndex b = 0; b < kBandCount; ++b) {
        const Json::Value& value =
            JsonRead::Member(JsonRead::Element(stored, b), ProfileKey::kEqBandValue);
        if (value.isNull()) complete = false;
        // The number is narrowed through uint32_t, which keeps its low 32 bits, so a stored
        // 4294967295 reads as -1.
        bands[b] = static_cast<int32_t>(static_cast<uint32_t>(JsonRead::Number(value)));
    }
    if (!complete) {
        // Fill in the missing bands with 0; the bands present keep their values.
        Json::Value& preset = JsonEdit::Element(JsonEdit::Array(WritableNode(), key), i);
        for (Json::ArrayIndex b = 0; b < kBandCount; ++b) {
            Json::Value& band = JsonEdit::Element(preset, b);
            if (JsonRead::Member(band, ProfileKey::kEqBandValue).isNull())
                JsonEdit::Member(band, ProfileKey::kEqBandValue) = JsonEdit::Int(0);
        }
    }
    return bands;
}

// Always writes ten bands. A shorter list is padded with 0 and entries past the tenth are ignored,
// so {5, 6} stores 5, 6 and eight zeros.
void CHs6533Profiledata::WriteBands(const char* key, int index, const std::vector<int32_t>& bands) {
    if (index < 0 || index >= kMaxRecordIndex) return;
    Json::Value& preset = JsonEdit::Element(JsonEdit::Array(WritableNode(), key),
                                            static_cast<Json::ArrayIndex>(index));
    for (Json::ArrayIndex b = 0; b < kBandCount; ++b) {
        JsonEdit::Member(JsonEdit::Element(preset, b), ProfileKey::kEqBandValue) =
            JsonEdit::Int(b < bands.size() ? bands[b] : 0);
    }
}

std::vector<int32_t> CHs6533Profiledata::GetEqValues(int preset) {
    preset = MapPreset(preset);
    // The custom preset has no built-in record, so it gives an empty list rather than ten zeros,
    // and callers can tell the two cases apart.
    if (preset == kCustomPreset) return {};
    return ReadBands(ProfileKey::kEqValues, preset);
}

void CHs6533Profiledata::SetEqValues(int preset, const std::vector<int32_t>& bands) {
    preset = MapPreset(preset);
    // Because the preset is mapped first, an out-of-range number writes preset 1: SetEqValues(20,
    // bands) overwrites preset 1.
    if (preset != kCustomPreset) WriteBands(ProfileKey::kEqValues, preset, bands);
}

std::vector<std::string> CHs6533Profiledata::GetCustomEqNames() const {
    std::vector<std::string> names;
    // Reads one name per array element, in order, so positions match the custom value records.
    for (const Json::Value& e : JsonRead::Array(DeviceNode(), ProfileKey::kCustomEqNames)) {
        names.push_back(JsonRead::String(e, ProfileKey::kCustomEqName));
    }
    return names;
}

void CHs6533Profiledata::SetCustomEqNames(const std::vector<std::string>& names) {
    Json::Value list;  // null when there are no names
    for (const std::string& name : names) {
        Json::Value e(Json::objectValue);
        e[ProfileKey::kCustomEqName] = name;
        list.append(e);
    }
    // Replaces the whole array, so names stored past the end of the new list are dropped.
    WritableNode()[ProfileKey::kCustomEqNames] = list;
}

// The index is not mapped, so custom index 0 is valid here, unlike preset 0.
std::vector<int32_t> CHs6533Profiledata::GetCustomEqValues(int index) {
    return ReadBands(ProfileKey::kCustomEqValues, index);
}

void CHs6533Profiledata::SetCustomEqValues(int index, const std::vector<int32_t>& bands) {
    WriteBands(ProfileKey::kCustomEqValues, index, bands);
}

}  // namespace omni
