#include "devices/CDeviceOptionUI.h"

#include "devices/CQelvanorUSBDevice.h"
#include "devices/DeviceContext.h"
#include "devices/DeviceMessages.h"
#include "platform/UiSelectable.h"

namespace omni {
namespace {

constexpr int kConnectRetryMs = 3000;
constexpr int kPowerPeriodMs = 5000;
constexpr int kReceiverWatchPeriodMs = 3000;
constexpr int kFailedLinkWrap = 20;

struct TabLook {
    const char* stem;
    const char* nameKey;
};

TabLook LookOf(int type, int variant) {
    switch (type) {
        case 1:
            return {"kb", "kb_device_name_text"};
        case 2:
            return {"ms", "ms_device_name_text"};
        case 3:
            return variant == 1 ? TabLook{"soft_mp", "soft_mp_device_name_text"}
                                : TabLook{"hard_mp", "hard_mp_device_name_text"};
        case 4:
        case 7:
            return {"hd", "hd_device_name_text"};
        case 5:
            return {"hub", "hub_device_name_text"};
        default:
            return {"unknow", "unknow_device_name_text"};
    }
}

std::string Icon(const std::string& stem, const char* ending) {
    return "common/device_ico/" + stem + ending;
}

}  // namespace

CDeviceOptionUI::CDeviceOptionUI(UiControl* root, const DeviceContext& context)
    : root_(root), context_(context), loop_(*context.loop) {}

CDeviceOptionUI::~CDeviceOptionUI() {
    KillTimers();
    if (device_) device_->SetFramePumpResume(nullptr);  // the device may outlive this tab
}

void CDeviceOptionUI::SetDeviceType(int type, int variant) {
    // A mouse pad is only ever the hard or the soft one.
    if (type == 3 && variant != 0 && variant != 1) return;
    type_ = type;
    variant_ = variant;
    const TabLook look = LookOf(type, variant);
    iconStem_ = look.stem;
    if (UiControl* name = Child("device_select_name")) name->SetTextKey(look.nameKey);
    ApplyIcons();
}

void CDeviceOptionUI::ApplyIcons() {
    UiControl* option = Child("device_select");
    if (!option) return;
    option->SetAttribute("normalimage", Icon(iconStem_, "_device_normal.png"));
    option->SetAttribute("hotimage", Icon(iconStem_, "_device_selected.png"));
    option->SetAttribute(
        "selectedimage",
        Icon(iconStem_, synchronised_ ? "_device_synchro_selected.png" : "_device_selected.png"));
}

void CDeviceOptionUI::SetSynchronised(bool on) {
    synchronised_ = on;
    if (auto* synchro = AsSelectable(Child("synchro_device_select"))) synchro->SetSelected(on);
    ApplyIcons();
}

void CDeviceOptionUI::SetDevice(CQelvanorUSBDevice* device) {
    device_ = device;
    if (device_) device_->SetTabSelected(selected_);
}

void CDeviceOptionUI::Select(bool selected) {
    selected_ = selected;
    if (device_) device_->SetTabSelected(selected);
    if (auto* option = AsSelectable(Child("device_select"))) option->SetSelected(selected);
}

void CDeviceOptionUI::BindTab(const std::string& layoutName, int index) {
    tabLayout_ = layoutName;
    tabIndex_ = index;
}

void CDeviceOptionUI::SetPower(const std::string& layoutName, int index) {
    powerLayout_ = layoutName;
    powerIndex_ = index;
}

void CDeviceOptionUI::SetName(const std::string& caption) {
    // The visible name follows the language (the type's name key); the data
    // folder name stays as the tab's user data.
    if (root_) root_->SetUserData(caption);
}

void CDeviceOptionUI::SetPresent(bool present) {
    present_ = present;
    if (root_) root_->SetVisible(present);
}

bool CDeviceOptionUI::Owns(const UiControl* control) const {
    if (!control || !root_) return false;
    return control == Child("device_select") || control == Child("synchro_device_select") ||
           control == root_;
}

// ---------------------------------------------------------------------------
// Timers

void CDeviceOptionUI::KillTimers() {
    loop_.KillTimers(this);
}

void CDeviceOptionUI::TellTabState(bool show) {
    if (device_) {
        device_->NotifyMainWindow(WM_DEVICE_TAB_STATE,
                                  static_cast<uintptr_t>(device_->OptionIndex()), show ? 1 : 0);
    }
}

void CDeviceOptionUI::StartConnectTimer(int delayMs) {
    loop_.SetTimer(this, kConnect, delayMs, [this] { OnConnectTimer(); });
}

void CDeviceOptionUI::OnConnectTimer() {
    loop_.KillTimer(this, kConnect);
    if (!device_) return;
    CommandPort& port = device_->Port();
    if (!port.OnReceiver() || !port.IsOpen()) {
        Connected();
        return;
    }
    // The receiver is asked on the device's worker: a silent link never holds the window.
    CQelvanorUSBDevice* device = device_;
    device->Worker().Run([device] { return device->ReceiverLinkUp() ? 1 : 0; },
                         [this](int up) {
                             if (up == kResultDropped || !device_) return;
                             if (up != 1) {
                                 failedLinks_ = (failedLinks_ + 1) % kFailedLinkWrap;
                                 if (present_) TellTabState(false);
                                 loop_.SetTimer(this, kConnect, kConnectRetryMs,
                                                [this] { OnConnectTimer(); });
                                 return;
                             }
                             TellTabState(true);
                             Connected();
                         });
}

void CDeviceOptionUI::Connected() {
    CommandPort& port = device_->Port();
    const bool onReceiver = port.OnReceiver();
    device_->OnConnected();
    failedLinks_ = 0;
    StartFramePump();
    if (device_->HasPowerIndicator() && port.IsOpen()) StartPowerPolling();
    if (onReceiver) StartReceiverWatch();
}

void CDeviceOptionUI::StartFramePump() {
    if (!device_) return;
    device_->SetFramePumpResume([this] { ResumeFramePump(); });
    ArmFramePump(device_->FramePumpPeriodMs());
}

void CDeviceOptionUI::ArmFramePump(int periodMs) {
    if (periodMs == pumpPeriod_ && loop_.HasTimer(this, kFramePump)) return;
    pumpPeriod_ = periodMs;
    loop_.SetTimer(this, kFramePump, periodMs, [this] { OnFramePump(); });
}

void CDeviceOptionUI::ResumeFramePump() {
    // A change goes out at once, unless the device owes its frame or picture
    // only later: then the pump waits for that. (A clock of the pump's own
    // would drift from the device's, and a change posted a little before it
    // would wait for a timer, a second wake-up, at every frame.)
    if (!device_) return;
    const int pending = device_->FramePendingMs(device_->LedColours().Generation());
    if (pending > 1) {  // 1: due now (or within the millisecond)
        ArmFramePump(pending);
    } else {
        OnFramePump();
    }
}

void CDeviceOptionUI::OnFramePump() {
    if (!device_ || !device_->Port().IsOpen()) {
        loop_.KillTimer(this, kFramePump);
        return;
    }
    // The device repaints the LED buttons whose colour changed; nothing else
    // of the panel changes with a frame.
    const uint64_t generation = device_->LedColours().Generation();
    device_->SendLightFrame();
    // The pump waits for the next change (the device calls ResumeFramePump)
    // or for what it still owes: a frame or picture whose interval is not
    // over, a frame the busy worker could not take. Otherwise it looks once a
    // second, so a device that missed a frame still catches up.
    constexpr int kRestingPeriodMs = 1000;
    device_->RestFramePump();
    if (device_->LedColours().Generation() != generation) {
        ArmFramePump(device_->FramePumpPeriodMs());  // a change slipped in meanwhile
        return;
    }
    const int pending = device_->FramePendingMs(generation);
    ArmFramePump(pending ? pending : kRestingPeriodMs);
}

void CDeviceOptionUI::StartResyncTimer(int delayMs) {
    loop_.SetTimer(this, kResync, delayMs, [this] {
        loop_.KillTimer(this, kResync);
        if (device_) device_->OnResync();
    });
}

void CDeviceOptionUI::StartPowerPolling(int firstDelayMs) {
    loop_.SetTimer(this, kPower, firstDelayMs, [this] { OnPowerTimer(); });
}

void CDeviceOptionUI::OnPowerTimer() {
    if (!device_ || !device_->HasPowerIndicator()) {
        loop_.KillTimer(this, kPower);
        return;
    }
    device_->ReadPowerStatus();
    loop_.SetTimer(this, kPower, kPowerPeriodMs, [this] { OnPowerTimer(); });
}

void CDeviceOptionUI::StartReceiverWatch(int firstDelayMs) {
    loop_.SetTimer(this, kReceiverWatch, firstDelayMs, [this] { OnReceiverWatch(); });
}

void CDeviceOptionUI::OnReceiverWatch() {
    if (!device_ || !device_->Port().OnReceiver()) {
        loop_.KillTimer(this, kReceiverWatch);
        return;
    }
    CQelvanorUSBDevice* device = device_;
    device->Worker().Run([device] { return device->ReceiverLinkUp() ? 1 : 0; },
                         [this](int up) {
                             if (up == kResultDropped || !device_) return;
                             const bool linked = up == 1;
                             if (linked && !present_) {
                                 TellTabState(true);
                                 device_->ReadPowerStatus();
                             } else if (!linked && present_) {
                                 TellTabState(false);
                             }
                         });
    loop_.SetTimer(this, kReceiverWatch, kReceiverWatchPeriodMs, [this] { OnReceiverWatch(); });
}

}  // namespace omni
