/*
 * Reads and writes the mouse's own parts of a profile node: the resolution stage list and its
 * active stage, the pointer values split over two stored records, and the correction presets,
 * which are read only. Records go through the shared field tables, so their keys are spelled in
 * those tables only.
 */
#include "profiles/CMouseProfiledata.h"

#include "profiles/JsonEdit.h"
#include "profiles/JsonFile.h"
#include "profiles/ProfileFields.h"

namespace omni {

std::vector<DpiStage> CMouseProfiledata::GetDpiStages() const {
    const Json::Value& record = JsonRead::Member(DeviceNode(), ProfileKey::kDpiStages);
    // A list that is missing or not an array gives no stages.
    return kDpiStageFields.ReadEach(JsonRead::Array(record, ProfileKey::kDpiStageList));
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages) {
    Json::Value& list = JsonEdit::Array(JsonEdit::Object(WritableNode(), ProfileKey::kDpiStages),
                                        ProfileKey::kDpiStageList);
    // Indexing grows the list to reach each stage. WriteInto turns a non-object slot into an
    // object and keeps the other keys of an existing one.
    for (Json::ArrayIndex i = 0; i < stages.size(); ++i)
        kDpiStageFields.WriteInto(stages[i], list[i]);
}

int CMouseProfiledata::GetActiveDpiStage() const {
    return JsonRead::I32(JsonRead::Member(DeviceNode(), ProfileKey::kDpiStages),
                         ProfileKey::kActiveDpiStage);
}

void CMouseProfiledata::SetActiveDpiStage(int index) {
    JsonEdit::Object(WritableNode(), ProfileKey::kDpiStages)[ProfileKey::kActiveDpiStage] =
        JsonEdit::Int(index);
}

MouseSystemStages CMouseProfiledata::GetMouseSystemStages() const {
    const Json::Value& r = JsonRead::Member(DeviceNode(), ProfileKey::kSystemStages);
    MouseSystemStages stages;
    if (!r.isObject()) return stages;  // the report stage too, whatever its record holds
    kMouseSystemFields.ReadInto(r, stages);
    // The report stage fields fill the same record from their own key.
    kReportStageFields.ReadInto(JsonRead::Member(DeviceNode(), ProfileKey::kReportStages), stages);
    return stages;
}

void CMouseProfiledata::SetMouseSystemStages(const MouseSystemStages& s) {
    kMouseSystemFields.WriteInto(s, JsonEdit::Object(WritableNode(), ProfileKey::kSystemStages));
    // One record is stored as two objects, and each table writes only its own rows.
    kReportStageFields.WriteInto(s, JsonEdit::Object(WritableNode(), ProfileKey::kReportStages));
}

std::vector<CorrectEntry> CMouseProfiledata::GetCorrectInfo() const {
    return kCorrectEntryFields.ReadEach(JsonRead::Array(DeviceNode(), ProfileKey::kCorrectInfo));
}

}  // namespace omni
