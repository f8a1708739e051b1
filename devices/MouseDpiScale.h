#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace omni {

// How a mouse's DPI slider index maps to DPI, from its information block:
// sensor (bytes 9-10), step (11), highest index (12-13), lowest DPI (14-15).
//
// Contract: DpiOf(i) = lowest + i x step, except on sensor 0x3325, whose
// indices above 48 step by 200 (lowest + 48 x step + (i - 48) x 200).
// IndexOf(dpi) is the largest index in 0..highest whose DPI is not above
// dpi (0 below the lowest), so IndexOf(DpiOf(i)) == i on every scale.
struct DpiScale {
    static constexpr uint16_t kExtendedSensor = 0x3325;
    static constexpr int kExtendedFrom = 48;
    static constexpr int kExtendedStep = 200;

    uint16_t sensor = 0;
    uint8_t step = 0;
    uint16_t highest = 0;
    uint16_t lowest = 0;

    static DpiScale FromDeviceInfo(std::span<const uint8_t> info);

    bool Extended() const { return sensor == kExtendedSensor; }
    int DpiOf(int index) const;
    int IndexOf(int dpi) const;
    // The DPI an edit's text asks for: empty counts as 0; anything but
    // decimal digits (spaces around them aside) is no DPI at all.
    static std::optional<int> ParseTypedDpi(std::string_view text);
};

}  // namespace omni
