#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <atomic>

#include "devices/effects/LightTables.h"
#include "tests/keyboard/KeyboardFixture.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using test::Eventually;
using test::KeyboardFixture;

// How many of `ticks` counted ticks ran the live mode's effect, one pass per
// tick, and what the pass asked the thread to wait after the last run.
struct Passes {
    int runs = 0;
    int waitAfterRun = -1;
};

Passes CountRuns(test::KeyboardUnderTest& keyboard, int ticks) {
    Passes passes;
    uint32_t count = 0;
    for (int t = 0; t < ticks; ++t) {
        ++count;
        const uint8_t phase = keyboard.Lighting().Snapshot().base.phase;
        const int wait = keyboard.LightPass(count, 0);
        if (keyboard.Lighting().Snapshot().base.phase != phase) {
            ++passes.runs;
            passes.waitAfterRun = wait;
        }
    }
    return passes;
}

TEST_F(KeyboardFixture, TheLightPassRunsModeZeroByItsSpeedAndSleepsUntilDue) {
    struct Case {
        uint8_t speed;
        int runsIn20Ticks;
        int waitMs;  // the period in 2 ms ticks
    };
    const Case cases[] = {{4, 20, 2}, {2, 6, 6}, {0, 4, 10}};
    for (const Case& c : cases) {
        SetLighting(0, c.speed);
        const Passes passes = CountRuns(*keyboard, 20);
        EXPECT_EQ(passes.runs, c.runsIn20Ticks) << "speed " << int(c.speed);
        EXPECT_EQ(passes.waitAfterRun, c.waitMs) << "speed " << int(c.speed);
    }
}

TEST_F(KeyboardFixture, ItsBreathAndStaticEffectsAreTheStepsOfItsOwnModes) {
    struct Case {
        uint8_t mode;
        int (CQelvanorKeyboardDevice::*effect)();
    };
    const Case cases[] = {{3, &CQelvanorKeyboardDevice::EffectBreathCycle},
                          {4, &CQelvanorKeyboardDevice::EffectStatic}};
    Connect();
    auto leds = [&] {
        std::vector<LedColour> all;
        for (size_t i = 0; i < keyboard->LedCount(); ++i)
            all.push_back(keyboard->GetLedColour(i));
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        SetLighting(28);
        SetLighting(c.mode);  // a fresh start of the mode
        EXPECT_EQ((keyboard.get()->*c.effect)(), static_cast<int>(keyboard->LedCount()));
        const std::vector<LedColour> byName = leds();
        SetLighting(28);
        SetLighting(c.mode);
        uint32_t due = 1000;
        keyboard->LightPass(due, 0);  // the light thread's step of the mode
        EXPECT_EQ(byName, leds());
    }
}

TEST_F(KeyboardFixture, AStillPictureLetsTheLightThreadSleepUntilTheLightingChanges) {
    struct Case {
        uint8_t mode;
        bool still;
    };
    const Case cases[] = {{28, true}, {4, true}, {17, true}, {0, false}, {5, false}, {6, false}};
    for (const Case& c : cases) {
        SetLighting(c.mode);
        uint32_t count = 1;
        const int wait = keyboard->LightPass(count, 0);
        EXPECT_EQ(wait >= 1000, c.still) << "mode " << int(c.mode) << " waits " << wait;
    }
}

// A keyboard whose light thread would sleep a minute after every pass, streamed
// or only mirrored for its picture.
class SleepyKeyboard : public CQelvanorKeyboardDevice {
public:
    using CQelvanorKeyboardDevice::CQelvanorKeyboardDevice;
    std::atomic<int> passes{0};

protected:
    int LightPass(uint32_t&, uint64_t) override {
        ++passes;
        return 60000;
    }
    int LightCatchUp(uint32_t&) override {
        ++passes;
        return 60000;
    }
};

TEST_F(KeyboardFixture, ChangingTheLightingWakesASleepingLightThread) {
    SleepyKeyboard sleepy(context);
    sleepy.Port().SetOpen(true);  // the thread only works while the port is open
    sleepy.StartLightThread();
    ASSERT_TRUE(Eventually([&] { return sleepy.passes == 1; }));
    sleepy.SetLightParameters(sleepy.LightParameters());
    EXPECT_TRUE(Eventually([&] { return sleepy.passes == 2; }));
    sleepy.ApplyProfile();
    EXPECT_TRUE(Eventually([&] { return sleepy.passes == 3; }));
    const int levels[] = {1, 2, 3};
    sleepy.TakeAudioLevels(levels, 3);
    EXPECT_TRUE(Eventually([&] { return sleepy.passes == 4; }));
    sleepy.StopLightThread();
}

