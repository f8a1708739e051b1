#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace omni {

// The 126 positions of the keyboard picture and what the keyboard's tables
// say about them.
//
// Contract: the factory table names the physical key of each position by its
// factory code (type, value 1, value 2); position 125 holds the empty code.
// Maps are rebuilt whole from a key table and a key-LED map: a position whose
// factory code no device key holds has neither key nor LED (kNone). Positions
// 36 and 56 exchange their LEDs, as the keyboard is wired.
class KeyboardPositions {
public:
    static constexpr size_t kPositions = 126;
    static constexpr uint8_t kNone = 255;
    using Code = std::array<uint8_t, 3>;
    using Map = std::array<uint8_t, kPositions>;

    static const std::array<Code, kPositions>& FactoryCodes();

    KeyboardPositions() { Clear(); }

    // `keyTable` holds 3 bytes per device key, `keyLeds` one LED index per
    // key; `keyCount` keys are looked at (fewer when a table is shorter).
    void Rebuild(std::span<const uint8_t> keyTable, std::span<const uint8_t> keyLeds,
                 size_t keyCount);
    void Clear();

    // The device key / LED of a position, kNone for none or out of range.
    uint8_t KeyAt(size_t position) const { return position < kPositions ? keys_[position] : kNone; }
    uint8_t LedAt(size_t position) const { return position < kPositions ? leds_[position] : kNone; }
    const Map& Keys() const { return keys_; }
    const Map& Leds() const { return leds_; }

private:
    Map keys_{};
    Map leds_{};
};

}  // namespace omni
