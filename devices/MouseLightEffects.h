#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#include "devices/LightState.h"
#include "devices/effects/ReactionBuffers.h"
#include "profiles/LightInfo.h"

namespace omni {

// The mouse's own light steps over its 15 LEDs: wave (mode 0), cycle
// (mode 5) and reactive (mode 6).
//
// Contract: each step writes every LED record once from the LightInfo it is
// given and the state kept here (and, for the cycle, the reaction buffers).
// The LEDs form seven groups: group i (0..5) is LEDs i and 13 - i, group 6 is
// LEDs 6, 14 and 7. Not thread-safe: the owner serialises steps, Reset() and
// Trigger().
class MouseLightEffects {
public:
    static constexpr size_t kLeds = 15;
    static constexpr size_t kGroups = 7;
    static constexpr int kReactiveStep = 15;

    // One group's LEDs (two or three of them).
    struct Group {
        std::array<uint8_t, 3> leds;
        size_t count;
    };
    static const std::array<Group, kGroups>& Groups();

    void EffectMouseWave(LedColourArray& leds, const LightInfo& info);
    void EffectMouseCycle(LedColourArray& leds, const LightInfo& info, ReactionBuffers& reaction);
    void EffectMouseReactive(LedColourArray& leds, const LightInfo& info);
    // A click on the mouse: every LED at full level, rising, with a colour of
    // its own from the wheel.
    void Trigger();
    // A new light mode starts from the beginning; the cycle starts with one
    // lit cell on the ring, so it has something to carry round.
    void Reset(ReactionBuffers& reaction);

    uint8_t Position() const { return position_; }
    uint8_t ReactiveLevel(size_t led) const { return led < kLeds ? level_[led] : 0; }

private:
    uint8_t position_ = 0;
    std::array<uint8_t, kLeds> level_{};
    std::array<bool, kLeds> rising_{};
    std::array<uint8_t, kLeds> wheel_{};
    std::minstd_rand random_;
};

}  // namespace omni