// Counts what the light thread computes: streamed passes, and mirrored batches
// with the steps each ran.
class WatchedKeyboard : public CQelvanorKeyboardDevice {
public:
    using CQelvanorKeyboardDevice::CQelvanorKeyboardDevice;
    std::atomic<int> passes{0}, batches{0}, steps{0};

protected:
    int LightPass(uint32_t& count, uint64_t msSinceTick) override {
        ++passes;
        return CQelvanorKeyboardDevice::LightPass(count, msSinceTick);
    }
    int LightCatchUp(uint32_t& count) override {
        steps += Lighting().PassDue(count);
        ++batches;  // after its steps: a test that sees the batch sees them too
        return 60000;  // only a wake brings the next batch
    }
};

// The keyboard runs mode 0 itself; the host only mirrors it for the picture.
TEST_F(KeyboardFixture, AMirroredEffectIsComputedOnlyWhileItsPictureIsSeenAndThenCatchesUp) {
    WatchedKeyboard watched(context);
    watched.Port().SetOpen(true);
    LightInfo wave = watched.LightParameters();
    wave.SelectItem = 0;
    wave.Speed = 4;
    watched.SetLightParameters(wave);
    watched.StartLightThread();
    // Seen at the start: the thread has taken its start time once it ran a batch.
    ASSERT_TRUE(Eventually([&] { return watched.batches >= 1; }));
    const int batches = watched.batches, steps = watched.steps;

    watched.SetWindowHidden(true);
    clock.Advance(1000);
    watched.WakeLightThread();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(watched.batches, batches) << "nobody sees it";
    EXPECT_EQ(watched.passes, 0);

    // Shown again: one batch runs every step that fell due meanwhile.
    watched.SetWindowHidden(false);
    ASSERT_TRUE(Eventually([&] { return watched.batches == batches + 1; }));
    const int period = LightTables::LightThreadPeriod(0, 4);
    EXPECT_EQ(watched.steps - steps, 1000 / LightTables::kTickMs / period);

    // An unselected tab is not looked at either.
    watched.SetTabSelected(false);
    clock.Advance(1000);
    watched.WakeLightThread();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(watched.batches, batches + 1);
    watched.StopLightThread();
}

// Mode 30 is streamed: hidden or not, the keyboard gets its frames at the mode's cadence.
TEST_F(KeyboardFixture, AStreamedModeKeepsItsCadenceWhileHidden) {
    WatchedKeyboard watched(context);
    watched.Port().SetOpen(true);
    LightInfo host = watched.LightParameters();
    host.SelectItem = 30;
    watched.SetLightParameters(host);
    watched.SetWindowHidden(true);
    watched.SetTabSelected(false);
    watched.StartLightThread();
    ASSERT_TRUE(Eventually([&] { return watched.passes >= 1; }));
    const int before = watched.passes;
    clock.Advance(100);
    EXPECT_TRUE(Eventually([&] { return watched.passes > before; }));
    EXPECT_EQ(watched.batches, 0);
    watched.StopLightThread();
}

