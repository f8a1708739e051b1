#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace omni {

// A macro or shooting image as a device stores it: magic AA 55, total size,
// block count, ten reserved bytes, an offset table, then per block an event
// count, two reserved bytes and 4-byte events.
struct SimImage {
    uint16_t totalSize = 0;
    std::vector<std::vector<std::array<uint8_t, 4>>> blocks;

    // Nothing when the magic is wrong or a count or offset points outside.
    static std::optional<SimImage> Decode(std::span<const uint8_t> memory);
};

}  // namespace omni
