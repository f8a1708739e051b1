#pragma once

#include <filesystem>

#include "audio_sdk/linux/EqualiserBands.h"
#include "platform/UserFolders.h"

namespace omni::audio {

// What the library keeps across restarts, as the headset's chip would:
// monitoring level and mute, equaliser switch and bands. The microphone's own
// volume and mute are kept by the sound server.
struct HeadsetAudioState {
    double monitorLevel = 0.5;  // 0–1, the loopback's volume
    bool monitorMuted = true;
    bool eqEnabled = false;
    EqBands bands{};

    bool operator==(const HeadsetAudioState&) const = default;
};

// "headset-audio.conf" in the user's config folder's "Omnivar512", beside
// the program's settings file.
std::filesystem::path HeadsetAudioStatePath(const UserFolders& folders);

// Reads the file: lines "key=value"; a missing file, unknown keys and values
// out of range keep the defaults.
HeadsetAudioState LoadHeadsetAudioState(const std::filesystem::path& file);

// Writes the whole file through a temporary file renamed over it, so a crash
// leaves the old or the new file. False when it could not be written.
bool SaveHeadsetAudioState(const std::filesystem::path& file, const HeadsetAudioState& state);

}  // namespace omni::audio
