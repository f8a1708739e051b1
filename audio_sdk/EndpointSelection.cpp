/*
 * Chooses an endpoint from a listed flow by type, and for render also by state.
 */
#include "audio_sdk/EndpointSelection.h"

namespace omni::audio {

std::optional<OmniAudioEndpoint> SelectRenderEndpoint(const std::vector<OmniAudioEndpoint>& list) {
    // The outer loop runs over types, so priority beats list order: for [active speakers, active
    // headphones], the headphones are chosen.
    for (int32_t type : {kOmniEndpointHeadphones, kOmniEndpointDigital, kOmniEndpointHeadset,
                         kOmniEndpointSpeakers}) {
        for (const auto& e : list)
            if (e.type == type && e.state == kOmniEndpointActive) return e;
    }
    return std::nullopt;
}

std::optional<OmniAudioEndpoint> SelectCaptureEndpoint(const std::vector<OmniAudioEndpoint>& list) {
    for (const auto& e : list)
        if (e.type == kOmniEndpointMicrophone) return e;
    return std::nullopt;
}

}  // namespace omni::audio
