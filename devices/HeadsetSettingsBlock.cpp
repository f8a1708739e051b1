/*
 * Converts the headset's settings block between the device object's form and the form sent on the
 * wire. TakeLight() fills it from a LightInfo, ForDevice() copies it with effect and speed
 * translated, and TakeRead() undoes both translations on read-back.
 */
#include "devices/HeadsetSettingsBlock.h"

#include <algorithm>

namespace omni {
namespace {

constexpr int kTopSpeed = 4;

}  // namespace

void HeadsetSettingsBlock::TakeLight(const LightInfo& light) {
    bytes_[kEffect] = light.SelectItem;
    bytes_[kBrightness] = light.Light;
    bytes_[kSpeed] = light.Speed;
    bytes_[kMultiColour] = light.MultiColor;
    bytes_[kRed] = light.Red;
    bytes_[kGreen] = light.Green;
    bytes_[kBlue] = light.Blue;
}

std::array<uint8_t, HeadsetSettingsBlock::kBytes> HeadsetSettingsBlock::ForDevice(
    std::span<const int> effectCodes) const {
    std::array<uint8_t, kBytes> out = bytes_;
    const size_t mode = bytes_[kEffect];
    if (!effectCodes.empty())
        out[kEffect] = static_cast<uint8_t>(mode < effectCodes.size() ? effectCodes[mode] : effectCodes[0]);
    // Speed 1 sends 3; speed 6 is clamped to 4 and sends 0. TakeRead() applies the same map, which
    // is its own inverse.
    out[kSpeed] = static_cast<uint8_t>(kTopSpeed - std::min<int>(bytes_[kSpeed], kTopSpeed));
    return out;
}

void HeadsetSettingsBlock::TakeRead(uint8_t profile, std::span<const uint8_t> read,
                                    std::span<const int> effectCodes) {
    // A read shorter than kBytes leaves the later bytes as they were.
    std::copy_n(read.begin(), std::min(read.size(), kBytes), bytes_.begin());
    bytes_[kProfile] = profile;
    const auto code = std::find(effectCodes.begin(), effectCodes.end(), bytes_[kEffect]);
    if (code != effectCodes.end()) bytes_[kEffect] = static_cast<uint8_t>(code - effectCodes.begin());
    bytes_[kSpeed] = static_cast<uint8_t>(kTopSpeed - std::min<int>(bytes_[kSpeed], kTopSpeed));
}

}  // namespace omni
