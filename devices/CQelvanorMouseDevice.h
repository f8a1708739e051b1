#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/CKeySetControlUI.h"
#include "devices/CQelvanorUSBDevice.h"
#include "devices/MouseButtons.h"
#include "devices/CShootControlUI.h"
#include "devices/MouseDpiPage.h"
#include "devices/MouseDpiScale.h"
#include "devices/MouseLightEffects.h"
#include "devices/MousePointerPage.h"
#include "devices/MouseSettingsBlock.h"
#include "devices/capabilities/DeviceParameters.h"
#include "devices/capabilities/DpiStages.h"
#include "devices/capabilities/KeyAssignments.h"
#include "devices/capabilities/MacroDownload.h"
#include "devices/CMacroControlUI.h"
#include "devices/capabilities/ShootingDownload.h"
#include "profiles/CMouseProfiledata.h"

namespace omni {

// The mouse: device type 2 on its cable, 6 through its receiver.
//
// Contract (besides the base's):
// - Connecting reads the information block and the button table on the
//   worker; the eleven panel buttons find their slots in the table (0xAA when
//   the mouse lacks one) and the DPI rows take the sensor's scale. Then the
//   profile and the pages follow and the light thread starts. A failed read,
//   or a table over 512 bytes, leaves map and scale as they were.
// - Settings (lighting, polling, DPI stages, correction pair) reach the mouse
//   as one 66-byte block; button assignments as the button table, macros and
//   shooting scripts as images. Every sequence runs on the worker, built on
//   the loop thread from the profile.
// - The light thread animates wave (0), cycle (5) and reactive (6) itself
//   and the base's effects otherwise; the frame pump streams the LEDs only on
//   the cable. The pointer page stores its values in the profile and never
//   changes the system's pointer settings.
// - Notification threads only post work: 0x0401 a state re-read 50 ms later,
//   0x0403 (cable, mode 6) the reactive trigger, 0x10xx / 0x11xx the active
//   on-device profile and stage.
class CQelvanorMouseDevice : public CQelvanorUSBDevice,
                             public KeyAssignments,
                             public MacroDownload,
                             public DeviceParameters,
                             public DpiStages,
                             public ShootingDownload {
public:
    static constexpr int kReactiveMode = 6;
    static constexpr int kShootScripts = 4;
    // The function mode (page tab "cursor_Op_tab") that shows the shooting page.
    static constexpr int kShootFunctionMode = 5;

    explicit CQelvanorMouseDevice(const DeviceContext& context);
    ~CQelvanorMouseDevice() override;

    // --- Base operations. ---
    void AttachPanel() override;
    int ApplyProfile() override;
    void SendLightFrame() override;
    void OnConnected() override;
    void OnResync() override;
    int LoadProfile() override;
    void RefreshPages() override;
    void SetFunctionMode(int mode) override;
    void SelectKey(int key) override;
    void OnNotification(uint16_t code, bool receiverSide) override;
    void KeyAssignmentStored() override;

    // --- Key assignments, macros, shooting. ---
    void CheckMacroKeys() override;
    void ReloadProfile() override;
    std::vector<int> UsedMacros() override;
    int WriteKeyAssignments(int bank) override;
    int WriteKeyAssignment(int bank) override;
    bool IsSoleLeftClick(int key) const override;
    IKeySetPage* KeySetPage() override { return &keySetPage_; }
    // 0 when sent or nothing to send, the number of events too many plus one
    // when the image does not fit the mouse's macro memory, -1 when refused.
    int WriteMacros(const std::vector<int>& macros,
                    std::function<void(int)> reported = {}) override;
    IMacroPage* MacroPage() override { return macroPage_.Root() ? &macroPage_ : nullptr; }
    CMacroControlUI& MacroEditor() { return macroPage_; }
    // The four gun scripts of the model folder as one image; refused when
    // the image is too large for its own size field.
    int WriteShootData(std::function<void(int)> done = {}) override;
    IShootPage* ShootPage() override { return shootPage_.Root() ? &shootPage_ : nullptr; }

    // --- Settings. ---
    int WriteDeviceParameters(int profile, int byte0, int byte59 = 1, int screenWidth = 0,
                              int screenHeight = 0) override;
    void SetDpiStageColour(int stage, uint32_t argb) override;

    // --- The mouse's own. ---
    void BindMousePanel();
    // Steps of modes 0, 5 and 6.
    int EffectMouseWave();
    int EffectMouseCycle();
    int EffectMouseReactive();
    // The state the mouse holds (lighting, active stage) into the live state
    // and the profile; false when nothing was read.
    bool ReadDeviceState();
    // Stores the edited assignment of the selected button and saves.
    void StoreSelectedAssignment(const KeyAssignment& assignment);
    // Button j's text on the picture: what its assignment does.
    std::string ButtonAssignmentText(size_t button) const;

    // --- State, for pages and tests. ---
    CMouseProfiledata& MouseData();
    const DpiScale& Scale() const { return dpiScale_; }
    const MouseButtons::Slots& ButtonSlots() const { return slots_; }
    size_t ButtonTableBytes() const { return buttonTableBytes_; }
    const std::array<uint8_t, kDeviceInfoSize>& DeviceInfo() const { return deviceInfo_; }
    int ActiveDeviceProfile() const { return activeDeviceProfile_; }
    // The pointer settings as the mouse object keeps them: speed << 16 |
    // double-click time; scroll page << 16 | precision; polling << 16 | lines.
    std::array<uint32_t, 3> PointerWords() const;
    void SetPointerSettings(const MouseSystemStages& stages);
    MouseDpiPage& DpiPage() { return dpiPage_; }
    MousePointerPage& PointerPage() { return pointerPage_; }
    CShootControlUI& ShootControl() { return shootPage_; }
    CKeySetControlUI& KeyPage() { return keySetPage_; }
    MouseLightEffects& Effects() { return effects_; }
    // Screen size used by the page's own writes (the main window's apply
    // passes it in).
    void SetScreenSize(int width, int height);

protected:
    int LightPass(uint32_t& count, uint64_t msSinceTick) override;

private:
    UiControl* Find(const std::string& name) const;
    size_t MacroCount() const;
    void ApplyDeviceState(std::span<const uint8_t> block);
    void ShowButtonTexts();
    // The selected button's codes on the key page; the page hides without one.
    void ShowSelectedButton();
    void PaintMirrors();
    // Runs one step of the live mode under the effect-state lock.
    void RunModeStep(uint8_t mode);

    std::array<uint8_t, kDeviceInfoSize> deviceInfo_{};
    std::array<uint8_t, MouseButtons::kTableLimit> buttonTable_{};
    size_t buttonTableBytes_ = 0;
    MouseButtons::Slots slots_;
    DpiScale dpiScale_;
    MouseLightEffects effects_;
    uint8_t appliedMode_ = 0xFF;
    std::atomic<int> activeDeviceProfile_{0};
    std::atomic<uint32_t> pointerWords_[3] = {0, 0, 0};
    int screenWidth_ = 0, screenHeight_ = 0;

    std::vector<UiKeyButton*> ledMirrors_;  // "light_0_" pictures
    UiKeyButton* logo_ = nullptr;
    uint64_t mirroredGeneration_ = ~uint64_t{0};
    MouseDpiPage dpiPage_;
    MousePointerPage pointerPage_;
    CShootControlUI shootPage_;
    CKeySetControlUI keySetPage_;
    UiListControl* keyFunctionSwitch_ = nullptr;
    CMacroControlUI macroPage_;
};

}  // namespace omni
