#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device_link/DeviceRecord.h"
#include "device_link/DiscoveryThread.h"
#include "devices/DeviceManager.h"
#include "platform/MessageLoop.h"
#include "platform/InputCapture.h"
#include "platform/MessageRegistry.h"
#include "platform/UiControl.h"
#include "platform/ipc/IpcMessage.h"
#include "shell/ControlRouter.h"
#include "shell/MainWindowHost.h"
#include "lighting/MusicStyleFile.h"
#include "shell/MusicCapture.h"

namespace omni {

class CLightControlUI;
class LightPageActions;
class LocalMessageServer;

// What the main window's logic is built from.
struct MainServices {
    DeviceContext device;  // backend, clock, loop, folders, message box
    MessageRegistry* registry = nullptr;
    UiBuilder* builder = nullptr;       // null: no controls are built
    LocalMessageServer* ipc = nullptr;  // null: no peers
    DeviceManager::DeviceFactory factory;
    // Music capture over the platform's sound server; empty: none here.
    std::function<std::unique_ptr<MusicCapture>()> makeMusicCapture;
};

// A command chosen in a menu window.
struct MenuCommand {
    std::string name;
    std::string userData;
    std::string text;
    bool checked = false;
};

// The main window's logic: the hub through which devices, workers, peers and
// the window meet. The real window (MainWindowHost) only shows what this
// decides.
//
// Contract: runs on the user-interface thread. Messages from other
// processes arrive as IpcMessage and are handled exactly like the window's
// own registered messages. While the system sleeps every message is ignored
// except the wake-up itself. Destruction stops the workers and the devices.
// Control notifications, menu commands (NotifyType::MenuCommand) and
// input-hook messages (NotifyType::Hook) go through one route table
// (ControlRouter); nearly every route acts on the current device and does
// nothing without one, or when the device lacks the page it needs.
class CMainWnd : public INotifyUI, public DeviceManagerHost, public InputCaptureReceiver {
public:
    enum TimerId {
        kTimerDpi = 1011,
        kTimerTrayMenu = 1032,
        kTimerProfileSwitch = 1055,
        kTimerGame = 1066
    };

    CMainWnd(MainServices services, MainWindowHost& host, UiControl* root);
    ~CMainWnd() override;

    // Finds the title-bar buttons.
    void InitWindow();
    void Notify(TNotifyUI& msg) override;
    // The window's private and registered messages; false when not handled.
    bool HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void HandleCopyData(int peer, uint32_t kind, const std::vector<uint8_t>& data);
    // A message from another process, on the user-interface thread.
    void OnIpcMessage(int peer, const IpcMessage& message);

    // Events of the real window and the system.
    void OnActivate(bool active);
    void OnHover(bool inside);
    void OnSuspend();
    void OnResume();
    void OnDisplayChanged();
    void OnTrayClick(bool rightButton);
    void OnMenuCommand(const MenuCommand& command);
    // Stops the workers; the window is going away.
    void OnDestroy();

    // Game-event lighting ("Game_Start" and the others).
    void OnGameEvent(uintptr_t wParam, intptr_t lParam);

    // The route table: the number of actions a notification of `type` from
    // a control named `name` ran.
    int Route(NotifyType type, const RouteHit& hit) { return router_.Dispatch(type, hit); }

    DeviceManager& Devices() { return *devices_; }
    DeviceRecordList& Slots() { return slots_; }
    bool FirmwareGatePassed() const { return firmwareGatePassed_; }
    int WindowDpi() const { return windowDpi_; }
    uint32_t InstanceMessage() const { return instanceMessage_; }

    // DeviceManagerHost.
    void BringToFront() override;
    void CloseChildWindows() override;
    // A recording in progress on any macro page stops (and is saved).
    void StopMacroRecordingHook() override;
    // Shows, above the panels, every product that was found but cannot be opened.
    void ShowOpenFailure(int option, HidOpenError error) override;

    // InputCaptureReceiver: while awake, each report goes to the current
    // device's pages as the hook message of the capture's mode ("hook" route);
    // a mode with no message for it drops it.
    void OnCapturedKey(int mode, uintptr_t keyMessage, const KeyHookRecord& record) override;
    void OnCapturedMouse(int mode, uintptr_t mouseMessage, const MouseHookRecord& record) override;

private:
    void WindowInit();
    void OnTimer(int id);

