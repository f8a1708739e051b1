/*
 * Turns discovery's slot events into device objects, port connections and the visible row of
 * device tabs. An arrival first makes the product's object through CreateDevice when none exists.
 * It then opens the control port or a notification channel, chosen by link kind and by whether the
 * product switches between cable and receiver. A loss closes them and hides the tab but keeps the
 * object. entries_ owns each device, tab and power view in tab order, and the per-kind lists point
 * into it. Every tab change ends by refreshing the no-device notice and the visible-tab count.
 */
#include "devices/DeviceManager.h"

#include "device_link/DiscoveryThread.h"
#include "devices/DeviceMessages.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/UiListControl.h"

namespace omni {
namespace {

// TransportSwitch tries the receiver link check at most 26 times, pausing 50 ms after each
// failure. If all fail, that is 26 queries and 1300 ms of sleep before the power reading is asked
// for anyway.
constexpr int kReceiverQueryTries = 26;
constexpr int kReceiverQueryPauseMs = 50;

// The products that come by cable or receiver: they switch between the two.
bool HasTwoTransports(uint16_t t) {
    const ProductDescriptor* p = ProductOfType(t);
    return p && p->HasReceiver();
}

// Gives -1 for a type with no descriptor. ShowOpenFailure then tells the host nothing, and in
// OnDeviceLost all unknown types compare equal as -1.
int OptionOfType(uint16_t t) {
    const ProductDescriptor* p = ProductOfType(t);
    return p ? p->option : -1;
}

Transport TransportOf(uint16_t t) {
    return IsReceiverType(t) ? Transport::Receiver : Transport::Cable;
}

// Vendor, product and type: how notification interfaces find their device.
bool SameProduct(const DeviceRecord& a, const DeviceRecord& b) {
    // Link kind and path are not compared, so a product's control and notification slots match
    // each other. OnDeviceArrived uses this to find the control slot behind a notification
    // arrival.
    return a.VendorId == b.VendorId && a.ProductId == b.ProductId && a.DeviceType == b.DeviceType;
}

const char* ArrivalText(uint16_t t) {
    const ProductDescriptor* p = ProductOfType(t);
    return p ? p->arrivalText : "添加一个鼠标垫设备";
}

const char* LossText(uint16_t t) {
    const ProductDescriptor* p = ProductOfType(t);
    return p ? p->lossText : "删除一个鼠标垫设备";
}

}  // namespace

DeviceManager::DeviceManager(const DeviceContext& context, DeviceRecordList& slots,
                             UiControl* mainRoot, UiBuilder* builder, DeviceManagerHost* host,
                             DeviceFactory factory)
    : context_(context),
      slots_(slots),
      mainRoot_(mainRoot),
      builder_(builder),
      host_(host),
      factory_(std::move(factory)) {}

// Each tab's timers and each device's threads are stopped while every entry still exists; the
// entries themselves are destroyed afterwards with the members.
DeviceManager::~DeviceManager() {
    for (auto& entry : entries_) {
        entry->tab->KillTimers();
        entry->device->StopThreads();
    }
}

// ---------------------------------------------------------------------------
// Creation

std::vector<CQelvanorUSBDevice*>* DeviceManager::ListOfType(uint16_t type) {
    // Gives null for a type with no descriptor, in which case FindInList, NotificationArrived and
    // NotificationLost do nothing.
    const ProductDescriptor* product = ProductOfType(type);
    if (!product) return nullptr;
    switch (product->kind) {
        case ProductKind::Mouse: return &mice_;
        case ProductKind::Keyboard: return &keyboards_;
        case ProductKind::MousePad: return &mousePads_;
        case ProductKind::Headset: return &headsets_;
    }
    return nullptr;
}

// Only the mouse and keyboard rows are handled, each from the first slot that is its product's
// cable control interface. A row with no such slot gets its object later, on arrival.
void DeviceManager::CreateStartupDevices() {
    for (OptionIndex row : {kOptionMouse, kOptionKeyboard}) {
        const ProductDescriptor& product = ProductAt(row);
        for (size_t s = 0; s < slots_.size(); ++s) {
            const DeviceRecord r = slots_.Get(s);
            if (r.VendorId == product.vendorId && r.ProductId == product.cableProductId &&
                r.DeviceType == product.cableType && r.LinkKind == kControlLink) {
                CreateDevice(s);
                break;
            }
        }
    }
}

// Does not look for an existing object, so callers check first. The record must carry the product
// id of its own transport: a receiver-type slot needs receiverProductId and any other slot
// cableProductId; a mismatch or an unknown type returns false. The object is keyed by cableType,
// so a receiver slot yields the same object kind as the cable.
bool DeviceManager::CreateDevice(size_t slot) {
    const DeviceRecord record = slots_.Get(slot);
    // A receiver's slot stands for its product, whose object is the cable's.
    const ProductDescriptor* model = ProductOfType(record.DeviceType);
    const uint16_t productId =
        model && model->IsReceiverType(record.DeviceType) ? model->receiverProductId
        : model                                            ? model->cableProductId
                                                           : 0;
    if (!model || model->vendorId != record.VendorId || productId != record.ProductId) return false;
    const uint16_t type = model->cableType;
    const int row = model->option;

    // Each tree is built inside the container it lives in.
    UiControl* powerSwitch = Find(kPowerContainer);
    UiControl* tabRow = Find("device_select_layout");
    UiControl* deviceSwitch = Find("device_switch");
    UiControl* powerRoot = nullptr;
    UiControl* tabRoot = nullptr;
    UiControl* panel = nullptr;
    // A root that reached its container is removed through it. A root not found there, or whose
    // container is null, gets a plain delete, which does nothing for a root never built.
    auto discard = [](UiControl* container, UiControl* root) {
        const int at = container && root ? container->GetItemIndex(root) : -1;
        if (at >= 0) {
            container->RemoveAt(at);
        } else {
            delete root;
        }
    };
    auto discardAll = [&] {
        discard(powerSwitch, powerRoot);
        discard(tabRow, tabRoot);
        discard(deviceSwitch, panel);
    };
    // Without a builder every control pointer stays null and the object is still made. Each tree
    // is built only after the one before it succeeded, and any failure discards all three.
    if (builder_) {
        powerRoot = builder_->Create(kPowerLayout, powerSwitch);
        tabRoot = powerRoot ? builder_->Create(kTabLayout, tabRow) : nullptr;
        panel = tabRoot ? builder_->Create(model->panelLayout, deviceSwitch) : nullptr;
        if (!panel) {
            discardAll();
            return false;
        }
    }

    auto entry = std::make_unique<Entry>();
    // A factory that returns null also discards the trees already built.
    entry->device = factory_(row, context_);
    if (!entry->device) {
        discardAll();
        return false;
    }
    CQelvanorUSBDevice& device = *entry->device;

    entry->power = std::make_unique<CMpDevicePowerUI>(powerRoot);
    const int powerPage = powerSwitch && powerRoot ? powerSwitch->GetItemIndex(powerRoot) : -1;
    entry->power->SetDeviceType(type, kControlLink);
    // A product without a battery shows no power reading at all.
    entry->power->ShowPowerLayout(model->hasPowerIndicator);

    device.SetPanel(panel);
    device.SetPanelName(model->panelLayout);
    device.SetKeyCount(static_cast<size_t>(model->keyCount));
    device.SetLedCount(static_cast<size_t>(model->ledCount));
    device.SetProfileBaseName("");
    device.SetPowerIndicator(entry->power.get());
    device.SetIdentity(record);
    device.AttachPanel();

    const int panelPage = deviceSwitch && panel ? deviceSwitch->GetItemIndex(panel) : -1;
    // The kind list keeps a raw pointer, which stays valid because entries_ owns the entry and
    // entries are never removed.
    ListOfType(type)->push_back(&device);

    entry->tab = std::make_unique<CDeviceOptionUI>(tabRoot, context_);
    CDeviceOptionUI& tab = *entry->tab;
    // A new tab starts unselected and not present; it appears only when a connection shows it.
    tab.Select(false);
    tab.SetGroup(kTabGroup);
    tab.BindTab(model->panelLayout, panelPage);
    tab.SetPower(kPowerLayout, powerPage);
    tab.SetDeviceType(type, 0);
    tab.SetLinkKind(kControlLink);
    tab.SetName(model->dataFolderName);
    tab.SetDevice(&device);
    // The window state last told to the manager is passed on, so a device made later matches the
    // others.
    device.SetWindowActive(windowActive_);
    device.SetWindowHidden(windowHidden_);
    tab.SetSelectPanel(device.SelectPanel());
    tab.SetPresent(false);
    device.SetOptionTab(&tab);
    // Creation order is tab order: SelectPreviousTab and SelectNextTab walk entries_ by index.
    entries_.push_back(std::move(entry));
    return true;
}

// ---------------------------------------------------------------------------
// Finding objects

DeviceRecord DeviceManager::IdentityRecordOf(size_t slot) const {
    // A notification slot maps to the identity of its product's first control slot, passed through
    // ControlIdentity. A receiver slot with a twin maps to that twin only when the twin points
    // back. Anything else, including a notification slot with no control slot, is its own
    // identity.
    DeviceRecord record = slots_.Get(slot);
    if (record.LinkKind == kNotificationLink) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            const DeviceRecord r = slots_.Get(i);
            if (SameProduct(r, record) && r.LinkKind == kControlLink) {
                record = ControlIdentity(r);
                break;
            }
        }
    } else if (IsReceiverType(record.DeviceType) && record.HasTwin) {
        const DeviceRecord twin = slots_.Get(record.TwinIndex);
        if (twin.TwinIndex == slot) record = twin;
    }
    return record;
}

