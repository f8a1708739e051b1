/*
 * Tests the mouse's light effects on their own and through the mouse object. The covered effects
 * are the wave's hue per LED group, the reactive fade after a trigger and the cycle lighting some
 * LEDs. Through the mouse, the tests cover the reactive trigger's mode and transport check, the
 * light thread's tick threshold and the frame streamed on the cable. The last two tests build the
 * mouse through the device world with its notification threads running. There they check that a
 * profile notification reaches the mouse and that a resync request reads the mouse only when a 50
 * ms timer fires.
 */
#include <gtest/gtest.h>

#include "devices/CDeviceOptionUI.h"
#include "devices/MouseLightEffects.h"
#include "devices/effects/LightTables.h"
#include "tests/devices/DeviceWorld.h"
#include "tests/mouse/MouseFixture.h"

namespace omni {
namespace {

using test::DeviceWorld;
using test::MouseFixture;

// Group g must show hue wheel entry (p + 1 + 7 * g) mod 192, where p is the position after the
// step. With p = 0, group 3 shows entry 22.
TEST(MouseLightEffects, TheWaveShowsEachGroupSevenWheelStepsOn) {
    MouseLightEffects effects;
    LedColourArray leds(15);
    LightInfo info;
    info.Light = 4;
    info.MultiColor = 1;
    info.Fx = 1;
    effects.EffectMouseWave(leds, info);
    const uint8_t p = effects.Position();
    for (size_t group = 0; group < 7; ++group) {
        const auto& wheel = LightTables::kHueWheel[(p + 1 + 7 * group) % 192];
        // Every LED listed in a group gets that group's colour.
        for (size_t n = 0; n < MouseLightEffects::Groups()[group].count; ++n) {
            const LedColour c = leds.Get(MouseLightEffects::Groups()[group].leds[n]);
            EXPECT_EQ(c, (LedColour{wheel.red, wheel.green, wheel.blue, 255})) << group;
        }
    }
    EXPECT_EQ(leds.Get(14), leds.Get(7)) << "the palm group holds LEDs 6, 14 and 7";
    EXPECT_EQ(leds.Get(13), leds.Get(0));
}

// The red of 200 stays while brightness follows the level scaled by 255/256: level 240 gives 255 *
// 240 / 256 = 239.
TEST(MouseLightEffects, TheReactiveTriggerShowsFullLevelForOneStepThenFades) {
    MouseLightEffects effects;
    LedColourArray leds(15);
    LightInfo info;
    info.Light = 4;
    info.Red = 200;
    effects.EffectMouseReactive(leds, info);
    EXPECT_EQ(leds.Get(3).brightness, 0) << "dark until a click";
    effects.Trigger();
    // Each step after the trigger lowers the level by 15 from 255, and all 15 LEDs share the same
    // level.
    const int expected[] = {255, 240, 225, 210};
    for (int level : expected) {
        effects.EffectMouseReactive(leds, info);
        for (size_t led = 0; led < 15; ++led)
            ASSERT_EQ(effects.ReactiveLevel(led), level) << led;
        EXPECT_EQ(leds.Get(5).brightness, 255 * level / 256);
        EXPECT_EQ(leds.Get(5).red, 200);
    }
}

// Runs two rounds of 23 steps and only checks that some LED was lit at some step, not which one.
TEST(MouseLightEffects, TheCycleCarriesALitGroupRound) {
    MouseLightEffects effects;
    ReactionBuffers reaction;
    LedColourArray leds(15);
    LightInfo info;
    info.Light = 4;
    info.Fx = 1;
    info.Red = 255;
    effects.Reset(reaction);
    int lit = 0;
    for (int step = 0; step < 23 * 2; ++step) {
        effects.EffectMouseCycle(leds, info, reaction);
        for (size_t led = 0; led < 15; ++led)
            lit += leds.Get(led).brightness > 0 ? 1 : 0;
    }
    EXPECT_GT(lit, 0) << "a reset cycle is not dark forever";
}

// A cable notification in mode 0 and a receiver notification in mode 6 both leave the level at 0.
// Only a cable notification in mode 6 starts the fade, at 255 and then 240 one step later.
TEST_F(MouseFixture, TheReactiveTriggerActsOnlyInModeSixOnTheCable) {
    Connect();
    SetLighting(0);
    mouse->OnNotification(0x0403, false);
    mouse->EffectMouseReactive();
    EXPECT_EQ(mouse->Effects().ReactiveLevel(0), 0) << "not in mode 6";

    SetLighting(6);
    mouse->OnNotification(0x0403, true);
    mouse->EffectMouseReactive();
    EXPECT_EQ(mouse->Effects().ReactiveLevel(0), 0) << "through the receiver";

    mouse->OnNotification(0x0403, false);
    mouse->EffectMouseReactive();
    EXPECT_EQ(mouse->Effects().ReactiveLevel(0), 255);
    mouse->EffectMouseReactive();
    EXPECT_EQ(mouse->Effects().ReactiveLevel(0), 240);
}

// At speed 4 the threshold is 7 ticks. At a count of 6, LightPass returns 2 and the position stays
// put. At 7 it steps, resets the count to 0 and lights LED 0.
TEST_F(MouseFixture, TheLightThreadStepsAtTheSpeedsThreshold) {
    Connect();
    SetLighting(0);  // speed 4: every 7 ticks
    uint32_t count = 6;
    const uint8_t before = mouse->Effects().Position();
    EXPECT_EQ(mouse->LightPass(count, 0), 2);
    EXPECT_EQ(mouse->Effects().Position(), before);
    count = 7;
    mouse->LightPass(count, 0);
    EXPECT_EQ(count, 0u);
    EXPECT_NE(mouse->Effects().Position(), before);
    EXPECT_GT(mouse->GetLedColour(0).brightness, 0);
}

// A count of 99 is past any threshold, so one pass renders the static colour before the frame is
// sent. Byte 0 and byte 44 of the 45 bytes carry 10 and 30 scaled by 255/256, giving 9 and 29.
TEST_F(MouseFixture, FramesAreStreamedOnTheCable) {
    Connect();
    SetLighting(3);  // static colour 10, 20, 30
    uint32_t count = 99;
    mouse->LightPass(count, 0);
    mouse->SendLightFrame();
    const std::vector<uint8_t> frame = Firmware().LastFrame();
    ASSERT_GE(frame.size(), 45u);
    EXPECT_EQ(frame[0], 10 * 255 / 256);
    EXPECT_EQ(frame[44], 30 * 255 / 256);
}

// The mouse as the device manager connects it, its notification threads running.
struct ConnectedMouse {
    DeviceWorld world;
    CQelvanorMouseDevice* mouse = nullptr;

