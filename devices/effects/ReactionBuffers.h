#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace omni {

// Per-LED intensities and the ring that reacting effects fade and rotate.
//
// Contract: every operation keeps indices in range (an LED index outside the
// intensity array changes nothing) and no value wraps below 0. Plain data:
// the owner serialises access.
class ReactionBuffers {
public:
    static constexpr size_t kIntensityCount = 170;
    static constexpr size_t kRingCount = 23;
    static constexpr size_t kRingMarkCount = 9;  // ring cells that MarkRingActive reads

    std::array<uint8_t, kIntensityCount> intensity{};
    std::array<uint8_t, kRingCount> ring{};

    // Lowers the LED's intensity by the first matching rule of the variant's
    // set: the caller passes its light mode, where 0 and 29 have sets of their
    // own and every other value shares one.
    void DecayIntensity(size_t led, int variant);
    // Ring cells 0..8 that are non-zero set the LED of the same index to 255.
    void MarkRingActive();
    // Forward: every cell one place towards the end, the last first.
    // Backward: every cell one place towards the front, the first last.
    void RotateRing(bool forward);
    void ClearReaction();

    bool operator==(const ReactionBuffers&) const = default;
};

}  // namespace omni
