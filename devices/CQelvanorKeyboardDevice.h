#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/CKeySetControlUI.h"
#include "devices/CMacroControlUI.h"
#include "devices/CQelvanorUSBDevice.h"
#include "devices/KeyboardParameters.h"
#include "devices/KeyboardSettingsPage.h"
#include "devices/capabilities/CustomColourPages.h"
#include "devices/capabilities/DeviceParameters.h"
#include "devices/capabilities/KeyAssignments.h"
#include "devices/capabilities/MacroDownload.h"
#include "devices/capabilities/AudioBands.h"
#include "devices/KeyboardPositions.h"
#include "devices/effects/CustomEffectSequence.h"
#include "devices/effects/KeyboardLighting.h"
#include "devices/effects/LedEffects.h"
#include "profiles/CKeyboardProfiledata.h"

namespace omni {

// The keyboard: device type 1 on its cable, 9 through its receiver.
//
// Contract (besides the base's):
// - Connecting reads the device information, the key table and the key-LED
//   map, from which the 126 picture positions learn their device key and LED;
//   then the profile, the keyboard's parameters and the pages follow, and the
//   light thread starts. Every read that fails leaves what was there before.
// - All traffic with the keyboard (reads, writes, pages, frames) runs on the
//   device's worker in the order it was asked for; results are applied on the
//   user-interface thread, so the window never waits on the keyboard.
// - The light thread runs the lighting engine, which animates the live mode
//   on the LED records (indexed by picture position); the frame pump shows
//   them on the picture and streams them only in the host-rendered modes
//   (29 music, 30 host colour) on the cable.
// - Lighting and option changes reach the keyboard through
//   WriteDeviceParameters; key assignments and macros through
//   WriteKeyAssignments and WriteMacros, which renumber macros into their
//   download slots.
// - Notification threads only feed key events to the engine, set flags and
//   post work; everything that touches controls or the profile runs on the
//   user-interface thread.
class CQelvanorKeyboardDevice : public CQelvanorUSBDevice,
                                public KeyAssignments,
                                public MacroDownload,
                                public DeviceParameters,
                                public CustomColourPages,
                                public AudioBands {
public:
    static constexpr int kFnPosition = 110;
    static constexpr size_t kPageSize = 512;

    explicit CQelvanorKeyboardDevice(const DeviceContext& context);
    ~CQelvanorKeyboardDevice() override;

    // --- Base operations. ---
    // The keyboard's own breath and static light: steps of its modes 3 and 4.
    int EffectBreathCycle() override;
    int EffectStatic() override;
    void AttachPanel() override;
    int ApplyProfile() override;
    void SendLightFrame() override;
    void StreamLightFrame() override;
    void OnConnected() override;
    void OnResync() override;
    int LoadProfile() override;
    void RefreshPages() override;
    void CheckMacroKeys() override;
    void ReloadProfile() override;
    std::vector<int> UsedMacros() override;
    // --- Key assignments and macros. ---
    // With the profile's key list.
    int WriteKeyAssignments(int bank) override;
    int WriteKeyAssignment(int bank) override;
    // 0 when sent (or nothing to send), the number of events too many plus
    // one when the image does not fit, -1 when the keyboard refused it.
    int WriteMacros(const std::vector<int>& macros,
                    std::function<void(int)> reported = {}) override;
    IKeySetPage* KeySetPage() override { return &keySetPage_; }
    IMacroPage* MacroPage() override { return macroPage_.Root() ? &macroPage_ : nullptr; }
    CMacroControlUI& MacroEditor() { return macroPage_; }
    // Shows the key's assignment on the key page.
    void SelectKey(int key) override;
    // Sends the profile's lighting and switches as profile `profile`'s
    // record with byte 0 = byte0. A profile past the parameter memory is
    // refused (-201); a closed port sends nothing (0).
    int WriteDeviceParameters(int profile, int byte0, int byte59 = 1, int screenWidth = 0,
                              int screenHeight = 0) override;
    // The Fn key is enabled in function mode 1 and disabled in mode 2.
    void SetFunctionMode(int mode) override;
    void SetMusicLighting(const MusicLightingRecord& record) override;
    // Takes the record back from the profile.
    void FetchMusicLighting() override;
    void TakeAudioSpectrum(const int* magnitudes, size_t count) override;
    void TakeAudioLevels(const int* levels, size_t count) override;
    void OnNotification(uint16_t code, bool receiverSide) override;

    // --- The keyboard's own. ---
    virtual void BindKeyboardPanel();
    // `keys` indexed by picture position (the profile's "KeyList" order).
    // 0 with the port closed; otherwise the key-table write's result.
    int WriteKeyAssignments(int bank, const std::vector<KeyAssignment>& keys);
    // Reads the current profile's parameters on the worker; back on the loop
    // they go into the live lighting and the profile (saved). `done` gets the
    // profile number, -1 when nothing was read (at once with the port closed)
    // or kResultDropped when the keyboard went away before the read ran.
    void ReadDeviceParameters(std::function<void(int)> done = {});
    // A key event as the keyboard reports it (kind 1 pressed, 2 released).
    void KeyEvent(int deviceKey, int kind) { lighting_.KeyEvent(deviceKey, kind); }

    // Custom colour pages (mode 14): the page number is the colour group.
    void SelectCustomGroup(int group) override;
    virtual void ShowCustomGroup(int group);
    void FillCustomColours(bool on) override;
    void LoadCustomGroup(int group) override;
    virtual void PaintKey(int position);
    // Reads the live group's page on the worker; back on the loop it goes
    // into the LED records and the profile. Returns the read's result inline,
    // kResultQueued otherwise; `done` gets the result (kResultDropped when the
    // keyboard went away first).
    int ReadCustomPage(std::function<void(int)> done = {});
    // Sends the LED colours as a page on the worker; only in mode 14 (0
    // otherwise). Returns the write's result inline, kResultQueued otherwise;
    // a failed write pauses the stream.
    int SendCustomPage(int group);

    KeyboardSettingsPage& SettingsPage() { return settingsPage_; }

    // --- State, for pages and tests. ---
    const KeyboardPositions& Positions() const { return positions_; }
    KeyboardLighting& Lighting() { return lighting_; }
    size_t DeviceKeyCount() const { return deviceKeyCount_; }
    const std::array<uint8_t, kDeviceInfoSize>& DeviceInfo() const { return deviceInfo_; }
    const KeyboardParameters& ParameterCopy() const { return parameters_; }
    uint8_t CurrentDeviceProfile() const { return parameters_[KeyboardParameters::kProfile]; }
    CKeyboardProfiledata& KeyboardData();
    UiControl* LightControlItem() const { return lightControlItem_; }
    UiControl* MacroControlItem() const { return macroControlItem_; }
    UiControl* KeySetControlItem() const { return keySetControlItem_; }

protected:
    // Runs the engine's pass and sleeps until the live mode is due again.
    int LightPass(uint32_t& count, uint64_t msSinceTick) override;
    bool StreamsLighting() const override;
    int LightCatchUp(uint32_t& count) override;

private:
    // Reads the device information, key table and key-LED map on the worker
    // and rebuilds the positions on the loop; `then` gets the result.
    void ReadDeviceTables(std::function<void(int)> then);
    void TakeDeviceParameters(const KeyboardParameters& read);
    void ShowCustomPage(const std::array<uint8_t, kPageSize>& page, int group);
    void ProfileNotified(uint8_t profile, int notifiedByte);
    UiControl* Find(const std::string& name) const;
    size_t MacroCount() const;
    void ShowGroupColours(int group);
    void StoreCustomColours(int group);

    KeyboardLighting lighting_;
    KeyboardPositions positions_;
    // Held while the key table is taken in and while the light thread composes
    // a streamed frame from it.
    std::mutex positionsLock_;
    KeyboardParameters parameters_;
    std::array<uint8_t, kDeviceInfoSize> deviceInfo_{};
    std::array<uint8_t, kPageSize> keyTable_{};
    size_t deviceKeyCount_ = 0;
    // The profile's per-LED effects and the current custom effect's steps.
    LedEffects ledEffects_;              // under effectStateLock_
    CustomEffectSequence effectSequence_;  // under listLock_
    // Some LED has an effect of its own, so every pass may change the picture.
    std::atomic<bool> ledEffectsRun_{false};

    KeyboardSettingsPage settingsPage_;
    CKeySetControlUI keySetPage_;
    CMacroControlUI macroPage_;
    UiControl* lightControlItem_ = nullptr;
    UiControl* macroControlItem_ = nullptr;
    UiControl* keySetControlItem_ = nullptr;
};

}  // namespace omni
