/*
 * Drives the device manager end to end through DeviceWorld: a simulated machine, a scan that
 * delivers arrivals and losses, a manual message loop with timers, and a root of named UI
 * controls. Each test plugs, unplugs or restricts simulated products, then calls Scan so the
 * manager sees the change. It advances the loop's clock so connect, power and frame-pump timers
 * fire, then checks what the window shows, which ports and channels are open, and what was logged
 * or reported to the user. Device objects outlive a loss, so tests compare pointers to show that a
 * returning device reuses its object, and they reach tabs through TabOf.
 */
#include <gtest/gtest.h>

#include <thread>

#include "devices/CDeviceOptionUI.h"
#include "devices/CQelvanorKeyboardDevice.h"
#include "devices/DeviceMessages.h"
#include "profiles/JsonFile.h"
#include "sim/SimKeyboard.h"
#include "sim/SimMouse.h"
#include "sim/SimMousePad.h"
#include "tests/devices/DeviceWorld.h"

namespace omni {
namespace {

using test::DeviceWorld;
using Failure = std::pair<int, HidOpenError>;  // what the user is shown

// Mouse and keyboard objects exist with nothing plugged, while pads and headsets appear only on
// arrival. Both tabs stay hidden, no device is current and the no-device notice shows.
TEST(DeviceManager, WithNothingAttachedMouseAndKeyboardExistWithHiddenTabs) {
    DeviceWorld world;
    world.Scan();
    ASSERT_NE(world.Mouse(), nullptr);
    ASSERT_NE(world.Keyboard(), nullptr);
    EXPECT_TRUE(world.manager->MousePads().empty());
    EXPECT_TRUE(world.manager->Headsets().empty());
    EXPECT_FALSE(world.Visible(world.Mouse()));
    EXPECT_FALSE(world.Visible(world.Keyboard()));
    EXPECT_EQ(world.manager->CurrentDevice(), nullptr);
    EXPECT_TRUE(world.root.Child("No_device_Link")->IsVisible());
    // Tabs are in the row in creation order: mouse, then keyboard.
    UiControl* row = world.root.Child("device_select_layout");
    ASSERT_EQ(row->GetCount(), 2);
    EXPECT_EQ(world.TabOf(world.Mouse())->Root(), row->GetItemAt(0));
}

// A device's power page and tab are built into the window before its panel:
// a panel that cannot be built takes them out again.
TEST(DeviceManager, ADeviceWhosePanelCannotBeBuiltLeavesNothingInTheWindow) {
    DeviceWorld world;
    world.Scan();
    // The mouse's and the keyboard's, after the window's own empty pages.
    const struct {
        const char* name;
        int items;
    } containers[] = {
        {"device_select_layout", 2}, {"device_switch", 3}, {"device_power_switch", 3}};
    for (const auto& c : containers)
        ASSERT_EQ(world.root.Child(c.name)->GetCount(), c.items);

    // Marking the pad's panel path as broken makes its build fail. The pad never joins MousePads,
    // and its power page and tab are taken out again.
    world.builder.broken.insert("XML\\DeviceXml\\mousepaddevice.xml");
    world.sim.MousePad().Plug(SimTransport::Cable);
    world.Scan();
    EXPECT_TRUE(world.manager->MousePads().empty());
    for (const auto& c : containers)
        EXPECT_EQ(world.root.Child(c.name)->GetCount(), c.items) << c.name;
}

// A mouse on its receiver alone opens the port on the receiver channel but keeps its tab hidden
// until the connect timer confirms the link.
TEST(DeviceManager, AReceiverMouseAloneConnectsOnItsReceiverAndShowsWhenTheLinkIsUp) {
    DeviceWorld world;
    world.sim.Mouse().Plug(SimTransport::Receiver);
    world.Scan();
    CQelvanorUSBDevice* mouse = world.Mouse();
    CommandPort& port = mouse->Port();
    ASSERT_TRUE(port.IsOpen());
    EXPECT_TRUE(port.OnReceiver());
    // A receiver connection carries 24-byte payloads; the cable carries 56, as the next test
    // shows.
    EXPECT_EQ(port.MaxPayload(), 24);
    EXPECT_TRUE(port.ReceiverChannel().IsOpen());
    EXPECT_FALSE(world.Visible(mouse)) << "hidden until the connect timer finds the link";
    // The connect timer fires at 500 ms: after 499 ms the tab is still hidden, and one more ms
    // shows it.
    world.Advance(499);
    EXPECT_FALSE(world.Visible(mouse));
    world.Advance(1);
    EXPECT_TRUE(world.Visible(mouse));
    EXPECT_EQ(world.manager->CurrentDevice(), mouse);
    EXPECT_FALSE(world.root.Child("No_device_Link")->IsVisible());
    // The pump ticks every 50 ms here; the message gives the reason, that nothing is streamed
    // through the receiver.
    EXPECT_EQ(world.loop.TimerPeriod(world.TabOf(mouse), CDeviceOptionUI::kFramePump), 50)
        << "nothing is streamed through the receiver";
}

TEST(DeviceManager, PluggingTheCableMovesTheSameMouseToItAndUnpluggingMovesItBack) {
    DeviceWorld world;
    world.sim.Mouse().Plug(SimTransport::Receiver);
    world.Scan();
    world.Advance(500);
    CQelvanorUSBDevice* mouse = world.Mouse();

    // The cable arrival goes to the existing mouse object, so Mice still holds one. The port moves
    // to the cable with 56-byte payloads.
    world.sim.Mouse().Plug(SimTransport::Cable);
    world.Scan();
    EXPECT_EQ(world.Mouse(), mouse);
    EXPECT_EQ(world.manager->Mice().size(), 1u);
    EXPECT_FALSE(mouse->Port().OnReceiver());
    EXPECT_EQ(mouse->Port().MaxPayload(), 56);
    EXPECT_TRUE(mouse->Port().CableChannel().IsOpen());
    EXPECT_TRUE(world.Visible(mouse));

    world.sim.Mouse().Unplug(SimTransport::Cable);
    world.Scan();
    // Losing the cable moves the still-open port back to the receiver, at 24 bytes.
    EXPECT_TRUE(mouse->Port().IsOpen());
    EXPECT_TRUE(mouse->Port().OnReceiver());
    EXPECT_EQ(mouse->Port().MaxPayload(), 24);
}

TEST(DeviceManager, ALostMousePadHidesItsTabAndARetunReusesItsObject) {
    DeviceWorld world;
    world.sim.MousePad().Plug(SimTransport::Cable);
    world.Scan();
    ASSERT_EQ(world.manager->MousePads().size(), 1u);
    CQelvanorUSBDevice* pad = world.manager->MousePads()[0];
    EXPECT_TRUE(world.Visible(pad));
    // Remembers how many pad panels have been built, so the return below can show that none is
    // built again.
    const int panelsBuilt = world.builder.created["XML\\DeviceXml\\mousepaddevice.xml"];

    world.sim.MousePad().Unplug(SimTransport::Cable);
    world.Scan();
    EXPECT_FALSE(world.Visible(pad));
    EXPECT_FALSE(pad->Port().IsOpen());
    EXPECT_TRUE(world.root.Child("No_device_Link")->IsVisible());

    world.sim.MousePad().Plug(SimTransport::Cable);
    world.Scan();
    ASSERT_EQ(world.manager->MousePads().size(), 1u);
    // The same object comes back, and the unchanged build count shows its panel was reused.
    EXPECT_EQ(world.manager->MousePads()[0], pad);
    EXPECT_TRUE(world.Visible(pad));
    EXPECT_EQ(world.builder.created["XML\\DeviceXml\\mousepaddevice.xml"], panelsBuilt);
}

TEST(DeviceManager, TheKeyboardsTwinSlotsFollowTheirSequence) {
    DeviceWorld world;
    world.sim.Keyboard().Plug(SimTransport::Cable);
    world.Scan();  // slot 0 binds and connects on the cable
    CQelvanorUSBDevice* keyboard = world.Keyboard();
    // Slots 0 and 2 both take the keyboard's control path. One scan binds only slot 0; the next
    // scan binds slot 2.
    ASSERT_TRUE(world.slots.IsBound(0));
    EXPECT_FALSE(world.slots.IsBound(2));
    EXPECT_TRUE(keyboard->Port().CableChannel().IsOpen());
    EXPECT_FALSE(keyboard->Port().OnReceiver());
    EXPECT_TRUE(world.Visible(keyboard));

    world.Scan();  // slot 2 binds the same path; its twin is bound, so nothing happens
    ASSERT_TRUE(world.slots.IsBound(2));
    EXPECT_FALSE(keyboard->Port().ReceiverChannel().IsOpen());
    EXPECT_FALSE(keyboard->Port().OnReceiver());

    world.sim.Keyboard().Unplug(SimTransport::Cable);
    test::DebugCapture capture;
    world.Scan();  // loss of 0 runs the switch, which fails; loss of 2 closes and hides
    // The first logged line appears once for each of slots 0 to 3, and the second once for each
    // control slot.
    EXPECT_EQ(capture.Count("删除一个键盘设备"), 4) << "slots 0 to 3";
    EXPECT_EQ(capture.Count("键盘设备丢失"), 2) << "the two control slots";
    EXPECT_FALSE(keyboard->Port().IsOpen());
    EXPECT_FALSE(keyboard->Port().CableChannel().IsOpen());
    EXPECT_FALSE(keyboard->Port().ReceiverChannel().IsOpen());
    EXPECT_FALSE(world.Visible(keyboard));
}

// A node the user may not open, as without the udev rule: the user is told
// which device and why, once, and the device connects as soon as access is
// granted (a rule reload changes a node's permissions without a replug).
TEST(DeviceManager, AKeyboardNobodyMayOpenIsReportedOnceAndConnectsWhenAccessIsGranted) {
    // The keyboard's node refuses every open, so discovery leaves slot 0 unbound and no tab shows.
    DeviceWorld world;
    world.sim.Keyboard().SetAccess(SimAccess::None);
    world.sim.Keyboard().Plug(SimTransport::Cable);
    test::DebugCapture capture;
    world.Scan();
    world.Scan();
    world.Scan();
    EXPECT_FALSE(world.Visible(world.Keyboard()));
    EXPECT_FALSE(world.slots.IsBound(0));
    // Three scans fail the same way, yet the permission error is logged once.
    EXPECT_EQ(capture.Count("cannot open " + world.sim.Keyboard().ControlPath(SimTransport::Cable) +
                            ": permission denied"),
              1);
    ASSERT_FALSE(world.openFailures.empty());
    // Every failure reported while access was refused names the keyboard and PermissionDenied.
    for (const auto& [option, error] : world.openFailures) {
        EXPECT_EQ(option, kOptionKeyboard);
        EXPECT_EQ(error, HidOpenError::PermissionDenied);
    }

    world.openFailures.clear();
    world.sim.Keyboard().SetAccess(SimAccess::Full);
    world.Scan();
    EXPECT_TRUE(world.Visible(world.Keyboard()));
    ASSERT_FALSE(world.openFailures.empty());
    // Once access is granted, the next scan connects the keyboard, and the last report is None,
    // which clears the user's notice.
    EXPECT_EQ(world.openFailures.back(), Failure(kOptionKeyboard, HidOpenError::None));
}

// Readable but not writable: found by discovery, refused when the device
// itself opens it for its commands. No tab is shown for a device that cannot
// be talked to, and the notice goes when the device does.
TEST(DeviceManager, AMousePadThatOpensOnlyForReadingGetsNoTabButANotice) {
    DeviceWorld world;
    world.sim.MousePad().SetAccess(SimAccess::ReadOnly);
    world.sim.MousePad().Plug(SimTransport::Cable);
    test::DebugCapture capture;
    world.Scan();
    // 2000 ms is well past the 500 ms connect timer, so no delayed connect can still be pending.
    world.Advance(2000);
    ASSERT_EQ(world.manager->MousePads().size(), 1u);
    CQelvanorUSBDevice* pad = world.manager->MousePads()[0];
    EXPECT_FALSE(pad->Port().IsOpen());
    EXPECT_FALSE(world.Visible(pad));
    // No connect timer is left armed for a port that failed to open.
    EXPECT_FALSE(world.loop.HasTimer(world.TabOf(pad), CDeviceOptionUI::kConnect));
    EXPECT_EQ(capture.Count("cannot open"), 1);
    ASSERT_FALSE(world.openFailures.empty());
    EXPECT_EQ(world.openFailures.back(),
              Failure(kOptionMousePad, HidOpenError::PermissionDenied));

    world.sim.MousePad().Unplug(SimTransport::Cable);
    world.Scan();
    // Losing the pad reports None for it, so the notice goes with the device.
    EXPECT_EQ(world.openFailures.back(), Failure(kOptionMousePad, HidOpenError::None));

    world.sim.MousePad().SetAccess(SimAccess::Full);
    world.sim.MousePad().Plug(SimTransport::Cable);
    world.Scan();
    // When the pad returns with full access, the same object opens its port.
    EXPECT_TRUE(pad->Port().IsOpen());
}

TEST(DeviceManager, TheKeyboardsNotificationInterfaceGetsTwoReaders) {
    DeviceWorld world;
    world.sim.Keyboard().Plug(SimTransport::Cable);
    world.Scan();
    world.Scan();
    CQelvanorUSBDevice* keyboard = world.Keyboard();
    // The second scan binds slots 1 and 3, the notification interface seen through both channels.
    // Each slot gets its own reader thread.
    EXPECT_TRUE(world.slots.IsBound(1));
    EXPECT_TRUE(world.slots.IsBound(3));
    EXPECT_TRUE(keyboard->NotificationThreadRunning(false));
    EXPECT_TRUE(keyboard->NotificationThreadRunning(true));
    EXPECT_TRUE(keyboard->NotificationPort().CableChannel().IsOpen());
    EXPECT_TRUE(keyboard->NotificationPort().ReceiverChannel().IsOpen());

    // A resync request reaches the device through the tab's timer 50 ms later.
    test::DebugCapture capture;
    world.sim.Keyboard().RequestResync();
    // RunUntil drives the loop until the log holds the resync line twice.
    ASSERT_TRUE(world.loop.RunUntil(
        [&] { return capture.Count("接收到自动添加设备的同步信息要求  TEST") >= 2; }));
    EXPECT_TRUE(world.loop.HasTimer(world.TabOf(keyboard), CDeviceOptionUI::kResync));

    world.sim.Keyboard().Unplug(SimTransport::Cable);
    world.Scan();
    // Losing the keyboard stops both reader threads.
    EXPECT_FALSE(keyboard->NotificationThreadRunning(false));
    EXPECT_FALSE(keyboard->NotificationThreadRunning(true));
    EXPECT_TRUE(capture.Contains("MS 设备同步线程设定退出"));
}

TEST(DeviceManager, AReceiverWhoseLinkDropsHidesItsTabWithinThreeSecondsAndShowsItAgain) {
    DeviceWorld world;
    world.sim.Mouse().Plug(SimTransport::Receiver);
    world.Scan();
    world.Advance(500);
    CQelvanorUSBDevice* mouse = world.Mouse();
    ASSERT_TRUE(world.Visible(mouse));

    // With the link down, the device stays plugged, and only the link check can hide the tab.
    world.sim.Mouse().SetLinkUp(false);
    // 3000 ms covers the link check's own interval, so the hide has happened by then.
    world.Advance(3000);
    EXPECT_FALSE(world.Visible(mouse));
    EXPECT_TRUE(world.root.Child("No_device_Link")->IsVisible());

    world.sim.Mouse().SetLinkUp(true);
    // When the link returns, the same object's tab shows again within another 3000 ms, with no
    // rescan.
    world.Advance(3000);
    EXPECT_TRUE(world.Visible(mouse));
}

TEST(DeviceManager, ABatteryAtEightyPercentShowsItOnThePowerIndicator) {
    DeviceWorld world;
    world.sim.Mouse().SetBattery(80);
    world.sim.Mouse().Plug(SimTransport::Receiver);
    world.Scan();
    world.Mouse()->SetPowerStatusHold(0);  // the window came to the front
    // The connect timer, the connect-time read's end pause, the first power read.
    world.Advance(500 + 10 + 50);
    UiControl* power = world.Mouse()->PowerIndicator()->Root();
    EXPECT_EQ(power->FindSubControl("device_power_value")->GetText(), "80%");
    // The text shows 80% while the progress value is 20, that is 100 − 80.
    EXPECT_EQ(power->FindSubControl("device_Power_progress")->AsValue()->GetValue(), 20);
    // The wireless logo shows because the mouse is on its receiver.
    EXPECT_TRUE(power->FindSubControl("device_wuxian_logo")->IsVisible());
    // The manager was also told that a power read completed.
    EXPECT_NE(std::find_if(world.messages.begin(), world.messages.end(),
                           [](auto& m) { return std::get<0>(m) == WM_DEVICE_POWER_READ; }),
              world.messages.end());
}

TEST(DeviceManager, TabsAreSelectedInTurnAndTheNoticeFollowsThem) {
    DeviceWorld world;
    world.sim.Keyboard().Plug(SimTransport::Cable);
    world.sim.MousePad().Plug(SimTransport::Cable);
    world.Scan();
    CQelvanorUSBDevice* keyboard = world.Keyboard();
    CQelvanorUSBDevice* pad = world.manager->MousePads()[0];
    // Keyboard and pad both arrive in one scan; the keyboard's tab is selected first.
    EXPECT_EQ(world.manager->CurrentDevice(), keyboard) << "the first tab shown is selected";
    world.manager->SelectNextTab();
    EXPECT_EQ(world.manager->CurrentDevice(), pad);
    // The tab switch moves to the page of the selected device's tab.
    EXPECT_EQ(world.root.Child("device_switch")->GetCurSel(), world.TabOf(pad)->TabIndex());
    world.manager->SelectPreviousTab();
    EXPECT_EQ(world.manager->CurrentDevice(), keyboard);

    world.sim.Keyboard().Unplug(SimTransport::Cable);
    world.Scan();
    // Losing the current device hands the selection to the next visible tab; losing the last one
    // clears it and shows the notice.
    EXPECT_EQ(world.manager->CurrentDevice(), pad) << "the next visible tab takes over";
    world.sim.MousePad().Unplug(SimTransport::Cable);
    world.Scan();
    EXPECT_EQ(world.manager->CurrentDevice(), nullptr);
    EXPECT_TRUE(world.root.Child("No_device_Link")->IsVisible());
}

TEST(DeviceManager, LightingControlOnResumesOnlyTheKeyboardsOwnLighting) {
    DeviceWorld world;
    world.sim.Keyboard().Plug(SimTransport::Cable);
    world.sim.Mouse().Plug(SimTransport::Cable);
    world.sim.MousePad().Plug(SimTransport::Cable);
    world.Scan();
    // Turning lighting control off and back on sends exactly one resume request, and only to the
    // keyboard.
    world.manager->SetLightingControl(false);
    world.manager->SetLightingControl(true);
    EXPECT_EQ(world.sim.Keyboard().Requests(kCmdResumeLighting).size(), 1u);
    EXPECT_TRUE(world.sim.Mouse().Requests(kCmdResumeLighting).empty());
    EXPECT_TRUE(world.sim.MousePad().Requests(kCmdResumeLighting).empty());
    // The keyboard's own lighting-control flag is on again afterwards.
    EXPECT_FALSE(world.Keyboard()->LightingControl() == false);
}

TEST(DeviceManager, EveryModelFolderGetsItsProfileListAndAProfileThatParses) {
    DeviceWorld world;
    // Only the pad and the headset are plugged, yet all four model folders get a profile, the
    // mouse's and keyboard's included.
    for (SimProductKind kind : {SimProductKind::MousePad, SimProductKind::Headset}) {
        world.sim.Product(kind).Plug(SimTransport::Cable);
    }
    world.Scan();
    for (const char* model : {"mouse", "keyboard", "MousePad", "HD"}) {
        const auto folder = world.folders.GetModelDataFolder(model);
        const Json::Value list = ReadJsonFile(folder / "ProfileList.ini");
        ASSERT_EQ(list["profilelist"].size(), 1u) << model;
        const std::string id = list["profilelist"][0]["profileUUID"].asString();
        // The profile file is named by its UUID from the list, with a .Json suffix.
        const auto profile = folder / (id + ".Json");
        const Json::Value document = ReadJsonFile(profile);
        EXPECT_EQ(document["profilename"].asString(), "profile") << model;
        EXPECT_TRUE(document["Device"][0].isObject()) << model;
        // The bytes on disk must equal what FormatJson writes for the parsed document, so the
        // stored layout is fixed.
        EXPECT_EQ(test::ReadFileBytes(profile), FormatJson(document)) << "stored layout";
    }
}

TEST(DeviceManager, TheFramePumpRestsWhileTheLightsStandStillAndWakesOnAChange) {
    DeviceWorld world;
    world.sim.MousePad().Plug(SimTransport::Cable);
    world.Scan();
    world.Advance(500);  // connected
    CQelvanorUSBDevice* pad = world.manager->MousePads()[0];
    CDeviceOptionUI* tab = world.TabOf(pad);
    // The light thread, starting in its own time (slowly under a sanitizer),
    // may wake the pump once more for the colours the connection set.
    for (int i = 0; i < 50 && world.loop.TimerPeriod(tab, CDeviceOptionUI::kFramePump) != 1000; ++i)
        world.Advance(200);
    // A resting pump ticks every 1000 ms.
    EXPECT_EQ(world.loop.TimerPeriod(tab, CDeviceOptionUI::kFramePump), 1000) << "it rests";
    const uint64_t frames = world.sim.MousePad().FrameCount();
    pad->SetLedColour(3, {9, 9, 9, 255});
    // After one stream interval, the change has gone out as exactly one frame.
    world.Advance(CQelvanorUSBDevice::kStreamIntervalMs);
    EXPECT_EQ(world.sim.MousePad().FrameCount(), frames + 1) << "the change goes out at once";
    EXPECT_EQ(world.loop.TimerPeriod(tab, CDeviceOptionUI::kFramePump), 1000)
        << "and with nothing more owed the pump rests again";
}

TEST(DeviceManager, TheFramePumpStreamsAtMostEveryFiveMsAndOnlyWhatTheDeviceDoesNotRun) {
    struct Case {
        uint8_t mode;
        uint64_t minFrames, maxFrames;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, 0, "the keyboard runs its wave itself: nothing is streamed"},
        {30, 19, 21, "host colours changing every ms go out every 5 ms"},
    };
    for (const Case& c : cases) {
        DeviceWorld world;
        world.sim.Keyboard().Plug(SimTransport::Cable);
        world.Scan();
        world.Advance(600);
        auto* keyboard = static_cast<CQelvanorKeyboardDevice*>(world.Keyboard());
        ASSERT_NE(keyboard, nullptr);
        LightInfo info = keyboard->LightParameters();
        // SelectItem chooses the lighting mode: in mode 0 the keyboard runs the effect itself, and
        // in mode 30 the host sends the colours.
        info.SelectItem = c.mode;
        keyboard->SetLightParameters(info);
        keyboard->StopLightThread();  // the colours come from the test alone
        world.Advance(1000);
        const uint64_t before = world.sim.Keyboard().FrameCount();
        // 100 changes, one per ms. At one frame per 5 ms about 20 go out; 19 to 21 allows for
        // where the 100 ms window falls between frames.
        for (uint8_t ms = 0; ms < 100; ++ms) {
            keyboard->SetLedColour(3, {ms, 9, 9, 255});
            world.Advance(1);
        }
        const uint64_t frames = world.sim.Keyboard().FrameCount() - before;
        EXPECT_GE(frames, c.minFrames) << c.why;
        EXPECT_LE(frames, c.maxFrames) << c.why;
    }
}

TEST(DeviceManager, AWakeUpPostedForThePumpIsDroppedWhenTheDevicesAreGone) {
    DeviceWorld world;
    world.sim.MousePad().Plug(SimTransport::Cable);
    world.Scan();
    world.Advance(700);  // connected, and the pump rests
    CQelvanorUSBDevice* pad = world.manager->MousePads()[0];
    const CDeviceOptionUI* tab = world.TabOf(pad);
    // The light thread, starting in its own time, may wake the pump once more
    // for the colours the connection set; let it rest again.
    for (int i = 0; i < 50 && world.loop.TimerPeriod(tab, CDeviceOptionUI::kFramePump) != 1000; ++i)
        world.Advance(200);
    ASSERT_EQ(world.loop.TimerPeriod(tab, CDeviceOptionUI::kFramePump), 1000);
    // A change made off the loop thread: the light thread sees it and posts
    // the pump's wake-up...
    std::thread([pad] { pad->SetLedColour(3, {9, 9, 9, 255}); }).join();
    // Blocks until the light thread's post has reached the loop's queue.
    ASSERT_TRUE(world.loop.WaitUntilQueued());
    // ...which the loop gets to only after the window tore the devices down.
    world.manager.reset();
    // The queued wake-up still runs once, but it must not arm a timer for the tab that is gone.
    EXPECT_EQ(world.loop.RunPending(), 1);
    EXPECT_FALSE(world.loop.HasTimer(tab, CDeviceOptionUI::kFramePump)) << "armed for a dead tab";
}

// Only the selected tab's picture can be seen, and none while the window is
// hidden or inactive: devices that arrive after the first are told too, and
// so are the pad and the headset.
TEST(DeviceManager, EveryDeviceHearsWhetherItsPictureCanBeSeen) {
    DeviceWorld world;
    world.sim.Keyboard().Plug(SimTransport::Cable);
    world.Scan();
    world.Advance(600);
    world.sim.MousePad().Plug(SimTransport::Cable);
    world.sim.Headset().Plug(SimTransport::Cable);
    world.Scan();
    world.Advance(600);
    const std::vector<CQelvanorUSBDevice*> devices = world.manager->AllDevices();
    ASSERT_FALSE(world.manager->Headsets().empty());
    ASSERT_FALSE(world.manager->MousePads().empty());
    CQelvanorUSBDevice* current = world.manager->CurrentDevice();
    ASSERT_NE(current, nullptr);
    // One letter per device, in AllDevices order: C if the current device is seen, X if any other
    // device is seen, and a dot if unseen. only builds the string expected when at most the
    // current device is seen.
    auto seen = [&] {
        std::string shown;
        for (CQelvanorUSBDevice* device : devices)
            shown += device->PictureSeen() ? (device == current ? "C" : "X") : ".";
        return shown;
    };
    auto only = [&](bool currentSeen) {
        std::string shown;
        for (CQelvanorUSBDevice* device : devices)
            shown += device == current && currentSeen ? "C" : ".";
        return shown;
    };
    EXPECT_EQ(seen(), only(true)) << "the selected tab's picture alone";
    world.manager->SetWindowHidden(true);
    EXPECT_EQ(seen(), only(false)) << "hidden";
    world.manager->SetWindowHidden(false);
    world.manager->SetWindowActive(false);
    EXPECT_EQ(seen(), only(false)) << "inactive";
    // A mouse plugged in while the window is inactive must start unseen.
    world.sim.Mouse().Plug(SimTransport::Cable);
    world.Scan();
    CQelvanorUSBDevice* mouse = world.Mouse();
    ASSERT_NE(mouse, nullptr);
    EXPECT_FALSE(mouse->PictureSeen()) << "a device arriving at an inactive window";
    world.manager->SetWindowActive(true);
    // Making the window active again lets only the selected tab's picture be seen, the late mouse
    // included.
    EXPECT_EQ(seen(), only(true));
}

TEST(DeviceManager, AnArrivalBringsTheWindowToTheFront) {
    DeviceWorld world;
    world.sim.MousePad().Plug(SimTransport::Cable);
    world.Scan();
    // broughtToFront counts requests to raise the window, one for each interface that arrived.
    EXPECT_GE(world.broughtToFront, 2) << "control and notification interface both arrived";
}

}  // namespace
}  // namespace omni
