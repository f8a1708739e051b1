#pragma once

#include <cstdint>

namespace omni {

// The keyboard's light modes that the host treats apart (LightInfo::SelectItem);
// the others only pick an effect from the mode table.
enum KeyboardMode : uint8_t {
    kModeBreath = 3,
    kModeStatic = 4,
    kModeBouncingWave = 11,
    kModeTwinkle = 12,
    kModeTwinkleIntensity = 13,
    kModeCustomColours = 14,
    kModePresetHue = 17,
    kModeTravellingWave = 20,
    kModeDrops = 24,
    kModeOff = 28,
    kModeMusic = 29,
    kModeHostColour = 30,
};

// Modes whose frame, once drawn, changes only when their input does.
constexpr bool IsStillMode(uint8_t mode) {
    return mode == kModeStatic || mode == kModeCustomColours || mode == kModePresetHue ||
           mode == kModeOff || mode == kModeHostColour;
}

// Modes the host draws and streams to the keyboard (on its cable).
constexpr bool IsStreamedMode(uint8_t mode) {
    return mode == kModeMusic || mode == kModeHostColour;
}

}  // namespace omni
