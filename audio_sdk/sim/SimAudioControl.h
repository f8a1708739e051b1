#pragma once

// What the simulated audio library offers tests beside the library contract.
// A test opens the same file the binding loaded (the loader hands back the
// same instance) and takes these functions by name.

#include "audio_sdk/AudioLibraryContract.h"

extern "C" {

// Back to the factory state: every property at its first value, one
// headphone and one microphone endpoint, ConfLibInit succeeding, empty log.
typedef void (*OmniSimAudioResetFn)();
// Every call received since the last reset, one line each ("ConfLibInit",
// "GetDeviceCount 0", "get capture MuteControl",
// "set capture VolumeScalarControl 0.37 aux -1"). Copies up to size - 1
// bytes and a NUL; returns the length of the whole text.
typedef int (*OmniSimAudioLogFn)(char* buffer, int size);
// The value text a get of that property answers; null makes gets fail
// (kOmniAudioNotSupported) until the property is set.
typedef void (*OmniSimAudioSetValueFn)(int32_t flow, const char* name, const char* text);
// The endpoints a flow lists.
typedef void (*OmniSimAudioSetEndpointsFn)(int32_t flow, const OmniAudioEndpoint* list,
                                           int32_t count);
// What ConfLibInit returns from now on.
typedef void (*OmniSimAudioSetInitResultFn)(int32_t result);

}  // extern "C"
