#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "profiles/LightInfo.h"

namespace omni {

// The headset's 21-byte settings block: the active on-device profile, the
// effect code, brightness, 4 - speed, a byte the headset keeps, multicolour,
// red, green, blue, and twelve more bytes the headset keeps (zero until read).
//
// Contract: the block holds the light state as the device object uses it
// (mode index and speed level); ForDevice() gives the bytes to send, with the
// mode index turned into the model's effect code and the speed into 4 - speed.
// TakeRead() takes a state read back, turned the other way.
class HeadsetSettingsBlock {
public:
    static constexpr size_t kBytes = 21;
    static constexpr size_t kReadBytes = 30;
    static constexpr uint16_t kWriteStride = 64;  // profile p is written at p × 64
    static constexpr uint16_t kReadStride = 29;   // and read at p × 29

    enum Offset : size_t {
        kProfile = 0, kEffect = 1, kBrightness = 2, kSpeed = 3, kKept = 4,
        kMultiColour = 5, kRed = 6, kGreen = 7, kBlue = 8,
    };

    // Copies the light settings (mode index, brightness, speed, multicolour,
    // colour) into bytes 1, 2, 3, 5 and 6-8.
    void TakeLight(const LightInfo& light);
    // The bytes to send; `effectCodes` is the model's effect value list (a
    // mode index past it is sent as its first value).
    std::array<uint8_t, kBytes> ForDevice(std::span<const int> effectCodes) const;
    // Bytes 0-20 of a state read of profile `profile`; the effect code goes
    // back to its first mode index (a code not in the list is kept).
    void TakeRead(uint8_t profile, std::span<const uint8_t> read, std::span<const int> effectCodes);

    uint8_t Profile() const { return bytes_[kProfile]; }
    const std::array<uint8_t, kBytes>& Bytes() const { return bytes_; }

private:
    std::array<uint8_t, kBytes> bytes_{};
};

}  // namespace omni