    // The scans and the 500 ms advance bring the mouse to connected through the device manager. If
    // no such mouse is found the pointer stays null, which each test asserts first.
    ConnectedMouse() {
        world.sim.Mouse().Plug(SimTransport::Cable);
        world.Scan();
        world.Scan();
        world.Advance(500);
        mouse = dynamic_cast<CQelvanorMouseDevice*>(world.Mouse());
    }
};

// The loop runs until the profile changes, because the notification takes effect only once the
// loop has run. The second notification changes the profile but keeps stage 2.
TEST(MouseNotifications, AProfileAndStageNotificationReachesThePage) {
    ConnectedMouse m;
    ASSERT_NE(m.mouse, nullptr);
    ASSERT_TRUE(m.mouse->NotificationThreadRunning(false));
    ASSERT_TRUE(m.world.sim.Mouse().Notify(0x1123));
    ASSERT_TRUE(m.world.loop.RunUntil([&] { return m.mouse->ActiveDeviceProfile() == 3; }));
    EXPECT_EQ(m.mouse->MouseData().GetActiveDpiStage(), 2);
    ASSERT_TRUE(m.world.sim.Mouse().Notify(0x1001));
    ASSERT_TRUE(m.world.loop.RunUntil([&] { return m.mouse->ActiveDeviceProfile() == 1; }));
    EXPECT_EQ(m.mouse->MouseData().GetActiveDpiStage(), 2) << "0x10 leaves the stage";
}

// Rewrites byte 1 of settings block 0 so that a read of the mouse shows light mode 4. The new mode
// must not appear before the 50 ms resync timer fires: after 49 ms the old mode shows, and one
// more ms shows 4.
TEST(MouseNotifications, AResyncRequestReadsTheMouse50msLater) {
    ConnectedMouse m;
    ASSERT_NE(m.mouse, nullptr);
    std::vector<uint8_t> block = m.world.sim.Mouse().SettingsBlock(0);
    block[1] = 4;  // blink
    m.world.sim.Mouse().WriteMemory(SimRegion::Parameters, 0, block);
    ASSERT_TRUE(m.world.sim.Mouse().RequestResync());
    CDeviceOptionUI* tab = m.world.TabOf(m.mouse);
    ASSERT_TRUE(m.world.loop.RunUntil(
        [&] { return m.world.loop.HasTimer(tab, CDeviceOptionUI::kResync); }));
    EXPECT_EQ(m.world.loop.TimerPeriod(tab, CDeviceOptionUI::kResync), 50);
    m.world.Advance(49);
    EXPECT_NE(m.mouse->LightParameters().SelectItem, 4);
    m.world.Advance(1);
    EXPECT_EQ(m.mouse->LightParameters().SelectItem, 4);
}

}  // namespace
}  // namespace omni
