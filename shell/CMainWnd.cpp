/*
 * Runs the main window's logic. It builds the DeviceManager from the shared device context and
 * routes control notifications, registered and private messages, peer messages, hook captures and
 * timers to devices, pages and the host window. Start-up runs when the WindowInit notification
 * arrives: peers hear the light state, devices are created, and then the discovery and music
 * workers start. awake_ gates most entry points while the system sleeps. FollowMusic runs after
 * events that may change the first keyboard's mode. OnDestroy tears down only once, whether the
 * host or the destructor calls it.
 */
#include "shell/CMainWnd.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "devices/DeviceMessages.h"
#include "devices/ProductDescriptor.h"
#include "devices/capabilities/MacroDownload.h"
#include "devices/effects/KeyboardMode.h"
#include "lighting/CLightControlUI.h"
#include "platform/DebugOutput.h"
#include "platform/HookMessageName.h"
#include "platform/MsgBox.h"
#include "platform/ipc/LocalMessageServer.h"
#include "shell/AppMessages.h"

namespace omni {
namespace {

// How long OnDestroy waits for the discovery thread to stop.
constexpr int kWorkerStopTimeoutMs = 1000;
// Wait after a game event before the timer puts the current device back to the mode saved in
// OldLedmode.
constexpr int kGameTimerMs = 5000;
// Reported firmware versions below this fail the gate in OnFirmwareVersion.
constexpr int kFirmwareGateVersion = 261;

}  // namespace

// loop_ is bound after services_ has been moved in, so it relies on services_ being initialised
// first. The two callbacks below are stored in services_.device before DeviceManager is built from
// it.
CMainWnd::CMainWnd(MainServices services, MainWindowHost& host, UiControl* root)
    : services_(std::move(services)), host_(host), root_(root), loop_(*services_.device.loop) {
    // Registered here rather than at WindowInit, so the number already exists when the discovery
    // thread is given it.
    instanceMessage_ = services_.registry->Register(kMsgInstance);
    // Device code reaches the window through this callback. The bool result arrives as 0 or 1.
    services_.device.sendToMainWindow = [this](uint32_t message, uintptr_t w, intptr_t l) {
        return static_cast<intptr_t>(HandleMessage(message, w, l));
    };
    services_.device.makeLightPage = [](UiControl& item) -> std::unique_ptr<ILightControlUI> {
        return std::make_unique<CLightControlUI>(&item);
    };
    devices_ = std::make_unique<DeviceManager>(services_.device, slots_, root_, services_.builder,
                                               this, services_.factory);
    // Tells a device's lighting page whether several tabs are shown. A null device, or one without
    // a lighting page, is skipped.
    devices_->onMultipleTabs = [](CQelvanorUSBDevice* device, bool multiple) {
        if (ILightControlUI* page = device ? device->LightPage() : nullptr) {
            page->SetSameModeAllowed(multiple);
        }
    };
    AddRoutes();
}

CMainWnd::~CMainWnd() {
    // destroyed_ makes a second OnDestroy return at once, so the host may already have called it.
    OnDestroy();
}

void CMainWnd::InitWindow() {
    ShowLightControlText();
}

bool CMainWnd::HandleRegisteredMessage(const std::string& name, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam) {
    auto isOneOf = [&name](const auto& names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    if (name == kMsgForwardToSettings) {
        // Dropped while the settings window is closed.
        if (host_.IsSettingsOpen()) host_.ForwardToSettings(message, wParam, lParam);
    } else if (name == kMsgLightStateCommand) {
        // Only wParam 1 is acted on, with lParam non-zero meaning on. announce is false, so the
        // change is not broadcast to peers again.
        if (wParam == 1) SetLightControl(lParam != 0, false);
    } else if (name == kMsgWorkToolQuery) {
        WorkToolReport();
    } else if (isOneOf(kGameMessages)) {
        OnGameEvent(wParam, lParam);
    } else if (isOneOf(kHookMessages)) {
        // The input hook's reports go to the current device's pages.
        router_.Dispatch(NotifyType::Hook, {name, 0, nullptr, wParam, lParam});
    } else {
        return false;
    }
    return true;
}

void CMainWnd::OnCapturedKey(int mode, uintptr_t keyMessage, const KeyHookRecord& record) {
    const char* name = HookMessageName(mode, HookInput::Keyboard);
    // Dropped while asleep, or when HookMessageName has no name for this mode.
    if (!awake_ || !name) return;
    // lParam carries the address of the caller's record, so routes may use it only during this
    // synchronous Dispatch.
    router_.Dispatch(NotifyType::Hook,
                     {name, 0, nullptr, keyMessage, reinterpret_cast<intptr_t>(&record)});
}

void CMainWnd::OnCapturedMouse(int mode, uintptr_t mouseMessage, const MouseHookRecord& record) {
    const char* name = HookMessageName(mode, HookInput::Mouse);
    if (!awake_ || !name) return;
    router_.Dispatch(NotifyType::Hook,
                     {name, 0, nullptr, mouseMessage, reinterpret_cast<intptr_t>(&record)});
}

void CMainWnd::StopMacroRecordingHook() {
    // A recording stops through its page, which saves it; the capture ends too.
    for (const auto* devices : {&devices_->Keyboards(), &devices_->Mice()}) {
        for (CQelvanorUSBDevice* device : *devices) {
            auto* macros = device ? device->Capability<MacroDownload>() : nullptr;
            if (IMacroPage* page = macros ? macros->MacroPage() : nullptr) page->StopRecording();
        }
    }
    // The capture ends even when no page was recording.
    if (services_.device.capture) services_.device.capture->Uninstall();
}

// ---------------------------------------------------------------------------
// Start-up of the window

void CMainWnd::WindowInit() {
    if (services_.ipc) {
        // Announces the light state as on (lParam 1) before any device is created.
        services_.ipc->Broadcast({IpcMessage::Kind::Message, kMsgLightStateAnnounce, 1, 1, 0, {}});
    }
    devices_->CreateStartupDevices();
    // Without a folders object there are no music styles, and OpenMusicStyles then does nothing.
    if (services_.device.folders) {
        musicStyles_ = std::make_unique<MusicStyleFile>(*services_.device.folders);
        musicStyles_->Load();
    }
    screenWidth_ = host_.ScreenWidth();
    screenHeight_ = host_.ScreenHeight();
    // The window starts hidden. The tray click or the instance message shows it.
    host_.Hide();
    StartWorkers();
    // The DPI rule runs once, 100 ms later, because OnTimer kills each timer as it fires.
    loop_.SetTimer(this, kTimerDpi, 100, [this] { OnTimer(kTimerDpi); });
}

void CMainWnd::StartWorkers() {
    discovery_ = std::make_unique<DiscoveryThread>(
        *services_.device.backend, slots_, loop_,
        [this](uint32_t message, uintptr_t w, intptr_t l) { HandleMessage(message, w, l); },
        instanceMessage_);
    discovery_->Start();
    if (services_.makeMusicCapture) music_ = services_.makeMusicCapture();
    if (music_) {
        // The listener only posts to the loop. The weak_ptr to alive_ expires with this object, so
        // a task that runs after destruction skips ShowMusicState.
        music_->SetStateListener([this, alive = std::weak_ptr<int>(alive_)](CaptureResult) {
            loop_.Post([this, alive] {
                if (!alive.expired()) ShowMusicState();
            });
        });
        music_->Start();
    }
}

// Only the first keyboard gets the bands. Wake is called only when capture and the wanted state
// disagree, e.g. the first keyboard just switched to kModeMusic while capture is off.
// ShowMusicState likewise reruns only when the shown state is out of date.
void CMainWnd::FollowMusic() {
    if (!music_) return;
    const auto& keyboards = devices_->Keyboards();
    CQelvanorUSBDevice* first = keyboards.empty() ? nullptr : keyboards.front();
    if (first != musicKeyboard_) {
        musicKeyboard_ = first;
        music_->SetKeyboard(first);
    }
    // With no keyboard, music is never wanted.
    const bool wanted = first && first->LightParameters().SelectItem == kModeMusic;
    if (wanted != music_->IsCapturing()) music_->Wake();
    if (wanted != musicShown_) ShowMusicState();
}

void CMainWnd::OpenMusicStyles() {
    if (!musicStyles_) return;
    MusicStyles styles = musicStyles_->Styles();
    // The dialog edits a copy, so a cancel leaves the stored styles and the file untouched.
    if (host_.EditMusicStyles(styles, windowDpi_)) musicStyles_->Save(styles);
}

void CMainWnd::ShowMusicState() {
    // A missing capture object counts as NoServer. NoServer and NoAnswer give the no-server
    // notice. Any state other than Ok and Cancelled gives the no-capture notice. Ok and Cancelled
    // leave the notice empty.
    const CaptureResult state = music_ ? music_->State() : CaptureResult::NoServer;
    std::string_view notice;
    if (state == CaptureResult::NoServer || state == CaptureResult::NoAnswer) {
        notice = "light_music_no_server_text";
    } else if (state != CaptureResult::Ok && state != CaptureResult::Cancelled) {
        notice = "light_music_no_capture_text";
    }
    musicShown_ = false;
    for (CQelvanorUSBDevice* keyboard : devices_->Keyboards()) {
        const bool music = keyboard->LightParameters().SelectItem == kModeMusic;
        // True only when musicKeyboard_ itself is in music mode. Other keyboards in music mode
        // still get the notice.
        musicShown_ = musicShown_ || (music && keyboard == musicKeyboard_);
        // Only a CLightControlUI page can show the notice; other page types are skipped.
        if (auto* page = dynamic_cast<CLightControlUI*>(keyboard->LightPage())) {
            page->ShowMusicCaptureState(music ? notice : std::string_view());
        }
    }
}

void CMainWnd::OnDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // Order matters: recordings and capture end first. Then the window hides, discovery gets its
    // 1000 ms to stop, the music worker is released, and this object's timers are killed.
    StopMacroRecordingHook();
    host_.Hide();
    if (discovery_) discovery_->Stop(kWorkerStopTimeoutMs);
    music_.reset();
    loop_.KillTimers(this);
    DebugOutput::Write("退出测试");
}

// ---------------------------------------------------------------------------
// Notifications

void CMainWnd::Notify(TNotifyUI& msg) {
    // Handled before the sender check, because start-up needs no sender.
    if (msg.type == NotifyType::WindowInit) {
        WindowInit();
        return;
    }
    if (!msg.pSender) return;
    // A page that owns the control handles it; the route table sees the rest.
    for (CQelvanorUSBDevice* device : devices_->AllDevices()) {
        if (device->NotifyPages(msg)) return;
    }
    const std::string name = msg.pSender->GetName();
    router_.Dispatch(msg.type, {name, 0, msg.pSender, msg.wParam, msg.lParam});
    FollowMusic();
}

// ---------------------------------------------------------------------------
// Messages

bool CMainWnd::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // While asleep every message, the instance message included, is reported as unhandled.
    if (!awake_) return false;
    // Another launch of the program announces itself with this message, and the window comes
    // forward.
    if (message == instanceMessage_) {
        DebugOutput::Writef("软件标示 %d，%xd%xd", static_cast<int>(message),
                            static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
        BringToFront();
        return true;
    }
    // Device messages are tried before registered names and private numbers, so they win any
    // clash.
    if (devices_->HandleMessage(message, wParam, lParam)) {
        FollowMusic();
        return true;
    }
    // Numbers with no registered name, or names this window ignores, fall through to the
    // private-message switch.
    if (const std::optional<std::string> name = services_.registry->NameOf(message)) {
        if (HandleRegisteredMessage(*name, message, wParam, lParam)) return true;
    }
    switch (message) {
        case WM_INPUT_HOOK_CONTROL:
            // The key page's key edit: capture one key while it has the focus.
            if (InputCapture* capture = services_.device.capture) {
                // wParam 1 installs single-key capture and 0 removes it. Any other value changes
                // nothing but still counts as handled.
                if (wParam == 1) {
                    capture->Install(capture_mode::kSingleKey, true, true);
                } else if (wParam == 0) {
                    capture->Uninstall();
                }
            }
            return true;
        case WM_SHOW_SETTING_PROGRESS:
            if (UiControl* progress = Find("setting_progress")) progress->SetVisible(true);
            return true;
        case WM_OPEN_SETTINGS_CENTERED:
            host_.OpenSettings(true);
            return true;
        case WM_CLEAR_UPDATE_BADGE:
            // An empty foreimage takes the badge image off the settings button.
            if (UiControl* set = Find("setbtn")) set->SetAttribute("foreimage", "");
            return true;
        case WM_FIRMWARE_VERSION:
            OnFirmwareVersion(lParam);
            return true;
        case WM_DEVICE_STATE_READ:
        case WM_DEVICE_POWER_READ:
            return true;  // notices the window does not act on
        default:
            return false;
    }
}

void CMainWnd::OnIpcMessage(int peer, const IpcMessage& message) {
    switch (message.kind) {
        case IpcMessage::Kind::Message:
            // Only registered names mean anything; others are dropped.
            if (auto number = services_.registry->Find(message.name)) {
                HandleMessage(*number, static_cast<uintptr_t>(message.wParam),
                              static_cast<intptr_t>(message.lParam));
            }
            break;
        case IpcMessage::Kind::CopyData:
            // Copy data is dropped while asleep. Hello messages need no action.
            if (awake_) HandleCopyData(peer, message.dataKind, message.data);
            break;
        case IpcMessage::Kind::Hello:
            break;
    }
    // Runs for every kind, Hello included.
    FollowMusic();  // a game event may have changed the mode
}

void CMainWnd::HandleCopyData(int /*peer*/, uint32_t kind, const std::vector<uint8_t>& data) {
    // Kinds 1 and 2 carry music levels and colours to the keyboard lighting.
    if ((kind != 1 && kind != 2) || data.empty()) return;
    // With no music capture, the data is dropped.
    if (music_) music_->TakeCopyData(kind, data);
}

// ---------------------------------------------------------------------------
// Window and system events

void CMainWnd::OnActivate(bool active) {
    if (!awake_) return;
    // While asleep, activation is neither recorded nor passed to the devices.
    windowActive_ = active;
    devices_->SetWindowActive(active);
}

void CMainWnd::OnHover(bool inside) {
    if (!awake_) return;
    DebugOutput::Write(inside ? "鼠标移入" : "鼠标移出");
    // Hover uses the same device call as activation, so the pointer leaving the window acts like
    // deactivation.
    devices_->SetWindowActive(inside);
}

void CMainWnd::OnSuspend() {
    awake_ = false;
    // lightControlEnabled_ is left untouched, so OnResume gives the devices the user's last choice
    // back.
    devices_->SetLightingControl(false);
}

void CMainWnd::OnResume() {
    awake_ = true;
    devices_->SetLightingControl(lightControlEnabled_);
}

void CMainWnd::OnDisplayChanged() {
    if (!awake_) return;
    DebugOutput::Write("显示器分辨率发生变化");
    displayChanged_ = true;
    RunDpiRule();
}

void CMainWnd::BringToFront() {
    if (UiControl* notice = Find("No_device_Link")) {
        // The no-device notice shows exactly when no tab is visible. Every device's power status
        // hold is reset to 0 before the host raises the window.
        notice->SetVisible(devices_->VisibleTabCount() == 0);
    }
    for (CQelvanorUSBDevice* device : devices_->Mice())
        device->SetPowerStatusHold(0);
    for (CQelvanorUSBDevice* device : devices_->Keyboards())
        device->SetPowerStatusHold(0);
    devices_->SetWindowHidden(false);
    host_.BringToFront();
}

void CMainWnd::CloseChildWindows() {
    host_.CloseChildWindows();
}

void CMainWnd::OnTrayClick(bool rightButton) {
    if (!awake_) return;
    if (rightButton) {
        // A right click opens the tray menu from a one-shot 10 ms timer, not inside the click
        // itself.
        loop_.SetTimer(this, kTimerTrayMenu, 10, [this] { OnTimer(kTimerTrayMenu); });
        return;
    }
    if (UiControl* notice = Find("No_device_Link")) {
        if (devices_->VisibleTabCount() == 0) {
            notice->SetVisible(true);
        } else if (firmwareGatePassed_) {
            notice->SetVisible(false);
        }
    }
    // A minimised window counts as hidden, so the click restores it.
    const bool visible = host_.IsVisible() && !host_.IsMinimized();
    host_.CloseChildWindows();
    if (visible) {
        host_.Hide();
        devices_->SetWindowHidden(true);
    } else {
        host_.Show();
        // The DPI rule reruns on every show, so a resolution change made while hidden takes
        // effect.
        RunDpiRule();
        host_.BringToFront();
        host_.Repaint();
        devices_->SetWindowHidden(false);
    }
}

void CMainWnd::OnMenuCommand(const MenuCommand& command) {
    if (!awake_) return;
    // The menu item's name is matched like a control name. The checked state arrives as wParam 1
    // or 0.
    router_.Dispatch(NotifyType::MenuCommand,
                     {command.name, 0, nullptr, command.checked ? 1u : 0u, 0});
}

void CMainWnd::OnTimer(int id) {
    // Every timer is one-shot: it is killed first. The AfterTimer guard then runs FollowMusic on
    // every path out of the switch.
    loop_.KillTimer(this, id);
    struct AfterTimer {
        CMainWnd* window;
        ~AfterTimer() { window->FollowMusic(); }  // a profile switch may change the mode
    } after{this};
    switch (id) {
        case kTimerDpi:
            RunDpiRule();
            host_.Repaint();
            break;
        case kTimerTrayMenu:
            host_.ShowTrayMenu();
            break;
        case kTimerProfileSwitch:
            SwitchProfile();
            break;
        case kTimerGame:
            if (CQelvanorUSBDevice* device = devices_->CurrentDevice()) {
                // Puts back the mode that OnGameEvent saved before the game event.
                ApplyGameMode(*device, device->LightParameters().OldLedmode);
            }
            break;
        default:
            break;
    }
}

void CMainWnd::RunDpiRule() {
    const int width = host_.ScreenWidth();
    const int height = host_.ScreenHeight();
    // A 1920x1080 screen passes both tests and gets 144. A 1440x900 screen fails both and gets 96.
    // Exactly 1500 wide or exactly 960 high also gives 96, since both tests are strict.
    windowDpi_ = (width > 1500 && height > 960) ? 144 : 96;
    host_.ApplyDpi(windowDpi_);
}

// ---------------------------------------------------------------------------
// Lighting control, game events, peers

void CMainWnd::ShowLightControlText() {
    if (UiControl* status = Find("control_light_status")) {
        // A key, so the text follows the interface language.
        status->SetTextKey(lightControlEnabled_ ? "control_light_on_text" : "control_light_off_text");
    }
}

void CMainWnd::SetLightControl(bool enabled, bool announce) {
    lightControlEnabled_ = enabled;
    if (announce && services_.ipc) {
        // Peers receive wParam 1 with lParam 1 for on and 0 for off.
        services_.ipc->Broadcast(
            {IpcMessage::Kind::Message, kMsgLightStateAnnounce, 1, enabled ? 1 : 0, 0, {}});
    }
    ShowLightControlText();
    devices_->SetLightingControl(enabled);
}

void CMainWnd::OnGameEvent(uintptr_t wParam, intptr_t lParam) {
    CQelvanorUSBDevice* device = devices_->CurrentDevice();
    // Only wParam 0 to 2 act on the current device. wParam 0 first saves the mode in OldLedmode,
    // turning 0 or anything above 20 into 1, so SelectItem 25 is saved as 1. The new mode is
    // lParam's low byte, so 0x1203 gives 3.
    if (device && wParam <= 2) {
        LightInfo info = device->LightParameters();
        if (wParam == 0) {
            info.OldLedmode = info.SelectItem;
            if (info.OldLedmode == 0 || info.OldLedmode > 20) info.OldLedmode = 1;
            device->SetLightParameters(info);
        }
        ApplyGameMode(*device, static_cast<uint8_t>(lParam & 0xFF));
    }
    // The game timer is set on every call, even with no device or with wParam above 2. When it
    // fires, the saved mode comes back.
    loop_.SetTimer(this, kTimerGame, kGameTimerMs, [this] { OnTimer(kTimerGame); });
}

void CMainWnd::ApplyGameMode(CQelvanorUSBDevice& device, uint8_t mode) {
    // Sync lighting goes off first. Then come the page, the stored parameters, the profile save
    // and apply, and last the parameters sent to the device, in that order.
    device.Port().SetSyncLighting(false);
    if (ILightControlUI* page = device.LightPage()) page->SelectMode(mode);
    LightInfo info = device.LightParameters();
    info.SelectItem = mode;
    device.SetLightParameters(info);
    device.SaveProfile();
    device.ApplyProfile();
    SendParameters(device);
}

void CMainWnd::WorkToolReport() {
    if (!services_.ipc) return;
    // Sent only when a peer named WorkTool is connected.
    auto peer = services_.ipc->PeerNamed("WorkTool");
    if (!peer) return;
    std::vector<int32_t> words(256, 0);
    // The five-word header ends with the product count. Three words per product follow from word 5
    // on. With 2 products, words 5 to 10 hold them and words 11 to 255 stay 0.
    const int32_t header[] = {2, 3, 0, 2, static_cast<int32_t>(Products().size())};
    std::memcpy(words.data(), header, sizeof header);
    size_t at = 5;
    for (const ProductDescriptor& product : Products()) {
        words[at++] = product.vendorId;
        words[at++] = product.cableProductId;
        words[at++] = product.cableType;
    }
    IpcMessage report;
    report.kind = IpcMessage::Kind::CopyData;
    report.dataKind = 5;
    report.data.resize(1024);
    // The whole 256-word buffer, 1024 bytes, is sent as copy-data kind 5.
    std::memcpy(report.data.data(), words.data(), 1024);
    services_.ipc->Send(*peer, report);
}

void CMainWnd::OnFirmwareVersion(intptr_t version) {
    // Versions of 261 or more pass, and the notice is left as it is.
    if (version >= kFirmwareGateVersion) {
        firmwareGatePassed_ = true;
        return;
    }
    firmwareGatePassed_ = false;
    if (UiControl* notice = Find("No_device_Link")) notice->SetVisible(true);
    MsgBoxHost* box = services_.device.msgBox;
    // A message box result of 1 runs the updater. Any other result, or no message box at all,
    // quits the program.
    if (box && box->MsgBox("tips_text", "message_text_26", windowDpi_, true, 1) == 1) {
        host_.RunProgram("Update/upgrade", "On the upgrade", "Update");
    } else {
        host_.Quit();
    }
}

}  // namespace omni
