#pragma once

#include <atomic>
#include <cstddef>

#include "audio/AudioSpectrumSink.h"
#include "devices/capabilities/AudioBands.h"

namespace omni {

// Hands the band pipeline's output to the keyboard that lights to music.
//
// Contract: Set() may be called from any thread; a Take... call that starts
// afterwards reaches the new keyboard (or nobody). The keyboard given must
// outlive every Take... call that may still reach it.
class KeyboardBandsSink final : public AudioSpectrumSink {
public:
    void Set(AudioBands* keyboard) { keyboard_.store(keyboard); }
    AudioBands* Get() const { return keyboard_.load(); }

    void TakeAudioSpectrum(const int* bands, size_t count) override {
        if (AudioBands* k = keyboard_.load()) k->TakeAudioSpectrum(bands, count);
    }
    void TakeAudioLevels(const int* levels, size_t count) override {
        if (AudioBands* k = keyboard_.load()) k->TakeAudioLevels(levels, count);
    }

private:
    std::atomic<AudioBands*> keyboard_{nullptr};
};

}  // namespace omni
