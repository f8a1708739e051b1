#pragma once

#include <string>

#include "platform/MessageLoop.h"
#include "platform/UiControl.h"

namespace omni {

class CQelvanorUSBDevice;
struct DeviceContext;

// One device tab of the tab row: the product's icon and name, the
// synchronised-lighting option, and the timers that drive the bound device
// (frame pump, connection start, resync, power polling, receiver watchdog).
//
// Contract: the tab's visibility is what the program treats as the device
// being present. The state lives here and is mirrored to the tab's controls
// when it has any (the root may be null: a device works without a window).
// Timers run on the message loop with the tab as owner.
class CDeviceOptionUI {
public:
    enum TimerId {
        kFramePump = 1000,
        kConnect = 1001,
        kResync = 1002,
        kPower = 1005,
        kReceiverWatch = 1007
    };

    CDeviceOptionUI(UiControl* root, const DeviceContext& context);
    ~CDeviceOptionUI();

    UiControl* Root() const { return root_; }
    // The device is told at once whether its tab is the selected one.
    void SetDevice(CQelvanorUSBDevice* device);
    CQelvanorUSBDevice* Device() const { return device_; }
    void SetSelectPanel(UiControl* panel) { selectPanel_ = panel; }
    UiControl* SelectPanel() const { return selectPanel_; }

    void SetDeviceType(int type, int variant);
    int DeviceType() const { return type_; }
    void SetLinkKind(int linkKind) { linkKind_ = linkKind; }
    void SetSynchronised(bool on);
    bool IsSynchronised() const { return synchronised_; }
    void Select(bool selected);
    bool IsSelected() const { return selected_; }
    void BindTab(const std::string& layoutName, int index);
    const std::string& TabLayoutName() const { return tabLayout_; }
    int TabIndex() const { return tabIndex_; }
    void SetPower(const std::string& layoutName, int index);
    const std::string& PowerLayoutName() const { return powerLayout_; }
    int PowerIndex() const { return powerIndex_; }
    void SetGroup(const std::string& group) { group_ = group; }
    const std::string& Group() const { return group_; }
    void SetName(const std::string& caption);
    void SetPresent(bool present);
    bool IsPresent() const { return present_; }
    int FailedLinkCount() const { return failedLinks_; }
    // The tab's option control: a "selectchanged" from it selects the tab.
    bool Owns(const UiControl* control) const;

    // Timers.
    void StartConnectTimer(int delayMs = 500);
    void StartFramePump();
    void StartResyncTimer(int delayMs);
    void StartPowerPolling(int firstDelayMs = 50);
    void StartReceiverWatch(int firstDelayMs = 2000);
    void KillTimers();

private:
    UiControl* Child(const char* name) const {
        return root_ ? root_->FindSubControl(name) : nullptr;
    }
    void ApplyIcons();
    void TellTabState(bool show);
    void OnConnectTimer();
    // The link is up (or there is no receiver): the device connects.
    void Connected();
    void OnFramePump();
    void ArmFramePump(int periodMs);
    void ResumeFramePump();
    void OnPowerTimer();
    void OnReceiverWatch();

    UiControl* root_;
    const DeviceContext& context_;
    MessageLoop& loop_;
    CQelvanorUSBDevice* device_ = nullptr;
    UiControl* selectPanel_ = nullptr;
    int type_ = 0;
    int variant_ = 0;
    int linkKind_ = 0;
    std::string iconStem_ = "unknow";
    bool synchronised_ = false;
    bool selected_ = false;
    bool present_ = true;
    std::string tabLayout_, powerLayout_, group_;
    int tabIndex_ = -1;
    int powerIndex_ = -1;
    int failedLinks_ = 0;
    int pumpPeriod_ = 0;
};

}  // namespace omni