// As the program runs it, with a worker of its own: the frames of a streamed
// mode leave from the light thread, so a window nobody looks at is not woken
// for them; shown again, it is woken to bring its picture up to date.
TEST_F(KeyboardFixture, AStreamedModeReachesTheKeyboardWithoutWakingAHiddenWindow) {
    context.deviceWork = DeviceWorker::Mode::Thread;
    CQelvanorKeyboardDevice threaded(context);
    threaded.SetPanel(&panel);
    threaded.SetPanelName("XML\\DeviceXml\\keyboarddevice.xml");
    threaded.SetKeyCount(170);
    threaded.SetLedCount(170);
    threaded.AttachPanel();
    Firmware().Plug(SimTransport::Cable);
    CommandPort& port = threaded.Port();
    ASSERT_TRUE(port.CableChannel().Open(Firmware().ControlPath(SimTransport::Cable), true, true,
                                         true, false));
    port.SetTransport(Transport::Cable);
    port.SetOpen(true);
    threaded.SetWindowHidden(true);
    int pumpWakes = 0;  // the tab's frame pump, resting again after each wake
    threaded.SetFramePumpResume([&] {
        ++pumpWakes;
        threaded.RestFramePump();
    });
    threaded.RestFramePump();
    threaded.OnConnected();  // reads the tables on the worker, then starts the light thread
    ASSERT_TRUE(loop.RunUntil([&] { return threaded.LightThreadRunning(); }));
    LightInfo host = threaded.LightParameters();
    host.SelectItem = 30;
    threaded.SetLightParameters(host);

    // Ten steps 10 ms apart, each streamed as it is made.
    auto stepTenTimes = [&] {
        uint64_t frames = Firmware().FrameCount();
        for (int i = 1; i <= 10; ++i) {
            clock.Advance(2 * CQelvanorUSBDevice::kStreamIntervalMs);
            const int levels[] = {20 * i, 100, 50};
            threaded.TakeAudioLevels(levels, 3);  // wakes the light thread
            ASSERT_TRUE(Eventually([&] { return Firmware().FrameCount() > frames; })) << i;
            frames = Firmware().FrameCount();
            loop.RunPending();
        }
    };
    stepTenTimes();
    const uint8_t led = threaded.Positions().LedAt(64);
    EXPECT_EQ(Firmware().LastFrame().at(3 * led), 199) << "the last levels went out";
    ASSERT_TRUE(Eventually([&] { return threaded.Worker().Idle(); }));
    EXPECT_EQ(loop.RunPending(), 0);
    EXPECT_EQ(pumpWakes, 0) << "the hidden window was woken";

    // Seen, the window is woken to paint, at the picture's rate: 100 ms of
    // steps make at most four pictures, not ten.
    threaded.SetWindowHidden(false);
    EXPECT_TRUE(loop.RunUntil([&] { return pumpWakes == 1; })) << "nor woken to paint";
    stepTenTimes();
    EXPECT_TRUE(loop.RunUntil([&] { return pumpWakes >= 3; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    loop.RunPending();
    EXPECT_LE(pumpWakes, 1 + 4);
    threaded.StopLightThread();
}

TEST_F(KeyboardFixture, AppliedModeChangesSeedTheLightingState) {
    SetLighting(9);
    const KeyboardLightingState state = keyboard->Lighting().Snapshot();
    EXPECT_EQ(state.colourIndex[0], 33);
    EXPECT_EQ(state.colourIndex[1], 66);
    EXPECT_EQ(state.colourIndex[2], 99);
    EXPECT_EQ(state.colourIndex[5], 6);

    // Applying the same mode again leaves the running state alone...
    uint32_t count = 1;
    keyboard->LightPass(count, 0);
    const uint8_t advanced = keyboard->Lighting().Snapshot().colourIndex[0];
    EXPECT_EQ(advanced, 34);
    keyboard->ApplyProfile();
    EXPECT_EQ(keyboard->Lighting().Snapshot().colourIndex[0], advanced);
    // ...while a mode stored through SetLightParameters still counts as a change.
    SetLighting(11);
    EXPECT_EQ(keyboard->Lighting().Snapshot().rows.Union(9), 0x40) << "mode 11's initialiser ran";
}

TEST_F(KeyboardFixture, TheFramePumpPaintsOnlyKeysWhoseLightChanged) {
    Connect();
    SetLighting(28);
    uint32_t count = 5;
    keyboard->LightPass(count, 0);  // mode 28: everything off
    keyboard->SendLightFrame();
    EXPECT_EQ(Key(64)->lightLevel_, 0);
    const int paintsBefore = Key(64)->invalidateCount_;
    keyboard->SendLightFrame();
    EXPECT_EQ(Key(64)->invalidateCount_, paintsBefore) << "an idle keyboard repaints nothing";

    keyboard->SetLedColour(64, {255, 0, 0, 128});
    keyboard->SendLightFrame();
    EXPECT_EQ(Key(64)->invalidateCount_, paintsBefore) << "the picture follows at most every 33 ms";
    clock.Advance(33);
    keyboard->SendLightFrame();
    EXPECT_EQ(Key(64)->invalidateCount_, paintsBefore + 1);
    EXPECT_EQ(Key(64)->lightColour_, 0xFF0000u);
    EXPECT_EQ(Key(64)->lightLevel_, 128);
    EXPECT_EQ(Key(65)->invalidateCount_, paintsBefore);

    keyboard->SetFunctionMode(2);  // the key page: the picture shows no light
    clock.Advance(33);
    keyboard->SendLightFrame();
    EXPECT_EQ(Key(64)->lightLevel_, 0);
    EXPECT_EQ(Key(64)->lightColour_, 0u);
}

TEST_F(KeyboardFixture, ThePictureKeepsItsRateWhetherThePumpRunsLateOrOften) {
    Connect();
    SetLighting(28);
    uint32_t count = 5;
    keyboard->LightPass(count, 0);
    keyboard->SendLightFrame();
    uint8_t red = 0;
    auto paintsAfter = [&](int ms) {
        clock.Advance(ms);
        keyboard->SetLedColour(64, {++red, 0, 0, 255});
        const int before = Key(64)->invalidateCount_;
        keyboard->SendLightFrame();
        return Key(64)->invalidateCount_ > before;
    };
    ASSERT_TRUE(paintsAfter(1000));
    // A pump at the picture's rate that fired 4 ms late loses no frame:
    // the next one, back on time, paints too.
    EXPECT_TRUE(paintsAfter(37));
    EXPECT_TRUE(paintsAfter(29));
    // A pump every 5 ms paints no more often than every 33 ms.
    int paints = 0;
    for (int t = 0; t < 1000; t += 5) paints += paintsAfter(5) ? 1 : 0;
    EXPECT_LE(paints, 31) << "one second holds 31 frames 33 ms apart";
    EXPECT_GE(paints, 29);
}

TEST_F(KeyboardFixture, ThePictureWaitsWhileTheWindowOrItsPageHidesIt) {
    struct Case {
        const char* what;
        bool active, hidden, pictureHidden;
    };
    const Case cases[] = {{"hidden in the tray", true, true, false},
                          {"another window active", false, false, false},
                          {"the picture hidden by its page", true, false, true}};
    test::FakeControl* picture = Control("keyboard_device_key_light");
    Connect();
    SetLighting(28);
    uint8_t red = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keyboard->SetWindowActive(c.active);
        keyboard->SetWindowHidden(c.hidden);
        picture->SetVisible(!c.pictureHidden);
        keyboard->SetLedColour(64, {++red, 0, 0, 255});
        clock.Advance(33);
        keyboard->SendLightFrame();
        EXPECT_NE(Key(64)->lightColour_, uint32_t{red} << 16) << "painted while nobody looks";
        keyboard->SetWindowActive(true);
        keyboard->SetWindowHidden(false);
        picture->SetVisible(true);
        keyboard->SendLightFrame();
        EXPECT_EQ(Key(64)->lightColour_, uint32_t{red} << 16) << "caught up when shown";
    }
}

TEST_F(KeyboardFixture, OnlyHostRenderedModesStreamTheirFrameThroughTheLedMap) {
    Connect();
    const uint8_t led = keyboard->Positions().LedAt(64);
    for (uint8_t mode : {0, 14, 28}) {
        SetLighting(mode);
        keyboard->SendLightFrame();
    }
    EXPECT_EQ(Firmware().FrameCount(), 0u);

    SetLighting(30);
    const int levels[] = {200, 100, 50};
    keyboard->TakeAudioLevels(levels, 3);
    uint32_t count = 5;
    keyboard->LightPass(count, 0);
    keyboard->SendLightFrame();
    ASSERT_EQ(Firmware().FrameCount(), 1u);
    const std::vector<uint8_t> frame = Firmware().LastFrame();
    ASSERT_EQ(frame.size(), 3u * 126);
    EXPECT_EQ(frame[3 * led], 199);  // 200 x 255 / 256
    EXPECT_EQ(frame[3 * led + 1], 99);
    EXPECT_EQ(frame[3 * led + 2], 49);
}

TEST_F(KeyboardFixture, AFailedStreamPausesTheStreamForTwoHundredMillisecondsOnly) {
    Connect();
    SetLighting(29);
    Firmware().SetFault(SimFault::Status(kSimStatusFF, 1));
    keyboard->SendLightFrame();
    EXPECT_EQ(Firmware().FrameCount(), 0u);
    const uint64_t chunks = Firmware().StreamChunkCount();
    keyboard->SetLedColour(0, {1, 2, 3, 255});
    clock.Advance(33);
    keyboard->SendLightFrame();  // paints, but sends nothing yet
    EXPECT_EQ(Key(0)->lightColour_, 0x010203u);
    EXPECT_EQ(Firmware().StreamChunkCount(), chunks);
    clock.Advance(200 - 33);
    keyboard->SendLightFrame();
    EXPECT_EQ(Firmware().FrameCount(), 1u);
}

TEST_F(KeyboardFixture, WithLightingControlOffThePictureFreezesAndNothingIsStreamed) {
    Connect();
    SetLighting(30);
    keyboard->SendLightFrame();
    const uint64_t frames = Firmware().FrameCount();
    const uint32_t shown = Key(10)->lightColour_;
    keyboard->SetLightingControl(false);
    keyboard->SetLedColour(10, {9, 9, 9, 255});
    keyboard->SendLightFrame();
    EXPECT_EQ(Firmware().FrameCount(), frames);
    EXPECT_EQ(Key(10)->lightColour_, shown);

    Firmware().ClearRequests();
    keyboard->SetLightingControl(true);
    EXPECT_EQ(Requests(kCmdResumeLighting).size(), 1u) << "the keyboard gets its lighting back";
}

// The simulated keyboard's colour page: 3 bytes per device LED.
std::array<uint8_t, 3> PageColour(SimKeyboard& firmware, int page, uint8_t led) {
    const std::vector<uint8_t> bytes = firmware.ColourPage(page);
    return {bytes[3 * led], bytes[3 * led + 1], bytes[3 * led + 2]};
}

TEST_F(KeyboardFixture, EnteringCustomColoursShowsTheKeyboardsPageAndKeepsItInTheProfile) {
    Connect();
    const uint8_t led = keyboard->Positions().LedAt(64);
    const uint8_t colour[] = {10, 20, 30};
    Firmware().WriteMemory(SimRegion::ColourPages, 3 * led, colour);
    Firmware().ClearRequests();
    SetLighting(14);
    EXPECT_EQ(keyboard->GetLedColour(64), (LedColour{10, 20, 30, 254}));
    EXPECT_EQ(Requests(kCmdWriteColourPage).size(), 7u) << "378 bytes sent back in 56-byte chunks";
    const auto stored = keyboard->KeyboardData().GetCustomLightColors(0, 170);
    EXPECT_EQ(stored[64], (CustomLightColor{10, 20, 30, 255}));
}

TEST_F(KeyboardFixture, PaintingAndFillingCustomColoursReachTheKeyboardsPage) {
    Connect();
    const uint8_t led = keyboard->Positions().LedAt(64);
    using C = std::array<uint8_t, 3>;
    SetLighting(4);
    keyboard->PaintKey(64);
    EXPECT_EQ(PageColour(Firmware(), 0, led), (C{255, 255, 255})) << "only in mode 14";

    SetLighting(14);
    keyboard->PaintKey(64);
    EXPECT_EQ(PageColour(Firmware(), 0, led), (C{10, 20, 30}));
    CKeyboardProfiledata reread;
    reread.LoadProfile(keyboard->ProfileData().GetProfilePath());
    EXPECT_EQ(reread.GetCustomLightColors(0, 170)[64], (CustomLightColor{10, 20, 30, 255}));

    keyboard->FillCustomColours(false);
    EXPECT_EQ(PageColour(Firmware(), 0, led), (C{0, 0, 0}));
    EXPECT_EQ(PageColour(Firmware(), 0, keyboard->Positions().LedAt(0)), (C{0, 0, 0}));

    // A group of the profile goes to the keyboard's page of that number.
    keyboard->FillCustomColours(true);
    keyboard->LoadCustomGroup(0);
    keyboard->ShowCustomGroup(3);
    const CustomLightColor third = keyboard->KeyboardData().GetCustomLightColors(3, 170)[64];
    EXPECT_EQ(PageColour(Firmware(), 3, led), (C{third.Red, third.Green, third.Blue}));
    EXPECT_NE(PageColour(Firmware(), 3, led), (C{0, 0, 0})) << "page 3 starts dark";
}

}  // namespace
}  // namespace omni
