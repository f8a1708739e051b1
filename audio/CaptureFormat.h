#pragma once

#include <string>

namespace omni {

// What the capture records: 16-bit integer samples at the device's own rate
// and channel count, channels interleaved.
struct CaptureFormat {
    std::string device;  // the source recorded: the default playback device's monitor
    int channels = 0;
    int samplesPerSecond = 0;
    static constexpr int kBitsPerSample = 16;

    int BlockAlign() const { return channels * kBitsPerSample / 8; }
    int BytesPerSecond() const { return BlockAlign() * samplesPerSecond; }
    bool operator==(const CaptureFormat&) const = default;
};

}  // namespace omni
