// The library's function contract (AudioLibraryContract.h) over one
// LinuxAudioLibrary, made by ConfLibInit and ended by ConfLibUnInit, or at
// the latest when the library is unloaded or the process ends.

#include <memory>
#include <mutex>

#include "audio_sdk/linux/LinuxAudioLibrary.h"

using omni::audio::LinuxAudioLibrary;

namespace {

// Calls come from the program's one thread; the lock only keeps a call from
// meeting an UnInit on another thread.
std::mutex g_mutex;
std::unique_ptr<LinuxAudioLibrary> g_library;

template <typename Call>
int32_t WithLibrary(Call call) {
    std::lock_guard lock(g_mutex);
    return g_library ? call(*g_library) : kOmniAudioNotInitialised;
}

}  // namespace

#define OMNI_EXPORT extern "C" __attribute__((visibility("default")))

OMNI_EXPORT int32_t ConfLibInit() {
    std::lock_guard lock(g_mutex);
    if (g_library) return kOmniAudioOk;
    auto library = std::make_unique<LinuxAudioLibrary>(
        omni::audio::HeadsetAudioStatePath(omni::UserFolders::FromEnvironment()));
    const int32_t r = library->Init();
    if (r == kOmniAudioOk) g_library = std::move(library);
    return r;
}

OMNI_EXPORT int32_t ConfLibUnInit() {
    std::unique_ptr<LinuxAudioLibrary> library;
    {
        std::lock_guard lock(g_mutex);
        library = std::move(g_library);
    }
    return kOmniAudioOk;  // the library's destructor takes its modules out of the server
}

// The device list is read at every call: nothing to build.
OMNI_EXPORT int32_t CreateDeviceList() {
    return WithLibrary([](LinuxAudioLibrary&) { return int32_t{kOmniAudioOk}; });
}

OMNI_EXPORT int32_t GetDeviceCount(int32_t flow, int32_t* count) {
    return WithLibrary([&](LinuxAudioLibrary& l) { return l.GetDeviceCount(flow, count); });
}

OMNI_EXPORT int32_t GetDeviceById(int32_t flow, int32_t index, OmniAudioEndpoint* endpoint) {
    return WithLibrary([&](LinuxAudioLibrary& l) { return l.GetDeviceById(flow, index, endpoint); });
}

OMNI_EXPORT int32_t PropertyControl(OmniAudioEndpoint endpoint, const char16_t* name, void** value,
                                    void** aux, int32_t direction) {
    return WithLibrary(
        [&](LinuxAudioLibrary& l) { return l.PropertyControl(endpoint, name, value, aux, direction); });
}

OMNI_EXPORT int32_t RegisterCallbackFunction(void*) { return kOmniAudioNotSupported; }
OMNI_EXPORT int32_t ShowAsioPanel() { return kOmniAudioNotSupported; }
OMNI_EXPORT int32_t PlayTestSound(OmniAudioEndpoint) { return kOmniAudioNotSupported; }
OMNI_EXPORT int32_t StopTestSound(OmniAudioEndpoint) { return kOmniAudioNotSupported; }
OMNI_EXPORT int32_t CloseTestSound(OmniAudioEndpoint) { return kOmniAudioNotSupported; }
