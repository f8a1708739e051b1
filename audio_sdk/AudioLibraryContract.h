#pragma once

// The function contract of the headset's audio library, shared by the binding
// (AudioLibrary, AudioSdk) and by the libraries that meet it (audio_sdk/linux,
// audio_sdk/sim). Plain C types only: both sides may be built apart.
//
// Contract of every library:
// - exports the eleven functions below under these names (C linkage);
// - every function returns 0 on success, else one of OmniAudioResult;
// - PropertyControl reads the value to set from the start of *value (a 32-bit
//   integer, or a 32-bit float for the volume properties) and writes a get's
//   value as NUL-terminated UTF-16 decimal text into *value, never more than
//   kOmniAudioBufferBytes bytes; *aux, when given, starts with a 32-bit
//   channel word;
// - features it cannot provide are clear in the feature words of
//   "GetSupportFeature" (comma-separated decimal text of at least 7 fields;
//   fields 0, 4 and 6 are the endpoint's three words).

#include <stdint.h>

#ifdef _WIN32
#define OMNI_AUDIO_CALL __stdcall
#else
#define OMNI_AUDIO_CALL
#endif

extern "C" {

// One audio endpoint as the library describes it (16 bytes, passed by value).
struct OmniAudioEndpoint {
    int32_t id;
    int32_t type;
    int32_t reserved;
    int32_t state;
};

enum OmniAudioFlow : int32_t { kOmniFlowRender = 0, kOmniFlowCapture = 1 };
enum OmniAudioDirection : int32_t { kOmniGet = 0, kOmniSet = 1 };

// Endpoint types and state the binding selects by.
enum OmniAudioEndpointType : int32_t {
    kOmniEndpointHeadphones = 1,
    kOmniEndpointMicrophone = 2,
    kOmniEndpointSpeakers = 4,
    kOmniEndpointHeadset = 7,
    kOmniEndpointDigital = 12,
};
constexpr int32_t kOmniEndpointActive = 1;

// Size of each value and auxiliary buffer the binding passes.
constexpr int kOmniAudioBufferBytes = 1024;

// What a library call reports when it fails.
enum OmniAudioResult : int32_t {
    kOmniAudioOk = 0,
    kOmniAudioBadArgument = 1,     // a null pointer, an unknown flow or index
    kOmniAudioUnknownProperty = 2, // the library knows no property of that name
    kOmniAudioNotSupported = 3,    // the feature is absent (see the feature words)
    kOmniAudioBadValue = 4,        // the value is outside the property's range
    kOmniAudioReadOnly = 5,        // the property can only be read
    kOmniAudioDeviceAbsent = 6,    // the headset's endpoint is not there now
    kOmniAudioServerFailed = 7,    // the sound server refused or is unreachable
    kOmniAudioNotInitialised = 8,  // ConfLibInit was not called, or failed
};

// Bits of an endpoint's first feature word (field 0 of "GetSupportFeature").
enum OmniAudioFeature : uint32_t {
    kOmniFeatureEqualiser = 0x1,        // render: "Enable_EQ_GFX", "EQ_Slider1".."EQ_Slider10"
    kOmniFeatureSurround = 0x2,         // render: "VirtualSurroundEffectControl"
    kOmniFeatureRoomEffects = 0x4,      // render: "Enable_RFX_GFX", "RFX_ENVIRONMENT", "RFX_ROOMSIZE"
    kOmniFeatureMonitoring = 0x10,      // capture: the "AA" controls
    kOmniFeatureNoiseReduction = 0x40,  // capture: "Enable_ENC_LFX"
    kOmniFeatureVoiceChanger = 0x20000, // capture: "Enable_MAGICVOICE", "MagicVoice_Selection"
};

typedef int32_t(OMNI_AUDIO_CALL* OmniConfLibInitFn)();
typedef int32_t(OMNI_AUDIO_CALL* OmniConfLibUnInitFn)();
typedef int32_t(OMNI_AUDIO_CALL* OmniCreateDeviceListFn)();
typedef int32_t(OMNI_AUDIO_CALL* OmniGetDeviceCountFn)(int32_t flow, int32_t* count);
typedef int32_t(OMNI_AUDIO_CALL* OmniGetDeviceByIdFn)(int32_t flow, int32_t index,
                                                        OmniAudioEndpoint* endpoint);
typedef int32_t(OMNI_AUDIO_CALL* OmniPropertyControlFn)(OmniAudioEndpoint endpoint,
                                                          const char16_t* name, void** value,
                                                          void** aux, int32_t direction);
typedef int32_t(OMNI_AUDIO_CALL* OmniRegisterCallbackFunctionFn)(void* callback);
typedef int32_t(OMNI_AUDIO_CALL* OmniShowAsioPanelFn)();
typedef int32_t(OMNI_AUDIO_CALL* OmniPlayTestSoundFn)(OmniAudioEndpoint endpoint);
typedef int32_t(OMNI_AUDIO_CALL* OmniStopTestSoundFn)(OmniAudioEndpoint endpoint);
typedef int32_t(OMNI_AUDIO_CALL* OmniCloseTestSoundFn)(OmniAudioEndpoint endpoint);

}  // extern "C"

static_assert(sizeof(OmniAudioEndpoint) == 16, "the endpoint record is 16 bytes");
