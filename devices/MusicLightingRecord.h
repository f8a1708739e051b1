#pragma once

#include <cstdint>

namespace omni {

// The music-lighting record: three words as the lighting page and the
// profile exchange them.
struct MusicLightingRecord {
    uint32_t word0 = 0;  // music mode index (low byte), background red, green, blue
    uint32_t word1 = 0;  // foreground red, green, blue, seven-colour flag (high byte)
    uint32_t word2 = 0;  // 1 while the page edits the foreground colour

    bool operator==(const MusicLightingRecord&) const = default;
};

}  // namespace omni
