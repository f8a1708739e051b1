/*
 * Drives CMainWnd from outside through fakes. FakeWindow and ScriptedBoxes record what the logic
 * asks of the window and of message boxes. MainFixture wires a simulated device backend, a manual
 * clock and message loop, data folders in a temporary directory and a local message server into
 * MainServices, then builds and initialises the logic. Scan runs one discovery pass on the test
 * thread and then the loop's pending work, so device arrivals are handled before the next line.
 * ThreadedMainFixture and SilentKeyboardFixture move each device's commands onto worker threads to
 * check that a device that stops answering never blocks the window's replies.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <map>
#include <optional>

#include "device_link/DiscoveryThread.h"
#include "devices/CQelvanorKeyboardDevice.h"
#include "devices/DeviceFactory.h"
#include "devices/DeviceMessages.h"
#include "platform/ManualMessageLoop.h"
#include "platform/MsgBox.h"
#include "platform/ipc/LocalMessageServer.h"
#include "profiles/DataFolders.h"
#include "profiles/JsonFile.h"
#include "shell/AppMessages.h"
#include "shell/CMainWnd.h"
#include "sim/SimBackend.h"
#include "tests/support/FakeDeviceSkin.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using test::FakeControl;

// The real window as the logic drives it, recorded.
struct FakeWindow : MainWindowHost {
    // Plain state that the overrides below change; tests set tray to false to take the logic down
    // its no-tray path.
    bool visible = true, minimized = false, tray = true;
    int screenWidth = 1366, screenHeight = 768;
    // Counts each recorded call by name; reading a count with operator[] inserts a zero entry, so
    // the empty() check at the end holds only while nothing has been read first.
    std::map<std::string, int> calls;
    int dpi = 0;
    // Only the program argument is kept; the other two strings are ignored.
    std::vector<std::string> programsRun;

    bool IsVisible() const override { return visible; }
    bool IsMinimized() const override { return minimized; }
    // The comma operator sets the state and then counts the call, in that order.
    void Show() override { visible = true, ++calls["Show"]; }
    void Hide() override { visible = false, ++calls["Hide"]; }
    // Bringing to front also clears minimized, as a real restore would.
    void BringToFront() override { visible = true, minimized = false, ++calls["BringToFront"]; }
    void Minimize() override { minimized = true, ++calls["Minimize"]; }
    void Maximize() override { ++calls["Maximize"]; }
    void Restore() override { minimized = false, ++calls["Restore"]; }
    void Repaint() override {}
    bool HasTray() const override { return tray; }
    void ShowTrayMenu() override { ++calls["ShowTrayMenu"]; }
    void CloseChildWindows() override { ++calls["CloseChildWindows"]; }
    bool IsSettingsOpen() const override { return false; }
    void OpenSettings(bool) override { ++calls["OpenSettings"]; }
    void OpenAbout() override { ++calls["OpenAbout"]; }
    void ForwardToSettings(uint32_t, uintptr_t, intptr_t) override {}
    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
    void ApplyDpi(int value) override { dpi = value; }
    void Quit() override { ++calls["Quit"]; }
    // Always reports that the program started.
    bool RunProgram(const std::string& program, const std::string&, const std::string&) override {
        programsRun.push_back(program);
        return true;
    }
};

// Every box returns the scripted answer, and its title and text are kept joined by a slash, for
// example "tips_text/message_text_26".
struct ScriptedBoxes : MsgBoxHost {
    int answer = 0;
    std::vector<std::string> shown;
    int MsgBox(const std::string& title, const std::string& text, int, bool, int) override {
        shown.push_back(title + "/" + text);
        return answer;
    }
};

// Member order matters: dir comes before folders and clock comes before loop, because each is
// built from the one before it.
struct MainFixture : ::testing::Test {
    test::TempDir dir;
    ManualClock clock{50000};
    ManualMessageLoop loop{clock};
    SimBackend sim;
    // Source data is read from OMNI_SOURCE_DATA_DIR, while writable data and temporary files go
    // under the per-test directory.
    DataFolders folders{OMNI_SOURCE_DATA_DIR, dir / "data", dir / "tmp"};
    MessageRegistry registry;
    test::FakeBuilder builder;
    FakeControl root{"root", "VerticalLayout"};
    FakeWindow window;
    ScriptedBoxes boxes;
    LocalMessageServer server;
    // Built in SetUp once every service it points at exists, and reset in TearDown while they
    // still exist.
    std::unique_ptr<CMainWnd> logic;
    // Read in SetUp, so a derived fixture's constructor can change it first.
    DeviceWorker::Mode deviceWork = DeviceWorker::Mode::Inline;

    void SetUp() override {
        test::AddMainWindowControls(root);
        RegisterStartupMessages(registry);
        MainServices services;
        services.device.backend = &sim;
        services.device.clock = &clock;
        services.device.loop = &loop;
        services.device.folders = &folders;
        services.device.msgBox = &boxes;
        services.device.deviceWork = deviceWork;
        services.registry = &registry;
        services.builder = &builder;
        services.ipc = &server;
        services.factory = MakeDevice;
        // Messages are posted to the loop rather than handled on the server's thread, so they run
        // only when the test runs the loop. The lambda reads logic when it runs, after it has been
        // set below. If Listen fails, the assertion returns from SetUp early and logic stays null.
        ASSERT_TRUE(server.Listen(dir / "omni.sock", [this](int peer, const IpcMessage& m) {
            loop.Post([this, peer, m] { logic->OnIpcMessage(peer, m); });
        }));
        // The logic is built over the fake window and the root control tree, and only then
        // initialised.
        logic = std::make_unique<CMainWnd>(services, window, &root);
        logic->InitWindow();
    }
    void TearDown() override { logic.reset(); }

    // The devices as discovery would bring them, pass by pass, on this thread.
    void Scan() {
        // Never signalled, so the pass runs to its end.
        Event stop(Event::Kind::ManualReset);
        // Discovery calls HandleMessage directly, on this thread.
        DiscoveryThread discovery(
            sim, logic->Slots(), loop,
            [this](uint32_t m, uintptr_t w, intptr_t l) { logic->HandleMessage(m, w, l); },
            logic->InstanceMessage());
        discovery.RunPass(stop);
        // Runs whatever the pass posted to the loop.
        loop.RunPending();
    }
    void Send(const std::string& name, uint64_t w, int64_t l) {
        // Calls the handler directly as peer 0, without the socket or the loop.
        logic->OnIpcMessage(0, {IpcMessage::Kind::Message, name, w, l, 0, {}});
    }
    // The first mouse pad; at() throws if none has arrived.
    CQelvanorUSBDevice* Pad() { return logic->Devices().MousePads().at(0); }
};

TEST_F(MainFixture, AGameEventShowsItsModeAndReturnsToTheRememberedOneFiveSecondsLater) {
    sim.MousePad().Plug(SimTransport::Cable);
    Scan();
    // The loop's time advances only here, which fires the timers that are due.
    loop.AdvanceBy(500);  // the tab's connect timer loads the profile
    LightInfo start = Pad()->LightParameters();
    start.SelectItem = 2;
    Pad()->SetLightParameters(start);
    ASSERT_EQ(logic->Devices().CurrentDevice(), Pad());

    // 0x105 has low byte 5, so the mode becomes 5 and the previous mode 2 is kept in OldLedmode.
    Send("Game_Start", 0, 0x105);  // the low byte is the mode
    EXPECT_EQ(Pad()->LightParameters().SelectItem, 5);
    EXPECT_EQ(Pad()->LightParameters().OldLedmode, 2);
    // 4999 ms in, the mode is still 5; one more millisecond reaches 5000 and restores 2.
    loop.AdvanceBy(4999);
    EXPECT_EQ(Pad()->LightParameters().SelectItem, 5);
    loop.AdvanceBy(1);
    EXPECT_EQ(Pad()->LightParameters().SelectItem, 2);
    // The mode survives in the profile file, as every lighting change does.
    const Json::Value stored = ReadJsonFile(Pad()->ProfileData().GetProfilePath());
    EXPECT_EQ(stored["Device"][0]["LightInfo"]["SelectItem"].asInt(), 2);
}

// Traced case {0, 25, 1, 7}: wParam 0 with mode 25 stores 1 and switches to 7, while {3, 3, 9, 3}
// leaves both values as they were.
TEST_F(MainFixture, GameEventsRememberOnlyWithWParamZeroAndNeverModeZero) {
    sim.MousePad().Plug(SimTransport::Cable);
    Scan();
    loop.AdvanceBy(500);
    struct Case {
        uint64_t wParam;
        uint8_t before;
        uint8_t remembered;
        uint8_t after;
    };
    // wParam 0 remembers (0 and modes above 20 as 1); 1 and 2 remember nothing;
    // anything else changes nothing at all.
    const Case cases[] = {{0, 0, 1, 7}, {0, 25, 1, 7}, {1, 3, 9, 7}, {2, 3, 9, 7}, {3, 3, 9, 3}};
    for (const Case& c : cases) {
        LightInfo info = Pad()->LightParameters();
        info.SelectItem = c.before;
        // Reset to 9 each round, so a case that remembers nothing still reads 9 afterwards.
        info.OldLedmode = 9;
        Pad()->SetLightParameters(info);
        Send("Game_End", c.wParam, 7);
        EXPECT_EQ(Pad()->LightParameters().SelectItem, c.after) << "wParam " << c.wParam;
        EXPECT_EQ(Pad()->LightParameters().OldLedmode, c.remembered) << "wParam " << c.wParam;
        // The game timer is armed after every case, including wParam 3.
        EXPECT_TRUE(loop.HasTimer(logic.get(), CMainWnd::kTimerGame));
    }
}

TEST_F(MainFixture, WhileAsleepArrivalsAndMessagesAreIgnoredAndWakingRestoresLightControl) {
    // lParam 0 turns lighting control off before suspending.
    Send(kMsgLightStateCommand, 1, 0);  // another program took the lighting
    logic->OnSuspend();
    sim.MousePad().Plug(SimTransport::Cable);
    Scan();
    EXPECT_TRUE(logic->Devices().MousePads().empty()) << "the arrival was not handled";
    // The macro message is looked up by its registered name; while asleep the handler returns
    // false.
    EXPECT_FALSE(logic->HandleMessage(*registry.Find("WM_HOOK_KEY_KBMACRO_MSG"), 0, 0));
    for (CQelvanorUSBDevice* device : logic->Devices().AllDevices()) {
        EXPECT_FALSE(device->LightingControl());
    }
    logic->OnResume();
    for (CQelvanorUSBDevice* device : logic->Devices().AllDevices()) {
        EXPECT_FALSE(device->LightingControl()) << "the saved state (off) comes back";
    }
    // Only a new command with wParam 1 and lParam 1 turns control back on.
    Send(kMsgLightStateCommand, 1, 1);
    for (CQelvanorUSBDevice* device : logic->Devices().AllDevices()) {
        EXPECT_TRUE(device->LightingControl());
    }
}

TEST_F(MainFixture, TheLightStateCommandShowsItsTextAndAClickAnnouncesTheChangeToPeers) {
    Send(kMsgLightStateCommand, 1, 0);
    EXPECT_EQ(root.Child("control_light_status")->GetTextKey(), "control_light_off_text");
    // wParam 2 is ignored, so the text stays off.
    Send(kMsgLightStateCommand, 2, 1);  // wParam must be 1
    EXPECT_EQ(root.Child("control_light_status")->GetTextKey(), "control_light_off_text");

    LocalMessageClient peer;
    ASSERT_TRUE(peer.Connect(dir / "omni.sock"));
    // Waits for the server to accept the peer; without this wait the announcement could go out
    // before the peer is counted and be missed.
    while (server.PeerCount() == 0)
        std::this_thread::yield();
    TNotifyUI click{NotifyType::Click, root.Child("control_light_status")};
    // A click toggles the state from off to on, changes the text and sends an announcement to the
    // peers.
    logic->Notify(click);
    EXPECT_EQ(root.Child("control_light_status")->GetTextKey(), "control_light_on_text");
    auto announced = peer.Receive(1000);
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->name, kMsgLightStateAnnounce);
    EXPECT_EQ(announced->wParam, 1u);
    EXPECT_EQ(announced->lParam, 1);
}

// Hello gives the peer the name "WorkTool"; the query is then answered with a fixed-size report.
TEST_F(MainFixture, TheWorkToolGetsItsReport) {
    LocalMessageClient tool;
    ASSERT_TRUE(tool.Connect(dir / "omni.sock"));
    tool.Send({IpcMessage::Kind::Hello, "WorkTool", 0, 0, 0, {}});
    tool.Send({IpcMessage::Kind::Message, kMsgWorkToolQuery, 0, 0, 0, {}});
    // Runs the loop until the hello is handled and the peer has its name.
    ASSERT_TRUE(loop.RunUntil([&] { return server.PeerNamed("WorkTool").has_value(); }));
    // The predicate is never true, so this runs the loop for its 100 ms limit, time enough for the
    // query to be handled.
    loop.RunUntil([] { return false; }, 100);
    auto report = tool.Receive(1000);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->dataKind, 5u);
    ASSERT_EQ(report->data.size(), 1024u);
    // Only the first 17 32-bit words of the 1024-byte payload are compared with the expected
    // words.
    int32_t words[17];
    std::memcpy(words, report->data.data(), sizeof words);
    const int32_t expected[17] = {2,      3, 0,      2,      4, 0x320F, 0x221C, 2, 0x320F,
                                  0x505E, 1, 0x320F, 0x1004, 3, 0x0C76, 0x1630, 7};
    EXPECT_TRUE(std::equal(std::begin(words), std::end(words), std::begin(expected)));
}

// As the program runs them: each device's commands on a worker of its own.
struct ThreadedMainFixture : MainFixture {
    // gtest builds the fixture before calling SetUp, so the thread mode is in place when the
    // services are filled.
    ThreadedMainFixture() { deviceWork = DeviceWorker::Mode::Thread; }
};

// A keyboard on its receiver stops answering: the game event's writes wait out
// their time-outs on the keyboard's worker while the window answers the work
// tool at once.
TEST_F(ThreadedMainFixture, ASilentKeyboardNeverHoldsTheWindow) {
    sim.Keyboard().Plug(SimTransport::Receiver);
    Scan();
    CQelvanorUSBDevice* keyboard = logic->Devices().Keyboards().at(0);
    loop.AdvanceBy(500);  // the connect timer asks the receiver on the worker
    ASSERT_TRUE(loop.RunUntil([&] { return logic->Devices().CurrentDevice() == keyboard; }));
    // Waits until the connection's work has finished before the fault is set, so connecting
    // succeeds.
    ASSERT_TRUE(loop.RunUntil([&] { return keyboard->Worker().Idle(); }));

    sim.Keyboard().SetFault(SimFault::NoAnswer());
    // The mode changes on the window's side at once, while the writes to the device wait on its
    // worker.
    Send("Game_Start", 0, 5);
    EXPECT_EQ(keyboard->LightParameters().SelectItem, 5);
    EXPECT_FALSE(keyboard->Worker().Idle()) << "the parameters wait on the worker";

    LocalMessageClient tool;
    ASSERT_TRUE(tool.Connect(dir / "omni.sock"));
    tool.Send({IpcMessage::Kind::Hello, "WorkTool", 0, 0, 0, {}});
    tool.Send({IpcMessage::Kind::Message, kMsgWorkToolQuery, 0, 0, 0, {}});
    std::optional<IpcMessage> report;
    // Receive(0) only polls; each RunUntil round also runs the loop, which handles the query.
    ASSERT_TRUE(loop.RunUntil([&] { return (report = tool.Receive(0)).has_value(); }));
    EXPECT_EQ(report->dataKind, 5u);
    EXPECT_FALSE(keyboard->Worker().Idle()) << "answered while the keyboard still times out";

    // Unplugged, the keyboard's queued work is dropped and the worker ends.
    sim.Keyboard().Unplug(SimTransport::Receiver);
    Scan();
    // Up to 20000 ms is allowed for the worker to drop its work after the unplug.
    EXPECT_TRUE(loop.RunUntil([&] { return keyboard->Worker().Idle(); }, 20000));
}

// A keyboard on its cable that falls silent: what it was asked waits on its
// worker while the window answers the work tool, and the unplug ends the wait.
struct SilentKeyboardFixture : ThreadedMainFixture {
    // Null if the first keyboard is not a CQelvanorKeyboardDevice.
    CQelvanorKeyboardDevice* Keyboard() {
        return dynamic_cast<CQelvanorKeyboardDevice*>(logic->Devices().Keyboards().at(0));
    }
    // Plugs the cable and waits until the connection's last step ran.
    void ConnectOnCable() {
        sim.Keyboard().Plug(SimTransport::Cable);
        Scan();
        loop.AdvanceBy(500);  // the connect timer starts the connection
        // Each step follows the one before through the loop, to the end.
        ASSERT_TRUE(loop.RunUntil([&] { return Keyboard()->LightThreadRunning(); }));
        ASSERT_TRUE(loop.RunUntil([&] { return Keyboard()->Worker().Idle(); }));
        // A count of 126 keys shows the tables were read before any fault is set.
        ASSERT_EQ(Keyboard()->DeviceKeyCount(), 126u);
    }
    void ExpectTheWindowFree() {
        LocalMessageClient tool;
        ASSERT_TRUE(tool.Connect(dir / "omni.sock"));
        tool.Send({IpcMessage::Kind::Hello, "WorkTool", 0, 0, 0, {}});
        tool.Send({IpcMessage::Kind::Message, kMsgWorkToolQuery, 0, 0, 0, {}});
        // The query is run as soon as it arrives; the report comes back at once.
        std::optional<IpcMessage> report;
        // At most 200 rounds of a 10 ms wait, about two seconds, each one running the loop first.
        for (int tries = 0; tries < 200 && !report; ++tries) {
            loop.RunPending();
            report = tool.Receive(10);
        }
        ASSERT_TRUE(report);
        EXPECT_EQ(report->dataKind, 5u);
        EXPECT_FALSE(Keyboard()->Worker().Idle()) << "answered while the keyboard still times out";
    }
    void UnplugAndExpectTheWaitToEnd() {
        sim.Keyboard().Unplug(SimTransport::Cable);
        Scan();
        // Same 20000 ms bound as the receiver case.
        EXPECT_TRUE(loop.RunUntil([&] { return Keyboard()->Worker().Idle(); }, 20000));
    }
};

// A mouse lost while its connection's reads wait on its worker: the dropped
// connection goes no further than the keyboard's does.
TEST_F(ThreadedMainFixture, AMouseWhoseConnectionWasDroppedStartsNothing) {
    sim.Mouse().Plug(SimTransport::Cable);
    Scan();
    loop.AdvanceBy(500);
    ASSERT_EQ(logic->Devices().Mice().size(), 1u);
    CQelvanorUSBDevice* mouse = logic->Devices().Mice()[0];
    ASSERT_TRUE(loop.RunUntil([&] { return mouse->LightThreadRunning(); }));
    // Stopped here, so the check at the end shows only what the dropped connection starts.
    mouse->StopLightThread();

    std::promise<void> release;
    // The shared future is copyable into the task, which blocks the worker until release is set.
    mouse->Worker().Run([held = release.get_future().share()] {
        held.wait();
        return int{kResultOk};
    });
    mouse->OnConnected();  // its reads queue behind the held worker
    // Drop runs while the reads are still queued behind the held task.
    mouse->Worker().Drop();  // as losing the mouse does
    release.set_value();
    ASSERT_TRUE(loop.RunUntil([&] { return mouse->Worker().Idle(); }));
    // Runs anything the worker posted back after it went idle.
    loop.RunPending();
    EXPECT_FALSE(mouse->LightThreadRunning());
}

TEST_F(SilentKeyboardFixture, WhileItConnects) {
    sim.Keyboard().Plug(SimTransport::Cable);
    // The fault is set before discovery, so the table reads never get an answer.
    sim.Keyboard().SetFault(SimFault::NoAnswer());
    Scan();
    loop.AdvanceBy(500);
    ASSERT_EQ(logic->Devices().CurrentDevice(), Keyboard());
    EXPECT_FALSE(Keyboard()->Worker().Idle()) << "the tables are read on the worker";
    ExpectTheWindowFree();
    UnplugAndExpectTheWaitToEnd();
    EXPECT_EQ(Keyboard()->DeviceKeyCount(), 0u) << "nothing was read";
}

TEST_F(SilentKeyboardFixture, WhileItsCustomColourPageIsRead) {
    ConnectOnCable();
    sim.Keyboard().SetFault(SimFault::NoAnswer());
    // The read is queued on the worker rather than done at once.
    EXPECT_EQ(Keyboard()->ReadCustomPage(), kResultQueued);
    ExpectTheWindowFree();
    UnplugAndExpectTheWaitToEnd();
}

TEST_F(SilentKeyboardFixture, WorkQueuedBehindItGoesWithTheKeyboardAndSaysSo) {
    ConnectOnCable();
    Keyboard()->StopLightThread();
    const LightInfo before = Keyboard()->LightParameters();
    sim.Keyboard().SetFault(SimFault::NoAnswer());
    Keyboard()->ReadCustomPage();  // holds the worker
    Keyboard()->OnConnected();
    int parameters = 0;
    // The callback receives kResultDropped when Drop discards the queued read, before the unplug.
    Keyboard()->ReadDeviceParameters([&](int profile) { parameters = profile; });

    Keyboard()->Worker().Drop();  // as losing the keyboard does
    EXPECT_EQ(parameters, kResultDropped);
    UnplugAndExpectTheWaitToEnd();
    EXPECT_FALSE(Keyboard()->LightThreadRunning()) << "the dropped connection went no further";
    // The dropped work changed none of the lighting parameters.
    EXPECT_EQ(Keyboard()->LightParameters(), before);
}

TEST_F(MainFixture, TheFirstScanBringsTheWindowUpWithTheNoticeWhenNothingIsAttached) {
    // The instance message brings the window up once and, with nothing attached, shows the
    // no-device notice.
    Send(kMsgInstance, 0, 0);
    EXPECT_EQ(window.calls["BringToFront"], 1);
    EXPECT_TRUE(root.Child("No_device_Link")->IsVisible());
    for (CQelvanorUSBDevice* device : logic->Devices().Keyboards()) {
        EXPECT_EQ(device->PowerStatusHold(), 0) << "power reads may start";
    }
}

TEST_F(MainFixture, CloseHidesToTheTrayOrMinimisesWithoutOneAndExitQuits) {
    // The close button is added under the name the logic answers to.
    TNotifyUI close{NotifyType::Click, root.AddChild("closebtn", "Button")};
    logic->Notify(close);
    EXPECT_FALSE(window.visible);
    window.visible = true;
    window.tray = false;
    logic->Notify(close);
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.minimized) << "never lost: minimised instead of hidden";
    EXPECT_EQ(window.calls["Quit"], 0);
    // Only "exit" quits; "about_menu" opens the about window.
    logic->OnMenuCommand({"exit", "", "", false});
    EXPECT_EQ(window.calls["Quit"], 1);
    logic->OnMenuCommand({"about_menu", "", "", false});
    EXPECT_EQ(window.calls["OpenAbout"], 1);
}

TEST_F(MainFixture, TheTrayToggleAndItsMenuTimer) {
    // A left click toggles visibility each time.
    logic->OnTrayClick(false);
    EXPECT_FALSE(window.visible);
    logic->OnTrayClick(false);
    EXPECT_TRUE(window.visible);
    // A right click arms a timer, so the menu appears only once 10 ms have passed.
    logic->OnTrayClick(true);
    EXPECT_EQ(window.calls["ShowTrayMenu"], 0);
    loop.AdvanceBy(10);
    EXPECT_EQ(window.calls["ShowTrayMenu"], 1);
}

TEST_F(MainFixture, TheDpiRuleFollowsTheScreen) {
    struct Case {
        int width, height, dpi;
    };
    // 1920x1080 gives 144; 1366x768 and 1501x960 both give 96.
    for (const Case& c : {Case{1920, 1080, 144}, Case{1366, 768, 96}, Case{1501, 960, 96}}) {
        window.screenWidth = c.width;
        window.screenHeight = c.height;
        logic->OnDisplayChanged();
        EXPECT_EQ(window.dpi, c.dpi) << c.width << "x" << c.height;
        EXPECT_EQ(logic->WindowDpi(), c.dpi);
    }
}

TEST_F(MainFixture, AnOldFirmwareClosesTheGateAndTheAnswerDecides) {
    // Version 300 passes the gate; 260 closes it.
    logic->HandleMessage(WM_FIRMWARE_VERSION, 0, 300);
    EXPECT_TRUE(logic->FirmwareGatePassed());
    // Answer 1 runs one program and shows the no-device notice.
    boxes.answer = 1;
    logic->HandleMessage(WM_FIRMWARE_VERSION, 0, 260);
    EXPECT_FALSE(logic->FirmwareGatePassed());
    EXPECT_EQ(boxes.shown.back(), "tips_text/message_text_26");
    EXPECT_EQ(window.programsRun.size(), 1u);
    EXPECT_TRUE(root.Child("No_device_Link")->IsVisible());
    // With answer 0, a closed gate (here version 1) quits.
    boxes.answer = 0;
    logic->HandleMessage(WM_FIRMWARE_VERSION, 0, 1);
    EXPECT_EQ(window.calls["Quit"], 1);
}

TEST_F(MainFixture, UnknownNamesAndCopyDataKindsAreIgnored) {
    Send("Not_A_Message", 1, 2);
    // A CopyData message of kind 9, and one of kind 1 with no data, are both ignored.
    logic->OnIpcMessage(0, {IpcMessage::Kind::CopyData, "", 0, 0, 9, {1, 2, 3}});
    logic->OnIpcMessage(0, {IpcMessage::Kind::CopyData, "", 0, 0, 1, {}});
    // Nothing here reads a count first, so any call on the window would show.
    EXPECT_TRUE(window.calls.empty());
}

}  // namespace
}  // namespace omni
