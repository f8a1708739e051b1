#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/CQelvanorMouseDevice.h"
#include "platform/ManualMessageLoop.h"
#include "profiles/DataFolders.h"
#include "sim/SimBackend.h"
#include "sim/SimMouse.h"
#include "tests/support/FakeControl.h"
#include "tests/support/FakeKeySetPage.h"
#include "tests/support/TestSupport.h"

namespace omni::test {

// The mouse with the light thread's pass in reach of the test.
class MouseUnderTest : public CQelvanorMouseDevice {
public:
    using CQelvanorMouseDevice::CQelvanorMouseDevice;
    using CQelvanorMouseDevice::LightPass;
};

// One mouse object on the simulated mouse's cable, bound to a panel of fake
// controls (picture, tabs, DPI and pointer pages), with its data in a
// temporary folder. Connect() stops the light thread again, so tests drive
// steps themselves.
class MouseFixture : public ::testing::Test {
protected:
    MouseFixture();
    ~MouseFixture() override;

    void Plug();
    void Connect();
    // Changes the profile's buttons as the key assignment page would.
    void Assign(size_t button, uint8_t type, uint8_t v1, uint8_t v2);
    void SetStages(const std::vector<DpiStage>& stages, int active = 0);
    void SetLighting(uint8_t mode, bool multiColour = true);
    // "macro.config" with `count` macros, macro m holding 2 x (m + 1) events
    // (or `eventsEach` x 2 when given).
    void WriteMacros(int count, int eventsEach = -1);
    // Sends a notification of a control to the device's pages.
    bool Notify(NotifyType type, const std::string& control);
    FakeControl* Control(const std::string& name) { return panel.Child(name); }

    SimMouse& Firmware() { return sim.Mouse(); }
    std::vector<SimRequest> Requests(uint8_t command) { return Firmware().Requests(command); }
    std::filesystem::path UserFolder() { return folders.GetModelDataFolder("mouse"); }

    TempDir dir;
    ManualClock clock{10000};
    ManualMessageLoop loop{clock};
    SimBackend sim;
    DataFolders folders;
    DeviceContext context;
    FakeControl panel{"", "QelvanorMouseDevice"};
    std::unique_ptr<MouseUnderTest> mouse;
};

}  // namespace omni::test
