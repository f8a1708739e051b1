#pragma once

#include <vector>

#include "profiles/CBasicProfiledata.h"

namespace omni {

// The mouse's profile: adds the resolution stages ("DPIStages"), the pointer
// values ("SystemStages", "ReportStages") and the correction presets
// ("CorrectInfo").
//
// Contract (besides CBasicProfiledata's):
// - GetDpiStages() gives the stages the node holds, in order, and nothing
//   else: a profile with four stages loaded after one with six gives four.
// - GetActiveDpiStage() reads "DPIStages"/"StageActive" of the node.
// - SetDpiStages() writes the seven keys of every stage and leaves stored
//   stages beyond the list, and other keys of a stage, as they are.
// - GetMouseSystemStages() gives all six values 0 when "SystemStages" is
//   missing, whatever "ReportStages" holds.
class CMouseProfiledata : public CBasicProfiledata {
public:
    std::vector<DpiStage> GetDpiStages() const;
    void SetDpiStages(const std::vector<DpiStage>& stages);
    int GetActiveDpiStage() const;
    void SetActiveDpiStage(int index);

    MouseSystemStages GetMouseSystemStages() const;
    void SetMouseSystemStages(const MouseSystemStages& stages);

    std::vector<CorrectEntry> GetCorrectInfo() const;
};

}  // namespace omni