    // The route table (MainWindowRoutes.cpp).
    void AddRoutes();
    void AddWindowRoutes();
    void AddProfileRoutes();
    void AddLightingRoutes();
    void AddKeyAndMacroRoutes();
    void AddDeviceSettingRoutes();
    // Adds an action on the current device; without one it does nothing.
    void AddDeviceRoute(NotifyType type, NameRule rule,
                        std::function<void(CQelvanorUSBDevice&, const RouteHit&)> action,
                        RoutePass pass);
    void AddDeviceRoute(NotifyType type, NameRule rule,
                        std::function<void(CQelvanorUSBDevice&, const RouteHit&)> action);
    // Adds a change on the current device's lighting page.
    void AddLightRoute(NotifyType type, NameRule rule,
                       std::function<void(LightPageActions&, const RouteHit&)> action);
    // Runs a change on the current device's lighting page, if it has one.
    void WithLightPage(const std::function<void(LightPageActions&)>& action);
    void SelectTabOf(UiControl* sender);
    void ShowDevicePage(CQelvanorUSBDevice& device, int page);

    // Profile page and storing (MainWindowRoutes.cpp).
    bool Confirm(const char* key);
    void Message(const char* key);
    // The language text of a key, read back from the hidden label "str_test".
    std::string LanguageText(const std::string& key);
    void ReportMacroResult(int result);
    void StoreKeysAndMacros(CQelvanorUSBDevice& device);
    // Loads the device's current profile and sends all of it to the device.
    // What only some products have: sent when the device has it.
    void SendMacrosAndKeys(CQelvanorUSBDevice& device);
    void SendParameters(CQelvanorUSBDevice& device);
    void LoadAndSendProfile(CQelvanorUSBDevice& device);
    void SwitchProfile();
    void RenameProfile(CQelvanorUSBDevice& device);
    // The nearest control named `name` around `from` (the same page first).
    UiControl* FindNear(UiControl* from, std::string_view name) const;
    void SetLightControl(bool enabled, bool announce);
    void ShowLightControlText();
    void ApplyGameMode(CQelvanorUSBDevice& device, uint8_t mode);
    void RunDpiRule();
    void WorkToolReport();
    void OnFirmwareVersion(intptr_t version);
    void StartWorkers();
    // Gives the bands to the first keyboard, lets the daemon know when capture
    // is wanted or no longer, and says on the lighting pages why music
    // lighting stays dark. Cheap; runs after every event that may change it.
    void FollowMusic();
    // "music_setting_btn": the music styles, saved when confirmed.
    void OpenMusicStyles();
    void ShowMusicState();
    // A message registered under a name this window acts on; false for others.
    bool HandleRegisteredMessage(const std::string& name, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam);
    UiControl* Find(const char* name) const {
        return root_ ? root_->FindSubControl(name) : nullptr;
    }

    MainServices services_;
    MainWindowHost& host_;
    UiControl* root_;
    MessageLoop& loop_;
    DeviceRecordList slots_;
    std::unique_ptr<DeviceManager> devices_;
    std::unique_ptr<DiscoveryThread> discovery_;
    uint32_t instanceMessage_ = 0;
    bool lightControlEnabled_ = true;
    bool windowActive_ = false;
    bool displayChanged_ = false;
    bool awake_ = true;
    bool firmwareGatePassed_ = true;
    bool destroyed_ = false;
    int windowDpi_ = 96;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    ControlRouter router_;
    // Products found but not openable (option index -> why).
    std::map<int, HidOpenError> openFailures_;
    // The device whose profile list was chosen in; switched when timer 1055 fires.
    CQelvanorUSBDevice* profileSwitchDevice_ = nullptr;
    std::unique_ptr<MusicCapture> music_;
    std::unique_ptr<MusicStyleFile> musicStyles_;  // loaded at "windowinit"
    CQelvanorUSBDevice* musicKeyboard_ = nullptr;  // the one that gets the bands
    bool musicShown_ = false;                       // it is in the music mode
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace omni
