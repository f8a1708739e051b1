#pragma once

#include <vector>

#include "profiles/CBasicProfiledata.h"

namespace omni {

// The mouse's profile: adds the resolution stages ("DPIStages"), the pointer
// values ("SystemStages", "ReportStages") and the correction presets
// ("CorrectInfo").
//
// Contract (besides CBasicProfiledata's):
// - GetDpiStages() merges the stored stages into the cached list by position:
//   the list never shrinks, so stages beyond those of the current file keep
//   the values last seen. It also refreshes the active stage index.
// - GetActiveDpiStage() returns the index last read or set, without reading.
// - SetDpiStages() writes the seven keys of every stage and leaves stored
//   stages beyond the list, and other keys of a stage, as they are.
class CMouseProfiledata : public CBasicProfiledata {
public:
    std::vector<DpiStage> GetDpiStages();
    void SetDpiStages(const std::vector<DpiStage>& stages);
    int GetActiveDpiStage() const { return activeStage_; }
    void SetActiveDpiStage(int index);

    MouseSystemStages GetMouseSystemStages();
    void SetMouseSystemStages(const MouseSystemStages& stages);

    std::vector<CorrectEntry> GetCorrectInfo();

private:
    std::vector<DpiStage> stages_;
    int activeStage_ = 0;
    MouseSystemStages system_;
    std::vector<CorrectEntry> corrections_;
};

}  // namespace omni
