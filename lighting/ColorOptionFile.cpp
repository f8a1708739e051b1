/*
 * Holds the palette window's preset swatches and collection slots in memory and moves them to and
 * from a JSON file under the coloroptioninfo member. Load reads the user copy, falling back to the
 * factory copy and seeding the user copy from it, then fills both arrays through ReadList. Save
 * merges both arrays back into a fresh read of the user copy through WriteList. Colours pass
 * through ColourText and ParseColour as signed decimal text, and every index is checked against
 * kSlots by InRange.
 */
#include "lighting/ColorOptionFile.h"

#include <charconv>
#include <limits>

#include "profiles/JsonFile.h"

namespace omni {

namespace {

constexpr const char* kRoot = "coloroptioninfo";
constexpr const char* kPresetList = "palletDialogcoloroption";
constexpr const char* kPresetSelected = "palletDialogcoloroption_selectitem";
constexpr const char* kSlotList = "palletDialogcollectcoloroption";
constexpr const char* kSlotSelected = "palletDialogcollectcoloroption_selectitem";
constexpr const char* kColour = "color";
constexpr const char* kUserData = "UserData";

bool InRange(int index) {
    return index >= 0 && index < ColorOptionFile::kSlots;
}

bool IsEmptyDocument(const Json::Value& document) {
    // A null document, or an empty object or array, counts as no file; a non-empty document of any
    // other kind does not.
    return document.isNull() || ((document.isObject() || document.isArray()) && document.empty());
}

void ReadList(const Json::Value& list, std::array<ColorOptionFile::Swatch, ColorOptionFile::kSlots>& out,
              bool slots) {
    if (!list.isArray()) return;
    // Entries past the 20th are ignored, and a shorter list leaves the remaining swatches empty.
    for (Json::ArrayIndex i = 0; i < list.size() && i < out.size(); ++i) {
        const Json::Value& entry = list[i];
        if (!entry.isObject()) continue;
        // A colour text that ParseColour rejects sets the swatch to no colour.
        if (entry[kColour].isString())
            out[i].colour = ColorOptionFile::ParseColour(entry[kColour].asString());
        // Only the exact string "1" marks a slot as filled; a number 1 or any other text reads as
        // empty.
        if (slots) out[i].filled = entry[kUserData].isString() && entry[kUserData].asString() == "1";
    }
}

void WriteList(Json::Value& list, const std::array<ColorOptionFile::Swatch, ColorOptionFile::kSlots>& in,
               bool slots) {
    // A list that is missing or is not an array is replaced. Entries past the 20th in an existing
    // array stay as they are.
    if (!list.isArray()) list = Json::Value(Json::arrayValue);
    for (Json::ArrayIndex i = 0; i < in.size(); ++i) {
        Json::Value& entry = list[i];
        if (!entry.isObject()) entry = Json::Value(Json::objectValue);
        // A swatch without a colour leaves the entry's existing color member untouched.
        if (in[i].colour) entry[kColour] = ColorOptionFile::ColourText(*in[i].colour);
        if (slots) entry[kUserData] = in[i].filled ? "1" : "0";
    }
}

}  // namespace

std::string ColorOptionFile::ColourText(uint32_t argb) {
    // Casting to int32_t gives the signed form: 0xFFFFFFFF is written as -1 and 0xFF000000 as
    // -16777216.
    return std::to_string(static_cast<int32_t>(argb));
}

std::optional<uint32_t> ColorOptionFile::ParseColour(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts no leading spaces or plus sign, and the check at != end rejects trailing
    // text such as 12px.
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    // Older writers may have used the unsigned form; both are the same colour.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    // For example, both -1 and 4294967295 give 0xFFFFFFFF.
    return static_cast<uint32_t>(value);
}

void ColorOptionFile::Load() {
    const auto user = folders_.GetUserDataRoot() / kFileName;
    Json::Value document = ReadJsonFile(user);
    if (IsEmptyDocument(document)) {
        document = ReadJsonFile(folders_.GetDefaultDataFolder() / kFileName);
        if (!IsEmptyDocument(document)) {
            std::error_code error;
            // A failure to create the folder or to write the seed is not reported; the loaded
            // document is used anyway.
            std::filesystem::create_directories(user.parent_path(), error);
            WriteJsonFile(user, document);
        }
    }
    // Swatches are cleared before reading. The selected indexes keep their previous values when
    // the file holds no valid ones.
    presets_ = {};
    slots_ = {};
    const Json::Value& root = document.isObject() ? document[kRoot] : Json::Value::nullSingleton();
    if (!root.isObject()) return;
    ReadList(root[kPresetList], presets_, false);
    ReadList(root[kSlotList], slots_, true);
    // A selected index that is not an int, or lies outside 0..19, is ignored.
    if (root[kPresetSelected].isInt() && InRange(root[kPresetSelected].asInt()))
        selectedPreset_ = root[kPresetSelected].asInt();
    if (root[kSlotSelected].isInt() && InRange(root[kSlotSelected].asInt()))
        selectedSlot_ = root[kSlotSelected].asInt();
}

bool ColorOptionFile::Save() const {
    const auto user = folders_.GetUserDataRoot() / kFileName;
    Json::Value document = ReadJsonFile(user);
    // Save reads the file again so that members it does not manage survive. A missing or
    // non-object file starts from an empty object.
    if (!document.isObject()) document = Json::Value(Json::objectValue);
    Json::Value& root = document[kRoot];
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    WriteList(root[kPresetList], presets_, false);
    WriteList(root[kSlotList], slots_, true);
    root[kPresetSelected] = selectedPreset_;
    root[kSlotSelected] = selectedSlot_;
    std::error_code error;
    std::filesystem::create_directories(user.parent_path(), error);
    return WriteJsonFile(user, document);
}

const ColorOptionFile::Swatch* ColorOptionFile::Preset(int index) const {
    return InRange(index) ? &presets_[static_cast<size_t>(index)] : nullptr;
}

const ColorOptionFile::Swatch* ColorOptionFile::Slot(int index) const {
    return InRange(index) ? &slots_[static_cast<size_t>(index)] : nullptr;
}

void ColorOptionFile::SetPreset(int index, uint32_t argb) {
    if (InRange(index)) presets_[static_cast<size_t>(index)].colour = argb;
}

void ColorOptionFile::Collect(int index, uint32_t argb) {
    if (!InRange(index)) return;
    slots_[static_cast<size_t>(index)] = {argb, true};
}

void ColorOptionFile::SelectPreset(int index) {
    if (InRange(index)) selectedPreset_ = index;
}

void ColorOptionFile::SelectSlot(int index) {
    if (InRange(index)) selectedSlot_ = index;
}

}  // namespace omni