bool DeviceManager::DeviceExistsFor(size_t slot) const {
    const DeviceRecord record = IdentityRecordOf(slot);
    for (const auto& entry : entries_) {
        if (SameIdentity(entry->device->Identity(), record)) return true;
    }
    return false;
}

CQelvanorUSBDevice* DeviceManager::FindInList(uint16_t type, const DeviceRecord& identity) const {
    auto* self = const_cast<DeviceManager*>(this);
    if (auto* list = self->ListOfType(type)) {
        for (CQelvanorUSBDevice* device : *list) {
            if (SameIdentity(device->Identity(), identity)) return device;
        }
    }
    return nullptr;
}

// Searches every entry regardless of kind and accepts either record, so the device is found
// whichever transport its identity came from.
CQelvanorUSBDevice* DeviceManager::FindThroughTabs(const DeviceRecord& a,
                                                   const DeviceRecord& b) const {
    for (const auto& entry : entries_) {
        const DeviceRecord& id = entry->device->Identity();
        if (SameIdentity(id, a) || SameIdentity(id, b)) return entry->device.get();
    }
    return nullptr;
}

// True only when the slot and its twin point at each other and the twin is bound with a non-empty
// path, that is, when the product's other transport is present.
bool DeviceManager::TwinBound(size_t slot) const {
    const DeviceRecord record = slots_.Get(slot);
    if (!record.HasTwin) return false;
    const DeviceRecord twin = slots_.Get(record.TwinIndex);
    return twin.TwinIndex == slot && twin.Bound && !twin.Path.empty();
}

