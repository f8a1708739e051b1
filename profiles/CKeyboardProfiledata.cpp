/*
 * Reads and writes the keyboard's own parts of a profile node: the system stages record and, under
 * the custom light mode object, the selected group and each group's per-LED colours. Colour reads
 * are checked against the shared record range. Missing colour entries are written back as zero
 * colours through WritableGroup, so a read can change the node.
 */
#include "profiles/CKeyboardProfiledata.h"

#include "profiles/JsonEdit.h"
#include "profiles/JsonFile.h"
#include "profiles/ProfileFields.h"

namespace omni {
namespace {

// Both group numbers and colour counts are checked against this bound.
bool InRange(int index) {
    return index >= 0 && index < kMaxRecordIndex;
}

}  // namespace

KeyboardSystemStages CKeyboardProfiledata::GetKeyboardSystemStages() const {
    return kKeyboardSystemFields.Read(JsonRead::Member(DeviceNode(), ProfileKey::kSystemStages));
}

void CKeyboardProfiledata::SetKeyboardSystemStages(const KeyboardSystemStages& s) {
    kKeyboardSystemFields.WriteInto(s, JsonEdit::Object(WritableNode(), ProfileKey::kSystemStages));
}

int CKeyboardProfiledata::GetCustomLightGroup() const {
    const Json::Value& mode = JsonRead::Member(DeviceNode(), ProfileKey::kCustomLightMode);
    return JsonRead::I32(mode, ProfileKey::kCustomLightGroup);
}

void CKeyboardProfiledata::SetCustomLightGroup(int group) {
    JsonEdit::Object(WritableNode(), ProfileKey::kCustomLightMode)[ProfileKey::kCustomLightGroup] =
        JsonEdit::Int(group);
}

Json::Value& CKeyboardProfiledata::WritableGroup(int group) {
    Json::Value& groups =
        JsonEdit::Array(JsonEdit::Object(WritableNode(), ProfileKey::kCustomLightMode),
                        ProfileKey::kLightColorInfo);
    // Indexing a non-const array grows it with null slots until it reaches group.
    Json::Value& g = groups[static_cast<Json::ArrayIndex>(group)];
    // A slot holding anything other than an array is replaced by an empty one, and what it held is
    // lost.
    if (!g.isArray()) g = Json::Value(Json::arrayValue);
    return g;
}

std::vector<CustomLightColor> CKeyboardProfiledata::GetCustomLightColors(int group, int count) {
    std::vector<CustomLightColor> colors;
    // A count of 0 passes the check and gives an empty list without writing.
    if (!InRange(group) || !InRange(count)) return colors;
    // A copy: filling in missing entries below rewrites the node.
    const Json::Value stored = JsonRead::Element(
        JsonRead::Member(JsonRead::Member(DeviceNode(), ProfileKey::kCustomLightMode),
                         ProfileKey::kLightColorInfo),
        static_cast<Json::ArrayIndex>(group));
    std::vector<Json::ArrayIndex> missing;
    for (Json::ArrayIndex j = 0; j < static_cast<Json::ArrayIndex>(count); ++j) {
        const Json::Value& e = JsonRead::Element(stored, j);
        // Only null entries are filled in later. An entry of some other type reads as the default
        // colour but is left as stored.
        if (e.isNull()) missing.push_back(j);
        colors.push_back(kCustomColorFields.Read(e));
    }
    // The write waits until every entry has been read from the copy. A complete group leaves the
    // node untouched.
    if (!missing.empty()) {
        Json::Value& g = WritableGroup(group);
        for (Json::ArrayIndex j : missing)
            g[j] = kCustomColorFields.Write(CustomLightColor{});
    }
    return colors;
}

void CKeyboardProfiledata::SetCustomLightColors(int group,
                                                const std::vector<CustomLightColor>& colors) {
    if (!InRange(group)) return;
    // The group is created even when colours is empty. Stored entries past colours.size() are
    // kept.
    Json::Value& g = WritableGroup(group);
    for (Json::ArrayIndex j = 0; j < colors.size(); ++j)
        g[j] = kCustomColorFields.Write(colors[j]);
}

}  // namespace omni
