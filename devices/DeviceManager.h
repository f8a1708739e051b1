#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "device_link/DeviceRecord.h"
#include "devices/CDeviceOptionUI.h"
#include "devices/CMpDevicePowerUI.h"
#include "devices/CQelvanorUSBDevice.h"
#include "devices/DeviceContext.h"
#include "platform/UiControl.h"

namespace omni {

// What the device manager needs from the main window.
class DeviceManagerHost {
public:
    virtual ~DeviceManagerHost() = default;
    virtual void BringToFront() = 0;
    virtual void CloseChildWindows() = 0;
    // Stops the input hook when a macro is being recorded.
    virtual void StopMacroRecordingHook() = 0;
    // A product (option index) was found but cannot be opened, and why;
    // HidOpenError::None when that no longer holds (it opened, or it is gone).
    virtual void ShowOpenFailure(int /*option*/, HidOpenError /*error*/) {}
};

// Turns slot events into device objects and their connections, and keeps the
// row of device tabs and the "No_device_Link" notice in step.
//
// Contract: runs on the user-interface thread (the discovery thread waits
// while an arrival or loss is handled). Device objects are created once per
// product, the first time the product is needed, and live as long as the
// manager; a lost device keeps its object, its channels are closed and its
// tab hidden, and a returning device reuses it. Without a builder (no window)
// the objects are made without controls and everything else works the same.
class DeviceManager {
public:
    using DeviceFactory =
        std::function<std::unique_ptr<CQelvanorUSBDevice>(int optionRow, const DeviceContext&)>;

    DeviceManager(const DeviceContext& context, DeviceRecordList& slots, UiControl* mainRoot,
                  UiBuilder* builder, DeviceManagerHost* host, DeviceFactory factory);
    ~DeviceManager();

    // The mouse and keyboard objects, made before discovery starts.
    void CreateStartupDevices();

    // WM_DEVICE_ARRIVED, WM_DEVICE_LOST, WM_DEVICE_OPEN_FAILED and
    // WM_DEVICE_TAB_STATE; false for any other message.
    bool HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void OnDeviceArrived(size_t slot);
    void OnDeviceLost(size_t slot);
    void OnTabState(int option, bool show);

    // Tab operations.
    void ShowTab(int option, bool visible, bool select);
    void HideTab(int option);
    void SelectPreviousTab();
    void SelectNextTab();
    // The tab whose controls include this one (its option or synchronised option).
    CDeviceOptionUI* TabOfControl(const UiControl* control) const;
    CDeviceOptionUI* TabOf(int option) const;
    CDeviceOptionUI* TabOfDevice(const CQelvanorUSBDevice* device) const;
    int VisibleTabCount() const;

    // The device behind the selected, present tab; null when none.
    CQelvanorUSBDevice* CurrentDevice() const;
    const std::vector<CQelvanorUSBDevice*>& Mice() const { return mice_; }
    const std::vector<CQelvanorUSBDevice*>& Keyboards() const { return keyboards_; }
    const std::vector<CQelvanorUSBDevice*>& MousePads() const { return mousePads_; }
    const std::vector<CQelvanorUSBDevice*>& Headsets() const { return headsets_; }
    std::vector<CQelvanorUSBDevice*> AllDevices() const;

    // Lighting control for every mouse, mouse pad and keyboard; whether the
    // window is active and shown for every device (its picture is seen only then).
    void SetLightingControl(bool on);
    void SetWindowActive(bool active);
    void SetWindowHidden(bool hidden);

    // Told whether more than one tab is visible whenever tabs are shown (the
    // lighting pages offer "same mode" then).
    std::function<void(CQelvanorUSBDevice*, bool)> onMultipleTabs;

private:
    struct Entry {
        std::unique_ptr<CQelvanorUSBDevice> device;
        std::unique_ptr<CDeviceOptionUI> tab;
        std::unique_ptr<CMpDevicePowerUI> power;
    };

    bool CreateDevice(size_t slot);
    void WakeFramePumps();
    std::vector<CQelvanorUSBDevice*>* ListOfType(uint16_t type);
    // The record a slot's device object carries as its identity.
    DeviceRecord IdentityRecordOf(size_t slot) const;
    bool DeviceExistsFor(size_t slot) const;
    CQelvanorUSBDevice* FindInList(uint16_t type, const DeviceRecord& identity) const;
    CQelvanorUSBDevice* FindThroughTabs(const DeviceRecord& a, const DeviceRecord& b) const;
    bool TwinBound(size_t slot) const;
    DeviceRecord TwinOrSelf(size_t slot) const;
    // A receiver bound beside its cable twin is known by the cable's identity.
    DeviceRecord ControlIdentity(const DeviceRecord& record) const;
    // Opens a channel of the port on a slot's path under the exchange lock;
    // a failure is said once per path and reason and shown to the user.
    // Connects the device's port on the record's interface; a failure is
    // logged once per path and shown to the user.
    bool ConnectPort(CQelvanorUSBDevice& device, const DeviceRecord& record);
    void ShowOpenFailure(uint16_t deviceType, HidOpenError error);
    void ConnectKeyboardOrMouse(size_t slot);
    void ConnectPadOrHeadset(size_t slot);
    void TransportSwitch(size_t slot);
    void NotificationArrived(size_t slot);
    void NotificationLost(size_t slot);
    void ShowTabAfterConnect(CQelvanorUSBDevice* device);
    void UpdateNoDeviceNotice();
    // Tells every device whether more than one tab is visible.
    void TellTabCount();
    void SelectTabEntry(Entry& entry);
    Entry* EntryOf(const CQelvanorUSBDevice* device);
    UiControl* Find(const char* name) const {
        return mainRoot_ ? mainRoot_->FindSubControl(name) : nullptr;
    }

    const DeviceContext context_;
    DeviceRecordList& slots_;
    UiControl* mainRoot_;
    UiBuilder* builder_;
    DeviceManagerHost* host_;
    DeviceFactory factory_;
    std::vector<std::unique_ptr<Entry>> entries_;  // in tab order
    std::vector<CQelvanorUSBDevice*> mice_, keyboards_, mousePads_, headsets_;
    // What the window last told; a device that arrives later is told too.
    bool windowActive_ = true;
    bool windowHidden_ = false;
    // Paths whose open failed: their device type and the reason already said.
    std::map<std::string, std::pair<uint16_t, HidOpenError>> refusedPaths_;
};

}  // namespace omni
