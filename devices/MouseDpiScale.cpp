/*
 * Converts between a mouse's DPI slider indices and DPI values, using a scale read from the
 * device's information block, and parses the DPI a user types into an edit.
 */
#include "devices/MouseDpiScale.h"

#include <algorithm>
#include <cctype>

namespace omni {

DpiScale DpiScale::FromDeviceInfo(std::span<const uint8_t> info) {
    DpiScale scale;
    // A block shorter than 16 bytes yields the all-zero scale; with step 0, IndexOf then always
    // returns 0 and DpiOf returns 0.
    if (info.size() < 16) return scale;
    // Each 16-bit field is read low byte first.
    scale.sensor = static_cast<uint16_t>(info[9] | info[10] << 8);
    scale.step = info[11];
    scale.highest = static_cast<uint16_t>(info[12] | info[13] << 8);
    scale.lowest = static_cast<uint16_t>(info[14] | info[15] << 8);
    return scale;
}

int DpiScale::DpiOf(int index) const {
    if (Extended() && index > kExtendedFrom)
        return lowest + kExtendedFrom * step + (index - kExtendedFrom) * kExtendedStep;
    return lowest + index * step;
}

int DpiScale::IndexOf(int dpi) const {
    if (dpi <= lowest || step == 0) return 0;
    const int above = dpi - lowest;
    int index = above / step;
    // On the extended sensor, an index past 48 is recomputed from the DPI at index 48 in 200-DPI
    // steps. For example, with lowest 100 and step 50, DPI 3000 gives 48 + (3000 - 2500) / 200 =
    // 50.
    if (Extended() && index > kExtendedFrom)
        index = kExtendedFrom + (dpi - DpiOf(kExtendedFrom)) / kExtendedStep;
    return std::clamp(index, 0, static_cast<int>(highest));
}

std::optional<int> DpiScale::ParseTypedDpi(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    constexpr int kLimit = 1000000;  // far above any sensor; keeps the sum from overflowing
    int dpi = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // Trimmed empty text never enters the loop and returns 0.
        dpi = std::min(dpi * 10 + (c - '0'), kLimit);
    }
    return dpi;
}

}  // namespace omni
