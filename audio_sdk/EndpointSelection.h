#pragma once

#include <optional>
#include <vector>

#include "audio_sdk/AudioLibraryContract.h"

namespace omni::audio {

// The headphones among the render endpoints: the first active endpoint of
// type 1 (headphones); failing that of type 12, then 7, then 4. Only type and
// state are compared. Nothing when none qualifies.
std::optional<OmniAudioEndpoint> SelectRenderEndpoint(const std::vector<OmniAudioEndpoint>& list);

// The microphone among the capture endpoints: the first of type 2, whatever
// its state.
std::optional<OmniAudioEndpoint> SelectCaptureEndpoint(const std::vector<OmniAudioEndpoint>& list);

}  // namespace omni::audio
