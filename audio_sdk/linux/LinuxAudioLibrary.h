#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "audio_sdk/AudioLibraryContract.h"
#include "audio_sdk/PropertyTable.h"
#include "audio_sdk/linux/HeadsetAudioState.h"
#include "audio_sdk/linux/PulseClient.h"
#include "audio_sdk/linux/ServerModules.h"

namespace omni::audio {

// The headset's audio library over the sound server.
//
// Contract:
// - The render endpoint is the headset's sink, the capture endpoint its
//   source, both found by the headset's USB ids in the server's device
//   properties; a flow lists one endpoint while its device is there, none
//   otherwise. Property calls act on the device as it is at the call.
// - Microphone volume and mute are the source's. Monitoring is a loopback
//   from the source to the sink, loaded while monitoring is unmuted; the
//   equaliser is a ten-band LADSPA sink in front of the sink, loaded while
//   it is on, with the sink's streams and default moved onto it and back.
// - Monitoring and equaliser settings are kept in the state file and put
//   back whenever the headset and the server are there (start, re-plug,
//   server restart); what is loaded is tagged and found again, so it is
//   never loaded twice, and it is removed when the headset goes or at
//   UnInit.
// - Features it cannot provide (voice changer, surround, room effects, noise
//   reduction; the equaliser when its plugin is missing) are absent in the
//   feature words; their properties read 0, accept 0 and refuse anything else
//   with kOmniAudioNotSupported.
class LinuxAudioLibrary {
public:
    explicit LinuxAudioLibrary(std::filesystem::path stateFile);
    ~LinuxAudioLibrary();
    LinuxAudioLibrary(const LinuxAudioLibrary&) = delete;
    LinuxAudioLibrary& operator=(const LinuxAudioLibrary&) = delete;

    int32_t Init();
    void UnInit();
    int32_t GetDeviceCount(int32_t flow, int32_t* count);
    int32_t GetDeviceById(int32_t flow, int32_t index, OmniAudioEndpoint* endpoint);
    int32_t PropertyControl(OmniAudioEndpoint endpoint, const char16_t* name, void** value,
                            void** aux, int32_t direction);

private:
    struct Headset {
        std::optional<PulseDevice> sink, source;
    };
    bool FindHeadset(Headset& headset);
    int32_t Reconcile();
    void RouteStreams(const Headset& headset, uint32_t eqModule, const std::vector<uint32_t>& oldEq);
    void SetMonitorVolume(uint32_t module);
    int32_t Get(const PropertySpec& p, const Headset& headset, std::string& text);
    int32_t Set(const PropertySpec& p, const Headset& headset, double value);
    int32_t ChangeState(const HeadsetAudioState& next);
    bool FeaturePresent(std::string_view name) const;
    std::string FeatureText(int32_t flow) const;
    void Wake(bool lost);
    void WorkerLoop();

    std::filesystem::path stateFile_;
    std::mutex mutex_;  // one caller at a time: the program's thread or the worker
    std::unique_ptr<PulseClient> client_;
    HeadsetAudioState state_;
    bool active_ = false;  // false: nothing of ours is wanted in the server
    bool eqAvailable_ = false;
    std::map<uint32_t, ModuleLoad> loadedByUs_;  // as we asked, whatever the server reports

    std::thread worker_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool changed_ = false, lost_ = false, stop_ = false;
};

}  // namespace omni::audio
