/*
 * Decodes a packet's 16-bit samples into the real input, transforms it, and turns bins 1 to 499
 * into clamped magnitudes.
 */
#include "audio/SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

namespace omni {

void SpectrumAnalyser::Analyse(std::span<const uint8_t> packet, LevelFrame& frame) {
    const size_t samples = std::min(packet.size() / 2, kSamples);
    for (size_t i = 0; i < samples; ++i) {
        // The int16_t cast gives the sign: bytes FF FF read as −1.
        const auto value = static_cast<int16_t>(packet[2 * i] | (packet[2 * i + 1] << 8));
        re_[i] = value;
    }
    // re_ persists between calls, so a short packet's tail must be zeroed or the last packet's
    // samples stay.
    std::fill(re_.begin() + static_cast<std::ptrdiff_t>(samples), re_.end(), 0.0);
    im_.fill(0.0);
    Fft::Transform(re_, im_);

    frame[0] = 0;
    for (size_t k = 1; k < kLevelFrameSize; ++k) {
        // A bin with re = 1024 and im = 0 gives √(1048576 ÷ 1024) = 32.
        const double magnitude = std::sqrt((re_[k] * re_[k] + im_[k] * im_[k]) / Fft::kSize);
        frame[k] = magnitude >= kMaxLevel ? kMaxLevel : static_cast<int32_t>(magnitude);
    }
}

}  // namespace omni