DeviceRecord DeviceManager::ControlIdentity(const DeviceRecord& record) const {
    // Unlike IdentityRecordOf, this follows TwinIndex without checking that the twin points back.
    return IsReceiverType(record.DeviceType) && record.HasTwin ? slots_.Get(record.TwinIndex)
                                                               : record;
}

DeviceRecord DeviceManager::TwinOrSelf(size_t slot) const {
    const DeviceRecord record = slots_.Get(slot);
    return record.HasTwin ? slots_.Get(record.TwinIndex) : record;
}

DeviceManager::Entry* DeviceManager::EntryOf(const CQelvanorUSBDevice* device) {
    for (auto& entry : entries_) {
        if (entry->device.get() == device) return entry.get();
    }
    return nullptr;
}

CDeviceOptionUI* DeviceManager::TabOf(int option) const {
    for (const auto& entry : entries_) {
        if (entry->device->OptionIndex() == option) return entry->tab.get();
    }
    return nullptr;
}

CDeviceOptionUI* DeviceManager::TabOfDevice(const CQelvanorUSBDevice* device) const {
    for (const auto& entry : entries_) {
        if (entry->device.get() == device) return entry->tab.get();
    }
    return nullptr;
}

CDeviceOptionUI* DeviceManager::TabOfControl(const UiControl* control) const {
    for (const auto& entry : entries_) {
        if (entry->tab->Owns(control)) return entry->tab.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Arrival and loss

bool DeviceManager::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // For WM_DEVICE_OPEN_FAILED, wParam packs the vendor id in the high 16 bits and the product id
    // in the low 16 bits: vendor 0x1234 with product 0x5678 arrives as 0x12345678. Only the first
    // matching interface is reported, and a value that matches none is still consumed.
    switch (message) {
        case WM_DEVICE_ARRIVED:
            OnDeviceArrived(wParam);
            return true;
        case WM_DEVICE_LOST:
            OnDeviceLost(wParam);
            return true;
        case WM_DEVICE_TAB_STATE:
            OnTabState(static_cast<int>(wParam), lParam != 0);
            return true;
        case WM_DEVICE_OPEN_FAILED:
            for (const DeviceRecord& r : SupportedInterfaces()) {
                if ((uint32_t{r.VendorId} << 16 | r.ProductId) == wParam) {
                    ShowOpenFailure(r.DeviceType, static_cast<HidOpenError>(lParam));
                    break;
                }
            }
            return true;
        default:
            return false;
    }
}

// Out-of-range slots are ignored. The object is made from the product's control slot even for a
// notification arrival, and only when no object exists yet and such a slot is found. With a host,
// the window comes to front after every arrival that passes the range check.
void DeviceManager::OnDeviceArrived(size_t slot) {
    if (slot >= slots_.size()) return;
    const DeviceRecord record = slots_.Get(slot);
    DebugOutput::Write(ArrivalText(record.DeviceType));
    size_t rowSlot = slots_.size();
    for (size_t i = 0; i < slots_.size(); ++i) {
        const DeviceRecord r = slots_.Get(i);
        if (SameProduct(r, record) && r.LinkKind == kControlLink) {
            rowSlot = i;
            break;
        }
    }
    if (!DeviceExistsFor(slot) && rowSlot < slots_.size()) CreateDevice(rowSlot);

    if (HasTwoTransports(record.DeviceType)) {
        if (record.LinkKind == kControlLink) {
            ConnectKeyboardOrMouse(slot);
        } else {
            NotificationArrived(slot);
        }
    } else if (record.LinkKind == kControlLink) {
        ConnectPadOrHeadset(slot);
    } else {
        NotificationArrived(slot);
    }
    if (host_) host_->BringToFront();
}

// On success the path leaves refusedPaths_. On failure, the lookup inserts an entry for the path
// if absent, and the log is written only when the stored reason differs, so repeated refusals for
// one reason log once. error starts as None, so unless Connect sets another value, a success tells
// the host None.
bool DeviceManager::ConnectPort(CQelvanorUSBDevice& device, const DeviceRecord& record) {
    HidOpenError error = HidOpenError::None;
    const bool opened = device.Port().Connect(TransportOf(record.DeviceType), record.Path, &error);
    if (opened) {
        refusedPaths_.erase(record.Path);
    } else if (refusedPaths_[record.Path].second != error) {
        refusedPaths_[record.Path] = {record.DeviceType, error};
        DebugOutput::Writef("cannot open %s: %s", record.Path.c_str(), HidOpenErrorText(error));
    }
    // A device that went away in between is no news for the user.
    if (error != HidOpenError::NotFound) ShowOpenFailure(record.DeviceType, error);
    return opened;
}

void DeviceManager::ShowOpenFailure(uint16_t deviceType, HidOpenError error) {
    const int option = OptionOfType(deviceType);
    if (host_ && option >= 0) host_->ShowOpenFailure(option, error);
}

// When the other transport is already bound, a cable arrival switches the port to the cable and a
// receiver arrival changes nothing. Otherwise the object is found by its control identity and its
// port is opened if closed; the identity is rewritten only when this call opened it. Over the
// receiver only the connect timer starts and no tab is shown here.
void DeviceManager::ConnectKeyboardOrMouse(size_t slot) {
    const DeviceRecord record = slots_.Get(slot);
    const uint16_t type = record.DeviceType;
    if (TwinBound(slot)) {
        if (!IsReceiverType(type)) TransportSwitch(slot);
        return;
    }
    const DeviceRecord identity = ControlIdentity(record);
    CQelvanorUSBDevice* device = FindInList(type, identity);
    if (!device) return;
    CommandPort& port = device->Port();
    if (!port.IsOpen()) {
        // A port that did not open gets neither tab nor timer; the next arrival tries again.
        if (!ConnectPort(*device, record)) return;
        device->SetIdentity(identity);
    }
    CDeviceOptionUI* tab = TabOfDevice(device);
    if (!tab) return;
    if (!IsReceiverType(type)) ShowTabAfterConnect(device);
    tab->StartConnectTimer();
}

// The object is found by the slot's own record. The tab is shown and the timer started even when
// the port was already open.
void DeviceManager::ConnectPadOrHeadset(size_t slot) {
    const DeviceRecord record = slots_.Get(slot);
    CQelvanorUSBDevice* device = FindInList(record.DeviceType, record);
    if (!device) return;
    CommandPort& port = device->Port();
    if (!port.IsOpen()) {
        if (!ConnectPort(*device, record)) return;
        device->SetIdentity(record);
    }
    ShowTabAfterConnect(device);
    if (CDeviceOptionUI* tab = TabOfDevice(device)) tab->StartConnectTimer();
}

// Selects the tab only when no other tab is visible, so a later device does not take the selection
// from the one in use.
void DeviceManager::ShowTabAfterConnect(CQelvanorUSBDevice* device) {
    ShowTab(device->OptionIndex(), true, VisibleTabCount() == 0);
}

// Moves the port to the transport it is not on: from the receiver to the cable at this slot's
// path, or from the cable to the receiver at the twin's path. Both callers pass only cable slots,
// and a failed connect returns before touching tabs or power. Example: the cable is lost while the
// receiver is bound, so the port reconnects at twin.Path.
void DeviceManager::TransportSwitch(size_t slot) {
    const DeviceRecord record = slots_.Get(slot);
    const DeviceRecord twin = TwinOrSelf(slot);
    CQelvanorUSBDevice* device = FindThroughTabs(record, twin);
    if (!device) return;
    CommandPort& port = device->Port();
    const bool wasOnReceiver = port.OnReceiver();
    const std::string path = wasOnReceiver ? record.Path : twin.Path;
    if (!port.Connect(wasOnReceiver ? Transport::Cable : Transport::Receiver, path)) return;
    CDeviceOptionUI* tab = TabOfDevice(device);
    if (!wasOnReceiver) {
        if (device->HasPowerIndicator()) {
            // The receiver may need a while to find the device: asked on the worker.
            device->Worker().Run(
                [&port, clock = context_.clock] {
                    for (int tries = 1; !port.QueryReceiverLink(); ++tries) {
                        clock->SleepMs(kReceiverQueryPauseMs);
                        if (tries >= kReceiverQueryTries) break;
                        DebugOutput::Write("获取2.4G模式失败");
                    }
                    DebugOutput::Write("获取2");
                    return int{kResultOk};
                },
                [device](int result) {
                    if (result != kResultDropped) device->ReadPowerStatus();
                });
        }
        if (tab) {
            tab->StartReceiverWatch();
            tab->StartFramePump();
        }
    } else {
        if (tab) tab->StartConnectTimer();
        // Back on the cable, the tab is shown through the tab-state message when a main-window
        // sender exists, or otherwise by calling OnTabState directly.
        if (context_.sendToMainWindow) {
            context_.sendToMainWindow(WM_DEVICE_TAB_STATE,
                                      static_cast<uintptr_t>(device->OptionIndex()), 1);
        } else {
            OnTabState(device->OptionIndex(), true);
        }
        if (device->HasPowerIndicator()) device->ReadPowerStatus();
    }
}

// Every refused path whose type belongs to the same option is forgotten, so both transports of a
// product clear together, and the host is told None once. A notification slot closes only its
// channel. With the twin still bound, losing the cable switches to the receiver and losing the
// receiver changes nothing. Otherwise the worker is dropped, then the port disconnected, then the
// tab hidden, and the object is kept.
void DeviceManager::OnDeviceLost(size_t slot) {
    if (slot >= slots_.size()) return;
    const DeviceRecord record = slots_.Get(slot);
    const uint16_t type = record.DeviceType;
    DebugOutput::Write(LossText(type));
    // The slot's path is already cleared: what this product could not open is gone.
    if (std::erase_if(refusedPaths_, [type](const auto& refused) {
            return OptionOfType(refused.second.first) == OptionOfType(type);
        }) != 0) {
        ShowOpenFailure(type, HidOpenError::None);
    }
    if (record.LinkKind == kNotificationLink) {
        NotificationLost(slot);
        return;
    }
    if (HasTwoTransports(type)) {
        DebugOutput::Write(OptionOfType(type) == kOptionKeyboard ? "键盘设备丢失" : "鼠标设备丢失");
        if (TwinBound(slot)) {
            if (!IsReceiverType(type)) TransportSwitch(slot);
            return;
        }
        CQelvanorUSBDevice* device = FindInList(type, ControlIdentity(record));
        if (!device) return;
        device->Worker().Drop();
        device->Port().Disconnect();
        HideTab(device->OptionIndex());
        return;
    }
    CQelvanorUSBDevice* device = FindInList(type, record);
    if (!device) return;
    device->Worker().Drop();
    device->Port().Disconnect();
    HideTab(device->OptionIndex());
}

// ---------------------------------------------------------------------------
// Notification interfaces

void DeviceManager::NotificationArrived(size_t slot) {
    // For the cable notification interface of a cable-or-receiver product, every device of the
    // kind with a closed channel and the same product opens it. A device whose channel is open is
    // reopened on this path when its identity's twin matches the record. For a receiver interface,
    // every matching device without an open receiver channel opens one. For other products, only
    // the first matching device opens.
    const DeviceRecord record = slots_.Get(slot);
    const uint16_t type = record.DeviceType;
    auto* list = ListOfType(type);
    if (!list) return;
    if (HasTwoTransports(type) && !IsReceiverType(type)) {
        for (CQelvanorUSBDevice* device : *list) {
            const DeviceRecord& identity = device->Identity();
            if (!device->NotificationPort().IsOpen()) {
                if (SameProduct(record, identity))
                    device->OpenNotificationChannel(false, record.Path);
            } else if (identity.HasTwin && SameProduct(record, slots_.Get(identity.TwinIndex))) {
                device->CloseNotificationChannel(false);
                device->OpenNotificationChannel(false, record.Path);
            }
        }
    } else if (IsReceiverType(type)) {
        const DeviceRecord match = TwinOrSelf(slot);
        for (CQelvanorUSBDevice* device : *list) {
            if (!device->ReceiverNotificationOpen() && SameProduct(match, device->Identity())) {
                device->OpenNotificationChannel(true, record.Path);
            }
        }
    } else {
        for (CQelvanorUSBDevice* device : *list) {
            if (!device->NotificationPort().IsOpen() && SameProduct(record, device->Identity())) {
                device->OpenNotificationChannel(false, record.Path);
                break;
            }
        }
    }
}

void DeviceManager::NotificationLost(size_t slot) {
    // Closes only the first matching open channel: the receiver channel for a receiver type, the
    // ordinary channel otherwise.
    const DeviceRecord record = slots_.Get(slot);
    auto* list = ListOfType(record.DeviceType);
    if (!list) return;
    if (IsReceiverType(record.DeviceType)) {
        const DeviceRecord match = TwinOrSelf(slot);
        for (CQelvanorUSBDevice* device : *list) {
            if (device->ReceiverNotificationOpen() && SameProduct(match, device->Identity())) {
                device->CloseNotificationChannel(true);
                return;
            }
        }
        return;
    }
    for (CQelvanorUSBDevice* device : *list) {
        if (device->NotificationPort().IsOpen() && SameProduct(record, device->Identity())) {
            device->CloseNotificationChannel(false);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Tabs

int DeviceManager::VisibleTabCount() const {
    int n = 0;
    for (const auto& entry : entries_)
        n += entry->tab->IsPresent() ? 1 : 0;
    return n;
}

void DeviceManager::SelectTabEntry(Entry& entry) {
    // Every other tab is deselected first. The power switch is hidden when the tab has no power
    // page, as with no window, where the index is -1.
    for (auto& other : entries_) {
        if (other.get() != &entry) other->tab->Select(false);
    }
    CDeviceOptionUI& tab = *entry.tab;
    if (auto* deviceSwitch = AsList(Find("device_switch")); deviceSwitch && tab.TabIndex() >= 0) {
        deviceSwitch->SelectItem(tab.TabIndex());
    }
    if (auto* powerSwitch = AsList(Find("device_power_switch"))) {
        if (tab.PowerIndex() >= 0) {
            powerSwitch->SetVisible(true);
            powerSwitch->SelectItem(tab.PowerIndex());
        } else {
            powerSwitch->SetVisible(false);
        }
    }
    tab.Select(true);
    // The panel comes into view: bring its picture up to date now.
    if (tab.Device() && tab.Device()->Port().IsOpen()) tab.StartFramePump();
}

void DeviceManager::ShowTab(int option, bool visible, bool select) {
    // An option with no object is ignored. Any change ends by refreshing the notice and telling
    // devices the tab count.
    CDeviceOptionUI* tab = TabOf(option);
    if (!tab) return;
    tab->SetPresent(visible);
    if (select) {
        if (Entry* entry = EntryOf(tab->Device())) SelectTabEntry(*entry);
    }
    UpdateNoDeviceNotice();
    TellTabCount();
}

void DeviceManager::TellTabCount() {
    // With one or no visible tab, sync lighting is switched off on every port. onMultipleTabs is
    // optional, and when set each device is told.
    const bool multiple = VisibleTabCount() > 1;
    for (auto& entry : entries_) {
        if (onMultipleTabs) onMultipleTabs(entry->device.get(), multiple);
        if (!multiple) entry->device->Port().SetSyncLighting(false);
    }
}

void DeviceManager::UpdateNoDeviceNotice() {
    // With no visible tab, the notice shows and both switch lists go back to their first item.
    UiControl* notice = Find("No_device_Link");
    if (VisibleTabCount() > 0) {
        if (notice) notice->SetVisible(false);
        return;
    }
    if (notice) notice->SetVisible(true);
    if (auto* deviceSwitch = AsList(Find("device_switch"))) deviceSwitch->SelectItem(0);
    if (auto* powerSwitch = AsList(Find("device_power_switch"))) powerSwitch->SelectItem(0);
}

void DeviceManager::HideTab(int option) {
    // Child windows and the recording hook are stopped only when the hidden tab was present and
    // selected. Selection then moves to the first present tab in entries_ order, and ShowTab there
    // refreshes the notice and count, which is why that path returns early.
    CDeviceOptionUI* tab = TabOf(option);
    if (!tab) return;
    const bool wasSelected = tab->IsPresent() && tab->IsSelected();
    if (wasSelected && host_) {
        host_->CloseChildWindows();
        host_->StopMacroRecordingHook();
    }
    tab->SetPresent(false);
    if (wasSelected) {
        tab->Select(false);
        for (auto& entry : entries_) {
            if (entry->tab->IsPresent()) {
                ShowTab(entry->device->OptionIndex(), true, true);
                return;
            }
        }
    }
    // With no tab left the notice comes back at once, not only at the next
    // bring-to-front, so a gone device's panel is never left on show.
    UpdateNoDeviceNotice();
    TellTabCount();
}

void DeviceManager::OnTabState(int option, bool show) {
    // A hide always goes through HideTab. A show acts only on a tab not yet present, and selects
    // it only when no tab is visible.
    CDeviceOptionUI* tab = TabOf(option);
    if (!tab) return;
    if (!show) {
        DebugOutput::Write("2.4gcesvdfherhue 1");
        HideTab(option);
    } else if (!tab->IsPresent()) {
        ShowTab(option, true, VisibleTabCount() == 0);
    }
}

void DeviceManager::SelectPreviousTab() {
    // selected is the last selected entry, or -1, and the walk starts just before it, so nothing
    // happens when no tab is selected. Example: with mouse, keyboard and pad in that order,
    // keyboard selected and mouse absent, nothing changes.
    int selected = -1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->tab->IsSelected()) selected = static_cast<int>(i);
    }
    for (int i = selected - 1; i >= 0; --i) {
        if (entries_[static_cast<size_t>(i)]->tab->IsPresent()) {
            ShowTab(entries_[static_cast<size_t>(i)]->device->OptionIndex(), true, true);
            return;
        }
    }
}

void DeviceManager::SelectNextTab() {
    // With no tab selected, the search starts at index 0 and picks the first present tab.
    int selected = -1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->tab->IsSelected()) selected = static_cast<int>(i);
    }
    for (size_t i = static_cast<size_t>(selected + 1); i < entries_.size(); ++i) {
        if (entries_[i]->tab->IsPresent()) {
            ShowTab(entries_[i]->device->OptionIndex(), true, true);
            return;
        }
    }
}

