/*
 * Drives a simulated keyboard through the device world and checks what its notification channels
 * do to the device object. ConnectedKeyboard plugs the simulated keyboard in on the cable, runs
 * the scans and the connect timer, and keeps the device that results. The tests then act on the
 * simulator by pressing keys, switching profiles or sending raw notification codes. They wait,
 * through Eventually or the world's loop, for the device's state to follow, because the
 * notification readers run on their own threads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devices/CQelvanorKeyboardDevice.h"
#include "tests/devices/DeviceWorld.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using test::DeviceWorld;
using test::Eventually;

// The world with the keyboard on its cable, connected, its two notification
// channels open and its light thread running.
struct ConnectedKeyboard {
    DeviceWorld world;
    // Stays null if the world's keyboard is not a CQelvanorKeyboardDevice; the first test asserts
    // on it before anything else uses it.
    CQelvanorKeyboardDevice* keyboard = nullptr;

    ConnectedKeyboard() {
        world.sim.Keyboard().Plug(SimTransport::Cable);
        world.Scan();
        world.Scan();
        world.Advance(500);  // the tab's connect timer
        keyboard = dynamic_cast<CQelvanorKeyboardDevice*>(world.Keyboard());
    }
    // Follows the lighting page's order: change the parameters, save them to the profile, apply
    // the profile, then write profile 0 to the keyboard.
    void SetMode(uint8_t mode) {
        LightInfo info = keyboard->LightParameters();
        info.SelectItem = mode;
        info.Light = 4;
        info.Speed = 4;
        keyboard->SetLightParameters(info);
        keyboard->SaveProfile();
        keyboard->ApplyProfile();
        keyboard->WriteDeviceParameters(0, 0);
    }
};

TEST(KeyboardNotifications, ConnectingThroughTheManagerReadsTablesAndStartsTheLightThread) {
    ConnectedKeyboard k;
    ASSERT_NE(k.keyboard, nullptr);
    EXPECT_EQ(k.keyboard->DeviceKeyCount(), 126u);
    EXPECT_EQ(k.keyboard->Positions().KeyAt(64), 64);
    EXPECT_TRUE(k.keyboard->LightThreadRunning());
    EXPECT_TRUE(k.keyboard->NotificationThreadRunning(false));
    EXPECT_NE(k.keyboard->KeyButton(64), nullptr) << "the panel's picture is bound";
}

TEST(KeyboardNotifications, APressedKeyLightsUpInAReactiveMode) {
    ConnectedKeyboard k;
    k.SetMode(6);  // key fade
    const uint8_t a = 64;
    ASSERT_TRUE(k.world.sim.Keyboard().PressKey(a));
    // keyState 1 marks the key as held. The wait is needed because the press arrives on a
    // notification thread, not on the test's thread.
    ASSERT_TRUE(Eventually([&] { return k.keyboard->Lighting().Snapshot().keyState[a] == 1; }));
    // The light thread fades it in on the picture's LED record as time passes.
    ASSERT_TRUE(Eventually([&] {
        // Each poll moves the world's clock on by 2, so the fade has time to progress.
        k.world.Advance(2);
        return k.keyboard->GetLedColour(a).brightness > 0;
    }));
    EXPECT_EQ(k.keyboard->GetLedColour(a + 1).brightness, 0) << "its neighbour stays dark";

    ASSERT_TRUE(k.world.sim.Keyboard().ReleaseKey(a));
    // After the release the state becomes 2, which is distinct from the pressed value 1.
    EXPECT_TRUE(Eventually([&] { return k.keyboard->Lighting().Snapshot().keyState[a] == 2; }));
}

TEST(KeyboardNotifications, ProfileNotificationsChangeTheCurrentProfileNumber) {
    ConnectedKeyboard k;
    ASSERT_TRUE(k.world.sim.Keyboard().SwitchProfile(2));
    EXPECT_TRUE(k.world.loop.RunUntil([&] { return k.keyboard->CurrentDeviceProfile() == 2; }));

    // The test expects this code to move the current profile to 3 and to leave 5 in the kNotified
    // parameter byte.
    ASSERT_TRUE(k.world.sim.Keyboard().Notify(0x1153));
    EXPECT_TRUE(k.world.loop.RunUntil([&] {
        return k.keyboard->CurrentDeviceProfile() == 3 &&
               k.keyboard->ParameterCopy()[KeyboardParameters::kNotified] == 5;
    }));
}

// Another writer gives the profile file music mode `mode`.
void ChangeMusicModeInFile(CQelvanorKeyboardDevice& keyboard, uint8_t mode) {
    // A second profile object on the same file, so the device's in-memory copy stays untouched
    // until the device reads the file again.
    CKeyboardProfiledata other;
    other.SetProfilePath(keyboard.ProfileData().GetProfilePath());
    other.LoadProfile(other.GetProfilePath());
    AudioLightInfo music = other.GetAudioLightRecord();
    music.AudioMode = mode;
    other.SetAudioLightRecord(music);
    ASSERT_TRUE(other.SaveProfile());
}

TEST(KeyboardNotifications, OnlyAReloadRequestReadsTheProfileFileAgain) {
    ConnectedKeyboard k;
    CDeviceOptionUI* tab = k.world.TabOf(k.keyboard);
    test::DebugCapture capture;
    auto resync = [&](uint16_t code) {
        // Cleared so that the count below only sees lines logged for this notification.
        capture.Clear();
        ASSERT_TRUE(k.world.sim.Keyboard().Notify(code));
        // Both notification readers of the cable hear it; each asks for the resync.
        ASSERT_TRUE(k.world.loop.RunUntil(
            [&] { return capture.Count("接收到自动添加设备的同步信息要求") >= 4; }));
        // Each reader posts its request right after its text.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Runs the requests the readers posted, then lets the tab's timer fire; after that no
        // kResync timer may still be pending.
        k.world.loop.RunPending();
        k.world.Advance(50);
        ASSERT_FALSE(k.world.loop.HasTimer(tab, CDeviceOptionUI::kResync));
    };
    // The low byte of word0 holds the music mode.
    auto musicMode = [&] { return k.keyboard->MusicLighting().word0 & 0xFF; };
    const uint32_t before = musicMode();

    ChangeMusicModeInFile(*k.keyboard, 3);
    resync(0x0401);
    EXPECT_EQ(musicMode(), before) << "a plain resync keeps the profile in memory";

    // Written again so that the file holds mode 3 right before the reload request, whatever the
    // first resync did to the file.
    ChangeMusicModeInFile(*k.keyboard, 3);
    resync(0x0402);
    EXPECT_EQ(musicMode(), 3u);
}

}  // namespace
}  // namespace omni
