/*
 * Exercises CQelvanorUSBDevice behaviour that device kinds share: binding panel controls to keys
 * and LEDs, composing and throttling light frames, choosing function-mode pages, stopping a stuck
 * light thread, and holding power status. A local CQelvanorMouseDevice builds the base from the
 * mouse product and its profile data. BaseFixture wires a manual clock, a manual message loop and
 * a SimBackend into the DeviceContext that every device takes. Panels are FakeControl trees the
 * test builds itself, frames are read back from the simulated mouse, and time moves only when a
 * test advances the clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "devices/CQelvanorKeyboardDevice.h"
#include "devices/DeviceFactory.h"
#include "sim/SimMouse.h"
#include "tests/devices/DeviceWorld.h"

namespace omni {
namespace {

using test::FakeControl;

// The mouse as its descriptor makes it.
class CQelvanorMouseDevice : public CQelvanorUSBDevice {
public:
    // Descriptor and profile data both come from the product at kOptionMouse, so they match.
    explicit CQelvanorMouseDevice(const DeviceContext& context)
        : CQelvanorUSBDevice(context, ProductAt(kOptionMouse),
                             ProductAt(kOptionMouse).makeProfileData()) {}
    // Threads are stopped here, in the derived destructor, before the base part of the object is
    // destroyed.
    ~CQelvanorMouseDevice() override { StopThreads(); }
};

struct BaseFixture : ::testing::Test {
    test::TempDir dir;
    ManualClock clock{10000};
    ManualMessageLoop loop{clock};
    SimBackend sim;
    DeviceContext context;

    // The context holds pointers to the fixture's own members, so it is valid only as long as the
    // fixture is. Every device in these tests is created after this constructor has filled it.
    BaseFixture() {
        context.backend = &sim;
        context.clock = &clock;
        context.loop = &loop;
    }
};

// The select panel is found by its class, SelectPanel: the next frame test names it "sel". Under
// it, key_N binds key N and user data light_N binds LED N, so one control can be both key 5 and
// LED 2. key_1 is a plain Button, so key 1 stays unbound.
TEST_F(BaseFixture, AttachPanelBindsKeysByNameAndLedsByUserData) {
    CQelvanorMouseDevice device(context);
    FakeControl panel("panel", "QelvanorMouseDevice");
    FakeControl* select = panel.AddChild("mouse_device_key_light", "SelectPanel");
    FakeControl* five = select->AddChild("key_5", "DeviceKeyButton");
    five->SetUserData("light_2");
    select->AddChild("key_40", "DeviceKeyButton")->SetUserData("light_40");  // beyond the counts
    select->AddChild("keyless", "DeviceKeyButton");
    select->AddChild("key_1", "Button");  // not a key button
    device.SetPanel(&panel);
    device.SetPanelName("XML\\DeviceXml\\mousedevice.xml");
    device.SetKeyCount(11);
    device.SetLedCount(15);
    device.AttachPanel();
    EXPECT_EQ(device.SelectPanel(), select);
    EXPECT_EQ(device.KeyButton(5), five);
    EXPECT_EQ(device.LedButton(2), five);
    EXPECT_EQ(device.KeyButton(1), nullptr);
    // A freshly bound LED button is lit white at full level.
    EXPECT_TRUE(five->lightOn_);
    EXPECT_EQ(five->lightColour_, 0xFFFFFFu);
    EXPECT_EQ(five->lightLevel_, 255);
}

// Without a panel name, AttachPanel resets the key and LED counts to zero, whatever they were set
// to before.
TEST_F(BaseFixture, APanelWithoutNameEmptiesEverything) {
    CQelvanorMouseDevice device(context);
    device.SetKeyCount(11);
    device.SetLedCount(15);
    device.AttachPanel();
    EXPECT_EQ(device.KeyCount(), 0u);
    EXPECT_EQ(device.LedCount(), 0u);
}

TEST_F(BaseFixture, AFrameIsComposedAtBrightnessAndStreamedOnlyOnTheCable) {
    CQelvanorMouseDevice device(context);
    FakeControl panel("panel", "QelvanorMouseDevice");
    FakeControl* select = panel.AddChild("sel", "SelectPanel");
    FakeControl* led0 = select->AddChild("key_0", "DeviceKeyButton");
    led0->SetUserData("light_0");
    device.SetPanel(&panel);
    device.SetPanelName("mouse");
    device.SetKeyCount(11);
    device.SetLedCount(15);
    device.AttachPanel();
    // The fourth value is the level; the frame scales each channel by level / 256.
    device.SetLedColour(0, {200, 100, 50, 128});
    device.SetLedColour(14, {255, 255, 255, 255});

    sim.Mouse().Plug(SimTransport::Cable);
    CommandPort& port = device.Port();
    ASSERT_TRUE(port.CableChannel().Open(sim.Mouse().ControlPath(SimTransport::Cable), true, true,
                                         true, false));
    port.SetOpen(true);
    port.SetTransport(Transport::Cable);
    device.SendLightFrame();
    const std::vector<uint8_t> frame = sim.Mouse().LastFrame();
    ASSERT_GE(frame.size(), 45u);
    EXPECT_EQ(frame[0], 100);  // 200 * 128 / 256
    EXPECT_EQ(frame[1], 50);
    EXPECT_EQ(frame[2], 25);
    // LED 14 starts at byte 42, which is 14 × 3: three bytes per LED, in LED order.
    EXPECT_EQ(frame[42], 254);  // 255 * 255 / 256
    // The panel button shows the unscaled colour (200, 100, 50 is 0xC86432) and keeps the level
    // apart.
    EXPECT_EQ(led0->lightColour_, 0xC86432u);
    EXPECT_EQ(led0->lightLevel_, 128);

    // A steady picture is not sent again until a second has passed; a change
    // goes out 5 ms after the last frame at the earliest, and is owed until then.
    EXPECT_EQ(sim.Mouse().FrameCount(), 1u);
    device.SendLightFrame();
    EXPECT_EQ(sim.Mouse().FrameCount(), 1u);
    // FramePendingMs takes the colour generation and gives the time until an owed frame may go
    // out. It is 0 here because the colours are unchanged.
    EXPECT_EQ(device.FramePendingMs(device.LedColours().Generation()), 0) << "nothing owed";
    clock.Advance(1000);
    device.SendLightFrame();
    EXPECT_EQ(sim.Mouse().FrameCount(), 2u);
    device.SetLedColour(1, {10, 20, 30, 255});
    device.SendLightFrame();
    EXPECT_EQ(sim.Mouse().FrameCount(), 2u);
    // The change comes at the same moment as the last frame, so the whole interval is still owed.
    EXPECT_EQ(device.FramePendingMs(device.LedColours().Generation()),
              CQelvanorUSBDevice::kStreamIntervalMs);
    clock.Advance(CQelvanorUSBDevice::kStreamIntervalMs);
    device.SendLightFrame();
    EXPECT_EQ(sim.Mouse().FrameCount(), 3u);

    device.SetLedColour(2, {1, 2, 3, 255});
    const uint64_t before = sim.Mouse().FrameCount();
    // A change is owed, yet switching to the receiver sends nothing.
    port.SetTransport(Transport::Receiver);
    device.SendLightFrame();
    EXPECT_EQ(sim.Mouse().FrameCount(), before) << "never streamed through a receiver";

    port.SetTransport(Transport::Cable);
    device.SetLightingControl(false);
    device.SendLightFrame();
    EXPECT_EQ(sim.Mouse().FrameCount(), before) << "nothing while the host gave up the lighting";
}

TEST_F(BaseFixture, FunctionModesSelectTheSwitchPages) {
    struct Case {
        int mode;
        int functionPage;
        int keyFunctionPage;
    };
    // Mode 4 on the keyboard shows page 3; modes that name one switch leave the other.
    const Case cases[] = {{2, 0, 1}, {7, 0, 2}, {3, 1, 2}, {5, 2, 2}, {4, 3, 2}, {1, 0, 0}};
    CQelvanorKeyboardDevice device(context);
    FakeControl panel("panel", "QelvanorKeyboardDevice");
    FakeControl* function = panel.AddChild("device_function_switch", "TabLayout");
    FakeControl* keyFunction = panel.AddChild("device_key_function_switch", "TabLayout");
    // Four pages per switch, so every page index the cases use, 0 to 3, exists.
    for (int i = 0; i < 4; ++i) {
        function->AddChild("p" + std::to_string(i));
        keyFunction->AddChild("p" + std::to_string(i));
    }
    device.SetPanel(&panel);
    for (const Case& c : cases) {
        device.SetFunctionMode(c.mode);
        EXPECT_EQ(function->GetCurSel(), c.functionPage) << "mode " << c.mode;
        EXPECT_EQ(keyFunction->GetCurSel(), c.keyFunctionPage) << "mode " << c.mode;
        // FunctionMode returns the mode as set, whichever pages it moved.
        EXPECT_EQ(device.FunctionMode(), c.mode);
    }
}

// A light pass that blocks well past the stop time-out once.
class StuckDevice : public CQelvanorMouseDevice {
public:
    using CQelvanorMouseDevice::CQelvanorMouseDevice;
    // Set inside the pass so the test knows the thread is blocked before it asks the thread to
    // stop.
    std::atomic<bool> entered{false};
    Event release;

protected:
    // Blocks on release with no limit. The test sets release 1200 ms after it starts the stop.
    int LightPass(uint32_t&, uint64_t) override {
        entered = true;
        release.Wait(-1);
        return 1;
    }
};

TEST_F(BaseFixture, ALightThreadThatMissesItsStopTimeOutIsReportedAndStillEndsCleanly) {
    StuckDevice device(context);
    device.Port().SetOpen(true);  // the thread only works while the port is open
    device.StartLightThread();
    while (!device.entered)
        std::this_thread::yield();
    // Capture begins once the thread is stuck, so it holds only what the stop logs.
    test::DebugCapture capture;
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        device.release.Set();
    });
    // Release comes 1200 ms after the stop began, past the stop time-out, so the stop reports
    // TimedOut. Joining the releaser guarantees release has been set before the checks below.
    EXPECT_EQ(device.StopLightThread(), WorkerThread::StopResult::TimedOut);
    releaser.join();
    // After the time-out and the release, the thread has still ended.
    EXPECT_FALSE(device.LightThreadRunning());
    EXPECT_TRUE(capture.Contains("线程退出：：对象处于非激发状态，超时\n"));
    EXPECT_TRUE(capture.Contains("MS灯光线程设定退出"));
}

// The pad from MakeDevice keeps its hold at -1 when asked for 0, while the mouse takes the 0.
TEST_F(BaseFixture, ThePowerHoldChangesOnlyWithAPowerIndicator) {
    auto pad = MakeDevice(kOptionMousePad, context);
    pad->SetPowerStatusHold(0);
    EXPECT_EQ(pad->PowerStatusHold(), -1);
    CQelvanorMouseDevice mouse(context);
    mouse.SetPowerStatusHold(0);
    EXPECT_EQ(mouse.PowerStatusHold(), 0);
}

}  // namespace
}  // namespace omni