CQelvanorUSBDevice* DeviceManager::CurrentDevice() const {
    for (const auto& entry : entries_) {
        if (entry->tab->IsSelected() && entry->tab->IsPresent()) return entry->device.get();
    }
    return nullptr;
}

std::vector<CQelvanorUSBDevice*> DeviceManager::AllDevices() const {
    // Listed in tab order, including devices whose tab is hidden.
    std::vector<CQelvanorUSBDevice*> all;
    for (const auto& entry : entries_)
        all.push_back(entry->device.get());
    return all;
}

void DeviceManager::SetLightingControl(bool on) {
    // Headsets are left out.
    for (auto* list : {&mice_, &mousePads_, &keyboards_}) {
        for (CQelvanorUSBDevice* device : *list)
            device->SetLightingControl(on);
    }
}

void DeviceManager::SetWindowActive(bool active) {
    // Stored so that CreateDevice passes it to devices made later; becoming active wakes the frame
    // pumps.
    windowActive_ = active;
    for (const auto& entry : entries_)
        entry->device->SetWindowActive(active);
    if (active) WakeFramePumps();
}

void DeviceManager::SetWindowHidden(bool hidden) {
    // Stored for devices made later; showing the window again wakes the frame pumps.
    windowHidden_ = hidden;
    for (const auto& entry : entries_)
        entry->device->SetWindowHidden(hidden);
    if (!hidden) WakeFramePumps();
}

void DeviceManager::WakeFramePumps() {
    // A resting pump would show what changed while nobody looked only after a second.
    for (const auto& entry : entries_) {
        // Only devices with an open port get a pump started.
        if (entry->device->Port().IsOpen()) entry->tab->StartFramePump();
    }
}

}  // namespace omni
