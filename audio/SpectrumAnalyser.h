#pragma once

#include <cstdint>
#include <span>

#include "audio/Fft.h"
#include "audio/LevelFrame.h"

namespace omni {

// Turns one captured packet into a level frame.
//
// Contract: Analyse() reads the packet as little-endian 16-bit samples
// (channels interleaved, not separated; a trailing odd byte ignored) and never
// reads past its end: a packet of fewer than 1024 samples is padded with
// silence, a longer one is cut after 1024. The frame gets 0 at entry 0 and,
// for bins 1 to 499, the integer part of √((re² + im²) ÷ 1024), 8192 at most.
class SpectrumAnalyser {
public:
    static constexpr size_t kSamples = Fft::kSize;

    void Analyse(std::span<const uint8_t> packet, LevelFrame& frame);

private:
    Fft::Values re_{};
    Fft::Values im_{};
};

}  // namespace omni
