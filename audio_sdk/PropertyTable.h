#pragma once

// The properties of the audio library's contract: on which endpoint each
// lives, what a set carries and what it accepts. Header-only, shared by the
// libraries so that both refuse the same calls in the same way.

#include <cstdint>
#include <string_view>

#include "audio_sdk/AudioLibraryContract.h"

namespace omni::audio {

enum class PropertyFlow { kRender, kCapture, kBoth };
enum class PropertyKind { kReadOnly, kInteger, kFloat };

struct PropertySpec {
    std::string_view name;
    PropertyFlow flow;
    PropertyKind kind;
    double min;  // accepted set values, inclusive
    double max;
};

// Band values are gains in dB (see docs/headset-audio.md).
constexpr int kEqBandMin = -24;
constexpr int kEqBandMax = 24;

inline constexpr PropertySpec kProperties[] = {
    {"GetSupportFeature", PropertyFlow::kBoth, PropertyKind::kReadOnly, 0, 0},
    {"GetMaxVol", PropertyFlow::kCapture, PropertyKind::kReadOnly, 0, 0},
    {"GetMinVol", PropertyFlow::kCapture, PropertyKind::kReadOnly, 0, 0},
    {"GetVolStep", PropertyFlow::kCapture, PropertyKind::kReadOnly, 0, 0},
    {"VolumeControl", PropertyFlow::kCapture, PropertyKind::kFloat, -96, 0},
    {"VolumeScalarControl", PropertyFlow::kCapture, PropertyKind::kFloat, 0, 1},
    {"MuteControl", PropertyFlow::kCapture, PropertyKind::kInteger, 0, 1},
    {"GetAAMaxVol", PropertyFlow::kCapture, PropertyKind::kReadOnly, 0, 0},
    {"GetAAMinVol", PropertyFlow::kCapture, PropertyKind::kReadOnly, 0, 0},
    {"GetAAVolStep", PropertyFlow::kCapture, PropertyKind::kReadOnly, 0, 0},
    {"AAVolumeControl", PropertyFlow::kCapture, PropertyKind::kFloat, -96, 0},
    {"AAVolumeScalarControl", PropertyFlow::kCapture, PropertyKind::kFloat, 0, 1},
    {"AAMuteControl", PropertyFlow::kCapture, PropertyKind::kInteger, 0, 1},
    {"Enable_MAGICVOICE", PropertyFlow::kCapture, PropertyKind::kInteger, 0, 1},
    {"MagicVoice_Selection", PropertyFlow::kCapture, PropertyKind::kInteger, 0, 3},
    {"Enable_MICECHO", PropertyFlow::kCapture, PropertyKind::kInteger, 0, 1},
    {"Enable_ENC_LFX", PropertyFlow::kCapture, PropertyKind::kInteger, 0, 1},
    {"VirtualSurroundEffectControl", PropertyFlow::kRender, PropertyKind::kInteger, 0, 1},
    {"Enable_EQ_GFX", PropertyFlow::kRender, PropertyKind::kInteger, 0, 1},
    {"EQ_Slider1", PropertyFlow::kRender, PropertyKind::kInteger, kEqBandMin, kEqBandMax},
    {"EQ_Slider2", PropertyFlow::kRender, PropertyKind::kInteger, kEqBandMin, kEqBandMax},
    {"EQ_Slider3", PropertyFlow::kRender, PropertyKind::kInteger, kEqBandMin, kEqBandMax},
    {"EQ_Slider4", PropertyFlow::kRender, PropertyKind::kInteger, kEqBandMin, kEqBandMax},
    {"EQ_Slider5", PropertyFlow::kRender, PropertyKind::kInteger, kEqBandMin, kEqBandMax},
    {"EQ_Slider6", PropertyFlow::kRender, PropertyKind::kInteger, kEqBandMin, kEqBandMax},
    {"EQ_Slider7", PropertyFlow::kRender, PropertyKind::kInteger, kEqBandMin, kEqBandMax},
    {"EQ_Slider8", PropertyFlow::kRender, PropertyKind::kInteger, kEqBandMin, kEqBandMax},
    {"EQ_Slider9", PropertyFlow::kRender, PropertyKind::kInteger, kEqBandMin, kEqBandMax},
    {"EQ_Slider10", PropertyFlow::kRender, PropertyKind::kInteger, kEqBandMin, kEqBandMax},
    {"Enable_RFX_GFX", PropertyFlow::kRender, PropertyKind::kInteger, 0, 1},
    {"RFX_ENVIRONMENT", PropertyFlow::kRender, PropertyKind::kInteger, 0, 100},
    {"RFX_ROOMSIZE", PropertyFlow::kRender, PropertyKind::kInteger, 0, 100},
};

// The flow an endpoint record belongs to: the microphone type is capture.
inline int32_t EndpointFlow(const OmniAudioEndpoint& e) {
    return e.type == kOmniEndpointMicrophone ? kOmniFlowCapture : kOmniFlowRender;
}

// The property of that name on that flow; null when it has none.
inline const PropertySpec* FindProperty(std::string_view name, int32_t flow) {
    for (const auto& p : kProperties) {
        if (p.name != name) continue;
        const bool onFlow = p.flow == PropertyFlow::kBoth ||
                            (p.flow == PropertyFlow::kCapture) == (flow == kOmniFlowCapture);
        return onFlow ? &p : nullptr;
    }
    return nullptr;
}

// Checks a set against the property's kind and range; the value read from
// the start of the value buffer comes back in `value`.
inline int32_t CheckSet(const PropertySpec& p, const void* buffer, double& value) {
    if (p.kind == PropertyKind::kReadOnly) return kOmniAudioReadOnly;
    if (p.kind == PropertyKind::kFloat) {
        float f;
        __builtin_memcpy(&f, buffer, sizeof f);
        if (!(f == f)) return kOmniAudioBadValue;  // NaN
        value = f;
    } else {
        int32_t i;
        __builtin_memcpy(&i, buffer, sizeof i);
        value = i;
    }
    return value < p.min || value > p.max ? kOmniAudioBadValue : kOmniAudioOk;
}

}  // namespace omni::audio
