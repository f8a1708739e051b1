#pragma once

#include <cstdint>
#include <mutex>
#include <span>

#include "audio/AudioSpectrumSink.h"
#include "audio/LevelFrame.h"

namespace omni {

// Reduces level frames to band levels of spectral change for the first
// keyboard.
//
// Contract:
// - TakeLevelFrame(): change[i] = |new[i] − previous[i]| over all 500 bins
//   (the first frame is compared with zeros); band j is the integer mean of
//   change[5j] … change[5j+3]; the 25 bands open the band buffer, the rest is
//   0. Every third frame the buffer goes to the keyboard with the count 500;
//   the frames between are counted but not sent. With no keyboard set nothing
//   is sent and the counting goes on.
// - PassAudioLevels() passes a record of exactly six little-endian 32-bit
//   values to the keyboard unchanged; any other size is refused (false).
// - SetKeyboard() may be called from any thread; once it returns, the keyboard
//   given before gets nothing more.
class BandPipeline final : public LevelFrameTarget {
public:
    static constexpr size_t kBandCount = 25;
    static constexpr size_t kBinsPerBand = 5;
    static constexpr int kFramesPerSend = 3;
    static constexpr size_t kLevelsRecordBytes = 24;

    void SetKeyboard(AudioSpectrumSink* keyboard);
    void TakeLevelFrame(const LevelFrame& frame) override;
    bool PassAudioLevels(std::span<const uint8_t> record);

private:
    std::mutex mutex_;
    AudioSpectrumSink* keyboard_ = nullptr;
    LevelFrame previous_{};
    LevelFrame bands_{};
    int frameCount_ = 0;
};

}  // namespace omni
