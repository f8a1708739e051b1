#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device_link/DeviceRecord.h"
#include "device_link/DiscoveryThread.h"
#include "devices/DeviceManager.h"
#include "platform/MessageLoop.h"
#include "platform/MessageRegistry.h"
#include "platform/UiControl.h"
#include "platform/ipc/IpcMessage.h"
#include "shell/MainWindowHost.h"

namespace omni {

class LocalMessageServer;

// What the main window's logic is built from.
struct MainServices {
    DeviceContext device;  // backend, clock, loop, folders, message box
    MessageRegistry* registry = nullptr;
    UiBuilder* builder = nullptr;       // null: no controls are built
    LocalMessageServer* ipc = nullptr;  // null: no peers
    DeviceManager::DeviceFactory factory;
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
class CMainWnd : public INotifyUI, public DeviceManagerHost {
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

    DeviceManager& Devices() { return *devices_; }
    DeviceRecordList& Slots() { return slots_; }
    bool Awake() const { return awake_; }
    bool LightControlEnabled() const { return lightControlEnabled_; }
    bool FirmwareGatePassed() const { return firmwareGatePassed_; }
    int WindowDpi() const { return windowDpi_; }
    uint32_t InstanceMessage() const { return instanceMessage_; }

    // DeviceManagerHost.
    void BringToFront() override;
    void CloseChildWindows() override;
    void StopMacroRecordingHook() override {}

private:
    void WindowInit();
    void OnClick(TNotifyUI& msg);
    void OnSelectChanged(TNotifyUI& msg);
    void OnTimer(int id);
    void SetLightControl(bool enabled, bool announce);
    void ShowLightControlText();
    void ApplyGameMode(CQelvanorUSBDevice& device, uint8_t mode);
    void RunDpiRule();
    void WorkToolReport();
    void OnFirmwareVersion(intptr_t version);
    void StartWorkers();
    bool IsRegistered(uint32_t message, const char* name) const;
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
};

}  // namespace omni
