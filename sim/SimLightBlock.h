#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace omni {

// The 21-byte settings block of the mouse pad and the headset, field by field.
struct SimLightBlock {
    static constexpr size_t kBytes = 21;
    static constexpr size_t kProfileStride = 64;  // where the block of profile p is written

    uint8_t profile = 0;  // byte 0: the active profile
    uint8_t modeCode = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;  // as stored, 4 - speed level
    uint8_t byte4 = 0;
    uint8_t multiColour = 0;
    uint8_t red = 0, green = 0, blue = 0;
    std::array<uint8_t, 12> tail{};  // bytes 9 to 20, kept by the device

    static SimLightBlock FromBytes(std::span<const uint8_t> bytes);
    // Factory contents; the tail carries values of its own, so a host that
    // loses them on a write shows.
    static std::vector<uint8_t> Factory(uint8_t red, uint8_t green, uint8_t blue);
};

}  // namespace omni
