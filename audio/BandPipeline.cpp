/*
 * Turns each level frame into 25 band values of spectral change, and passes raw six-value level
 * records through unchanged. One mutex guards the previous frame, the counter and the keyboard
 * pointer, so a frame or a record never reaches a keyboard that SetKeyboard() has already
 * replaced.
 */
#include "audio/BandPipeline.h"

#include <array>
#include <cstdlib>

namespace omni {

void BandPipeline::SetKeyboard(AudioSpectrumSink* keyboard) {
    std::lock_guard lock(mutex_);
    keyboard_ = keyboard;
}

void BandPipeline::TakeLevelFrame(const LevelFrame& frame) {
    std::lock_guard lock(mutex_);
    ++frameCount_;
    LevelFrame change;
    for (size_t i = 0; i < kLevelFrameSize; ++i) {
        // previous_ starts as zeros, so the first frame's change is the frame itself.
        change[i] = std::abs(frame[i] - previous_[i]);
    }
    previous_ = frame;
    for (size_t j = 0; j < kBandCount; ++j) {
        const int32_t* c = &change[kBinsPerBand * j];
        bands_[j] = (c[0] + c[1] + c[2] + c[3]) / 4;  // the band's fifth bin is left out
    }
    // Frames 1 and 2 only update the bands; frame 3 sends them and resets the count.
    if (frameCount_ < kFramesPerSend) return;
    frameCount_ = 0;
    if (keyboard_) keyboard_->TakeAudioSpectrum(bands_.data(), bands_.size());
}

bool BandPipeline::PassAudioLevels(std::span<const uint8_t> record) {
    if (record.size() != kLevelsRecordBytes) return false;
    std::array<int, kLevelsRecordBytes / 4> levels;
    for (size_t i = 0; i < levels.size(); ++i) {
        const uint8_t* b = &record[4 * i];
        // Little-endian bytes: 01 00 00 00 gives 1, and FF FF FF FF gives −1 through the signed
        // cast.
        levels[i] = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (uint32_t{b[1]} << 8) |
                                         (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24));
    }
    // The bytes are parsed before the lock is taken, so the lock covers only the hand-off.
    std::lock_guard lock(mutex_);
    if (keyboard_) keyboard_->TakeAudioLevels(levels.data(), levels.size());
    return true;
}

}  // namespace omni
