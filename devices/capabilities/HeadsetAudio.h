#pragma once

#include <string>
#include <vector>

#include "devices/HeadsetEqPresets.h"
#include "devices/ProductDescriptor.h"
#include "profiles/ProfileRecords.h"

namespace omni {

// What the headset's audio library offers, as its pages show it.
struct HeadsetAudioFeatures {
    bool library = false;       // a library was loaded and found the headset
    bool equaliser = false;
    bool monitoring = false;
    bool voiceChanger = false;
    bool surround = false;
};

// The headset's microphone, monitoring, equaliser and voice changer, reached
// through its audio library.
//
// Contract:
// - Runs on the user-interface thread; library calls run on the device's
//   worker and their outcome comes back on the loop (at once in tests).
// - A setting changes the profile only when the library took it; without a
//   library nothing is called and nothing changes, except the equaliser
//   choices and custom equalisers, which are the profile's own.
// - After every change the voice and voice changer pages show the result.
class HeadsetAudio {
public:
    static constexpr Capability kCapability = Capability::HeadsetAudio;
    virtual ~HeadsetAudio() = default;

    virtual HeadsetSettings Settings() const = 0;
    virtual EqBands Bands() const = 0;
    virtual std::vector<std::string> CustomEqNames() const = 0;
    virtual HeadsetAudioFeatures Features() const = 0;

    // Levels 0-100.
    virtual void SetMicInLevel(int level) = 0;
    virtual void ToggleMicInMute() = 0;
    virtual void SetMonitorLevel(int level) = 0;
    virtual void ToggleMonitorMute() = 0;
    // 1-12 a preset, 13 the custom equaliser selected in `customSelected`.
    virtual void ChooseEqPreset(int preset, int customSelected) = 0;
    // Band 0-9 moved to `value`; a preset in use turns into custom mode.
    virtual void SetEqBand(int band, int value) = 0;
    // Applies custom equaliser `index` (none below 0).
    virtual void ApplyCustomEq(int index) = 0;
    // Saves the bands under `name` (empty: over the selected entry, which
    // must exist). 1 saved, 0 the name exists (any case), -1 refused (no
    // name and no selection, or 20 entries already).
    virtual int SaveCustomEq(const std::string& name, const EqBands& bands, int selected) = 0;
    // Deletes custom equaliser `selected`; each remaining one keeps its bands.
    virtual void DeleteCustomEq(int selected) = 0;
    virtual void SetVoiceChanger(bool on) = 0;
    // Voice 1-4.
    virtual void ChooseVoice(int voice) = 0;
};

}  // namespace omni
