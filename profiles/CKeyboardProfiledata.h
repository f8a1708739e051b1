#pragma once

#include <vector>

#include "profiles/CBasicProfiledata.h"

namespace omni {

// The keyboard's profile: adds the keyboard "SystemStages" and the per-key
// colour groups of "CustomLightMode".
//
// Contract (besides CBasicProfiledata's):
// - SetKeyboardSystemStages() writes the eight keys and keeps any other key of
//   "SystemStages".
// - GetCustomLightColors(group, count) returns count colours; entries missing
//   from the group are filled with zero colours in the node in memory, so they
//   reach the file with the next save. A group or count outside 0 ..
//   kMaxRecordIndex - 1 gives an empty list and changes nothing.
class CKeyboardProfiledata : public CBasicProfiledata {
public:
    KeyboardSystemStages GetKeyboardSystemStages() const;
    void SetKeyboardSystemStages(const KeyboardSystemStages& stages);

    // "CustomLightMode"/"CustomLightModeGroupIndex": the selected group.
    int GetCustomLightGroup() const;
    void SetCustomLightGroup(int group);

    // "CustomLightMode"/"LightColorInfo"[group]: colour j of LED j.
    std::vector<CustomLightColor> GetCustomLightColors(int group, int count);
    void SetCustomLightColors(int group, const std::vector<CustomLightColor>& colors);

private:
    Json::Value& WritableGroup(int group);
};

}  // namespace omni
