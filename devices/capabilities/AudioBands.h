#pragma once

#include <cstddef>

#include "devices/ProductDescriptor.h"

namespace omni {

// A product that lights to music from the host's audio bands (keyboard).
//
// Contract: the Take operations run on the audio thread and only store; the
// light thread shows them.
class AudioBands {
public:
    static constexpr Capability kCapability = Capability::MusicLighting;
    virtual ~AudioBands() = default;

    virtual void TakeAudioSpectrum(const int* magnitudes, size_t count) = 0;
    virtual void TakeAudioLevels(const int* levels, size_t count) = 0;
    // Takes the music-lighting record back from the profile.
    virtual void FetchMusicLighting() = 0;
};

}  // namespace omni
