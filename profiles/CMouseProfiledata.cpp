#include "profiles/CMouseProfiledata.h"

#include "profiles/JsonEdit.h"
#include "profiles/JsonFile.h"

namespace omni {

std::vector<DpiStage> CMouseProfiledata::GetDpiStages() {
    const Json::Value& record = JsonRead::Member(DeviceNode(), "DPIStages");
    if (record.isObject()) {
        activeStage_ = JsonRead::I32(record, "StageActive");
        const Json::Value& list = JsonRead::Array(record, "StageDPIs");
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const Json::Value& s = list[i];
            const DpiStage stage{JsonRead::U8(s, "StageActive"), JsonRead::U8(s, "StageXY"),
                                 JsonRead::U16(s, "StageDPIX"),  JsonRead::U16(s, "StageDPIY"),
                                 JsonRead::U8(s, "StageColorR"), JsonRead::U8(s, "StageColorG"),
                                 JsonRead::U8(s, "StageColorB")};
            if (i < stages_.size()) {
                stages_[i] = stage;
            } else {
                stages_.push_back(stage);
            }
        }
    }
    return stages_;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages) {
    stages_ = stages;
    Json::Value& list = JsonEdit::Array(JsonEdit::Object(WritableNode(), "DPIStages"), "StageDPIs");
    for (Json::ArrayIndex i = 0; i < stages.size(); ++i) {
        Json::Value& s = list[i];
        if (!s.isObject()) s = Json::Value(Json::objectValue);
        s["StageActive"] = JsonEdit::Int(stages[i].Enabled);
        s["StageXY"] = JsonEdit::Int(stages[i].SeparateXY);
        s["StageDPIX"] = JsonEdit::Int(stages[i].DpiX);
        s["StageDPIY"] = JsonEdit::Int(stages[i].DpiY);
        s["StageColorR"] = JsonEdit::Int(stages[i].Red);
        s["StageColorG"] = JsonEdit::Int(stages[i].Green);
        s["StageColorB"] = JsonEdit::Int(stages[i].Blue);
    }
}

void CMouseProfiledata::SetActiveDpiStage(int index) {
    activeStage_ = index;
    JsonEdit::Object(WritableNode(), "DPIStages")["StageActive"] = JsonEdit::Int(index);
}

MouseSystemStages CMouseProfiledata::GetMouseSystemStages() {
    const Json::Value& r = JsonRead::Member(DeviceNode(), "SystemStages");
    system_ = MouseSystemStages{};
    if (!r.isObject()) return system_;
    system_.DoubleClickTime = JsonRead::U16(r, "DoubleClickTime");
    system_.MouseSpeed = JsonRead::U16(r, "MouseSpeed");
    system_.PointerPrecision = JsonRead::U16(r, "PointerPrecision");
    system_.ScrollPage = JsonRead::U16(r, "ScorllPage");
    system_.WheelScrollLines = JsonRead::U16(r, "WheelScorlllinse");
    system_.ReportStage =
        JsonRead::U16(JsonRead::Member(DeviceNode(), "ReportStages"), "StageActive");
    return system_;
}

void CMouseProfiledata::SetMouseSystemStages(const MouseSystemStages& s) {
    system_ = s;
    Json::Value& r = JsonEdit::Object(WritableNode(), "SystemStages");
    r["DoubleClickTime"] = JsonEdit::Int(s.DoubleClickTime);
    r["MouseSpeed"] = JsonEdit::Int(s.MouseSpeed);
    r["PointerPrecision"] = JsonEdit::Int(s.PointerPrecision);
    r["ScorllPage"] = JsonEdit::Int(s.ScrollPage);
    r["WheelScorlllinse"] = JsonEdit::Int(s.WheelScrollLines);
    JsonEdit::Object(WritableNode(), "ReportStages")["StageActive"] = JsonEdit::Int(s.ReportStage);
}

std::vector<CorrectEntry> CMouseProfiledata::GetCorrectInfo() {
    const Json::Value& list = JsonRead::Array(DeviceNode(), "CorrectInfo");
    corrections_.clear();
    for (const Json::Value& e : list) {
        corrections_.push_back({JsonRead::U8(e, "CorrectPixThresh"),
                                JsonRead::U8(e, "CorrectMinSq"), JsonRead::U8(e, "CorrectSelect"),
                                JsonRead::String(e, "CorrectName")});
    }
    return corrections_;
}

}  // namespace omni
