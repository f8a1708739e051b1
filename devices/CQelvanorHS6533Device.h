#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devices/CMagicControlUI.h"
#include "devices/CQelvanorUSBDevice.h"
#include "devices/CVoice6533ControlUI.h"
#include "devices/HeadsetSettingsBlock.h"
#include "devices/SurroundPage.h"
#include "devices/capabilities/DeviceParameters.h"
#include "devices/capabilities/HeadsetAudio.h"
#include "profiles/CHs6533Profiledata.h"

namespace omni {

namespace audio {
class AudioSdk;
}

// The USB headset (device type 7).
//
// Contract (besides the base's):
// - Its audio goes through the audio library (HeadsetAudio); the library is
//   started again each time the headset connects, since it chooses the
//   headset's endpoints when it starts. Every library call runs on the
//   device's worker, so a slow sound server never holds the window.
// - Its thirteen LEDs are animated by its light thread and sent by the frame
//   pump as twelve LED output reports; over the command protocol it has only
//   its 21-byte settings block, the state read and the power status.
class CQelvanorHS6533Device final : public CQelvanorUSBDevice,
                                    public HeadsetAudio,
                                    public DeviceParameters {
public:
    explicit CQelvanorHS6533Device(const DeviceContext& context);
    ~CQelvanorHS6533Device() override;

    // --- Base operations. ---
    void AttachPanel() override;
    int ApplyProfile() override;
    void StreamLightFrame() override;
    void OnConnected() override;
    void OnResync() override;
    int LoadProfile() override;
    void RefreshPages() override;
    void SetFunctionMode(int mode) override;
    int WriteDeviceParameters(int profile, int byte0, int byte59 = 1, int screenWidth = 0,
                              int screenHeight = 0) override;

    // --- HeadsetAudio. ---
    HeadsetSettings Settings() const override { return settings_; }
    EqBands Bands() const override { return bands_; }
    std::vector<std::string> CustomEqNames() const override { return customNames_; }
    HeadsetAudioFeatures Features() const override { return features_; }
    void SetMicInLevel(int level) override;
    void ToggleMicInMute() override;
    void SetMonitorLevel(int level) override;
    void ToggleMonitorMute() override;
    void ChooseEqPreset(int preset, int customSelected) override;
    void SetEqBand(int band, int value) override;
    void ApplyCustomEq(int index) override;
    int SaveCustomEq(const std::string& name, const EqBands& bands, int selected) override;
    void DeleteCustomEq(int selected) override;
    void SetVoiceChanger(bool on) override;
    void ChooseVoice(int voice) override;

    // --- The headset's own. ---
    // Starts (again) the audio library and reads the audio values from it.
    void StartAudio();
    // One light step of mode 0.
    int EffectWave();
    CHs6533Profiledata& HeadsetData();
    const HeadsetSettingsBlock& SettingsBlock() const { return block_; }
    CVoice6533ControlUI& VoicePage() { return voicePage_; }
    CMagicControlUI& MagicPage() { return magicPage_; }

protected:
    int LightPass(uint32_t& count, uint64_t msSinceTick) override;

private:
    struct Messages;
    // Runs `work` on the library through the worker and `done` with its
    // result on the loop; nothing without a library.
    void RunAudio(std::function<int(audio::AudioSdk&)> work, std::function<void(int)> done);
    // Stores the eight settings in the profile and saves it.
    void StoreSettings();
    void SendBands(const EqBands& bands);
    void LoadHeadsetProfile();

    HeadsetSettings settings_;
    EqBands bands_{};
    std::vector<std::string> customNames_;
    bool micMuted_ = true;
    bool monitorMuted_ = true;
    HeadsetSettingsBlock block_;
    HeadsetAudioFeatures features_;
    uint8_t wavePosition_ = 0;  // light thread only

    std::unique_ptr<Messages> messages_;
    std::shared_ptr<audio::AudioSdk> sdk_;
    CVoice6533ControlUI voicePage_;
    CMagicControlUI magicPage_;
    SurroundPage surroundPage_;
};

}  // namespace omni
