#pragma once

#include <cstdint>

namespace omni {

// The 14-byte lighting record: a profile's "LightInfo" and a device's live
// light parameter block.
struct LightInfo {
    uint8_t SelectItem = 0;  // mode index into the product's light-mode list
    uint8_t Light = 0;       // brightness level 0..4
    uint8_t Speed = 0;       // speed level 0..4
    uint8_t Fx = 0;          // direction, non-zero forward
    uint8_t MultiColor = 0;  // multi-colour instead of the single colour
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Reserved1 = 0;  // not stored
    uint8_t Reserved2 = 0;  // not stored
    uint8_t Present = 0;    // set by the per-LED list reader only
    uint8_t ZZCCLedMode = 0;
    uint8_t CustomGroup = 0;
    uint8_t OldLedmode = 0;  // the mode to return to after a game event

    bool operator==(const LightInfo&) const = default;
};
static_assert(sizeof(LightInfo) == 14);

// The music-lighting record of a profile.
struct AudioLightInfo {
    uint8_t AudioMode = 0;
    uint8_t BkColorR = 0, BkColorG = 0, BkColorB = 0;
    uint8_t FgColorR = 0, FgColorG = 0, FgColorB = 0;
    uint8_t SevenColorFlags = 0;
    uint8_t ColorTypeFlags = 0;

    bool operator==(const AudioLightInfo&) const = default;
};

}  // namespace omni
