#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "device_link/DeviceRecord.h"
#include "device_link/DiscoveryThread.h"
#include "devices/DeviceFactory.h"
#include "devices/DeviceManager.h"
#include "platform/ManualMessageLoop.h"
#include "profiles/DataFolders.h"
#include "sim/SimBackend.h"
#include "tests/support/FakeControl.h"
#include "tests/support/FakeDeviceSkin.h"
#include "tests/support/TestSupport.h"

namespace omni::test {

// Everything the device manager runs in: the simulator, a hand-driven loop
// over a virtual clock, the main window's controls as fakes, and discovery
// driven pass by pass.
struct DeviceWorld : DeviceManagerHost {
    DeviceWorld();
    ~DeviceWorld() override;

    // One discovery pass on the test thread (arrivals and losses are handled
    // inline, as the real thread's Send would have them handled).
    void Scan();
    void Advance(int ms) { loop.AdvanceBy(ms); }
    CQelvanorUSBDevice* Mouse() { return manager->Mice().empty() ? nullptr : manager->Mice()[0]; }
    CQelvanorUSBDevice* Keyboard() {
        return manager->Keyboards().empty() ? nullptr : manager->Keyboards()[0];
    }
    CDeviceOptionUI* TabOf(CQelvanorUSBDevice* device) { return manager->TabOfDevice(device); }
    bool Visible(CQelvanorUSBDevice* device) {
        CDeviceOptionUI* tab = device ? TabOf(device) : nullptr;
        return tab && tab->IsPresent();
    }

    // DeviceManagerHost.
    void BringToFront() override { ++broughtToFront; }
    void CloseChildWindows() override {}
    void StopMacroRecordingHook() override {}
    void ShowOpenFailure(int option, HidOpenError error) override {
        openFailures.emplace_back(option, error);
    }

    TempDir dir;
    ManualClock clock{10000};
    ManualMessageLoop loop{clock};
    SimBackend sim;
    DataFolders folders;
    DeviceRecordList slots;
    FakeBuilder builder;
    FakeControl root{"root", "VerticalLayout"};
    DeviceContext context;
    std::unique_ptr<DeviceManager> manager;
    std::unique_ptr<DiscoveryThread> discovery;
    Event discoveryStop{Event::Kind::ManualReset};
    std::vector<std::tuple<uint32_t, uintptr_t, intptr_t>> messages;
    int broughtToFront = 0;
    std::vector<std::pair<int, HidOpenError>> openFailures;
};

}  // namespace omni::test
