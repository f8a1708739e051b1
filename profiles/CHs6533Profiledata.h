#pragma once

#include <string>
#include <vector>

#include "profiles/CBasicProfiledata.h"

namespace omni {

// The headset's profile: adds "SystemSetStages" and the equaliser records.
//
// Contract (besides CBasicProfiledata's):
// - Equaliser values are ten bands. GetEqValues(preset) maps 0, negative
//   numbers and numbers above 13 to preset 1; preset 13 (custom) has no
//   built-in values: it returns an empty list and SetEqValues(13, ...) writes
//   nothing. A band missing from the node reads 0 and is filled in with 0 in
//   memory. The custom variants take the custom index unmapped; an index
//   outside 0 .. kMaxRecordIndex - 1 gives ten zeros and writes nothing.
// - SetCustomEqNames() with no names stores null under "CustomEQNameInfo".
//   GetCustomEqNames() keeps positions: an entry without a name reads "".
class CHs6533Profiledata : public CBasicProfiledata {
public:
    static constexpr int kBandCount = 10;
    static constexpr int kCustomPreset = 13;

    HeadsetSettings GetHeadsetSettings() const;
    void SetHeadsetSettings(const HeadsetSettings& settings);

    std::vector<int32_t> GetEqValues(int preset);
    void SetEqValues(int preset, const std::vector<int32_t>& bands);

    std::vector<std::string> GetCustomEqNames() const;
    void SetCustomEqNames(const std::vector<std::string>& names);

    std::vector<int32_t> GetCustomEqValues(int index);
    void SetCustomEqValues(int index, const std::vector<int32_t>& bands);

private:
    std::vector<int32_t> ReadBands(const char* key, int index);
    void WriteBands(const char* key, int index, const std::vector<int32_t>& bands);
};

}  // namespace omni
