#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/CQelvanorKeyboardDevice.h"
#include "platform/ManualMessageLoop.h"
#include "profiles/DataFolders.h"
#include "sim/SimBackend.h"
#include "tests/support/FakeControl.h"
#include "tests/support/TestSupport.h"

namespace omni::test {

// The keyboard with the light thread's pass in reach of the test.
class KeyboardUnderTest : public CQelvanorKeyboardDevice {
public:
    using CQelvanorKeyboardDevice::CQelvanorKeyboardDevice;
    using CQelvanorKeyboardDevice::LightPass;
};

// One keyboard object on the simulated keyboard's cable, bound to a panel of
// fake controls (the picture's 126 keys and the settings page), with its data
// in a temporary folder. Nothing runs by itself: Connect() stops the light
// thread again, so tests drive passes and frames themselves.
class KeyboardFixture : public ::testing::Test {
protected:
    KeyboardFixture();
    ~KeyboardFixture() override;

    // Plugs the cable and opens the command port on it.
    void Plug();
    // Plug() and the connection as the tab's timer runs it.
    void Connect();
    // The parameter read's profile number as it reaches the loop (the worker
    // runs inline); -2 when nothing was reported.
    int ReadParameters();
    // Sets the live lighting through the profile, as the lighting page does.
    void SetLighting(uint8_t mode, uint8_t speed = 4, bool multiColour = true);

    SimKeyboard& Firmware() { return sim.Keyboard(); }
    FakeControl* Key(int position) { return panel.Child("key_" + std::to_string(position)); }
    FakeControl* Control(const std::string& name) { return panel.Child(name); }
    std::filesystem::path UserFolder() { return folders.GetModelDataFolder("keyboard"); }
    // Writes "macro.config" with `count` macros and a ".mac" file of
    // `eventsEach` key events for each.
    void WriteMacros(int count, int eventsEach);
    // Requests of one command received since the last ClearRequests().
    std::vector<SimRequest> Requests(uint8_t command) { return Firmware().Requests(command); }
    size_t BytesRequested(uint8_t command);

    TempDir dir;
    ManualClock clock{10000};
    ManualMessageLoop loop{clock};
    SimBackend sim;
    DataFolders folders;
    DeviceContext context;
    FakeControl panel{"", "QelvanorKeyboardDevice"};
    std::unique_ptr<KeyboardUnderTest> keyboard;
};

}  // namespace omni::test
