#pragma once

#include <cstddef>

namespace omni {

// What music lighting hands to the first keyboard; the keyboard device
// implements it.
//
// Contract: TakeAudioSpectrum() gets the band buffer (500 values: the 25 band
// levels, then zeros) and TakeAudioLevels() the six-value level record, both
// on the capture thread (levels: on whichever thread passed them on). The
// values are only valid during the call; the keyboard copies what it keeps and
// returns promptly.
class AudioSpectrumSink {
public:
    virtual void TakeAudioSpectrum(const int* bands, size_t count) = 0;
    virtual void TakeAudioLevels(const int* levels, size_t count) = 0;

protected:
    ~AudioSpectrumSink() = default;
};

}  // namespace omni
