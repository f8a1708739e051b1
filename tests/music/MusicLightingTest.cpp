// Music lighting as the program runs it: what a player plays into the default
// sink of a private sound server reaches the simulated keyboard's frames.
#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

#include "audio/linux/FileRecordLock.h"
#include "audio/linux/PulsePlaybackCapture.h"
#include "devices/effects/KeyboardMode.h"
#include "shell/MusicCapture.h"
#include "tests/keyboard/KeyboardFixture.h"
#include "tests/support/PulseServer.h"

namespace omni::test {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48000;

// A tone switched on and off every `gapMs`: music lighting answers change.
std::vector<int16_t> Beats(int ms, int gapMs) {
    std::vector<int16_t> samples = SineWave(1875.0, 12000, kRate, 2, ms);
    const size_t gap = static_cast<size_t>(kRate) * gapMs / 1000 * 2;
    for (size_t i = 0; i < samples.size(); ++i)
        if ((i / gap) % 2 == 1) samples[i] = 0;
    return samples;
}

class MusicLightingTest : public KeyboardFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start()) << "the private PulseAudio server cannot start: "
                                    << server.Error();
        Connect();
        SetLighting(kModeMusic);
        MusicLightingRecord record;
        record.SetMode(0);  // one bar per column
        record.SetForeground(0, 255);
        keyboard->SetMusicLighting(record);
        music = std::make_unique<MusicCapture>(
            std::make_unique<PulsePlaybackCapture>(server.Address()),
            std::make_unique<FileRecordLock>(dir / "Omnivar512AudioRecord.lock"), 100);
        music->SetKeyboard(keyboard.get());
        music->Start();
        ASSERT_TRUE(Eventually([&] { return music->IsCapturing(); }, 4s));
    }
    void TearDown() override { music.reset(); }

    // One light-thread pass and one frame-pump turn, as the running program does them.
    void PassAndPump() {
        uint32_t count = 5;
        keyboard->LightPass(count, 0);
        clock.Advance(5);
        keyboard->SendLightFrame();
    }
    bool FrameLit() {
        const std::vector<uint8_t> frame = Firmware().LastFrame();
        return std::any_of(frame.begin(), frame.end(), [](uint8_t b) { return b != 0; });
    }
    bool BandsArrive() {
        const auto bands = keyboard->Lighting().Snapshot().spectrum;
        return std::any_of(bands.begin(), bands.end(), [](int32_t v) { return v != 0; });
    }

    PulseServer server{{"module-null-sink sink_name=music_a rate=48000 channels=2"}};
    std::unique_ptr<MusicCapture> music;
};

TEST_F(MusicLightingTest, SoundPlayedReachesTheBandsAndTheStreamedFramesInModeTwentyNine) {
    auto player = server.Play("music_a", Beats(6000, 40));
    ASSERT_TRUE(player) << server.Error();
    ASSERT_TRUE(Eventually([&] { return BandsArrive(); }, 4s)) << "no band levels reached the keyboard";
    EXPECT_TRUE(Eventually(
        [&] {
            PassAndPump();
            return FrameLit();
        },
        3s))
        << "no streamed frame showed the music";
}

TEST_F(MusicLightingTest, SilenceStreamsDarkBars) {
    // Capture runs (the sink may be suspended and send nothing): every frame stays dark.
    for (int i = 0; i < 100; ++i) {
        PassAndPump();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_GE(Firmware().FrameCount(), 1u);
    EXPECT_FALSE(FrameLit());
}

TEST_F(MusicLightingTest, CaptureRunsOnlyWhileTheKeyboardIsInTheMusicMode) {
    SetLighting(0);
    music->Wake();
    EXPECT_TRUE(Eventually([&] { return !music->IsCapturing(); }, 2s));
    SetLighting(kModeMusic);
    music->Wake();
    EXPECT_TRUE(Eventually([&] { return music->IsCapturing(); }, 4s));
    music->SetKeyboard(nullptr);
    EXPECT_TRUE(Eventually([&] { return !music->IsCapturing(); }, 2s)) << "no keyboard, no capture";
}

TEST_F(MusicLightingTest, AnUnreachableServerIsReported) {
    server.Stop();
    EXPECT_TRUE(Eventually([&] { return music->State() == CaptureResult::NoServer; }, 4s));
    ASSERT_TRUE(server.Start()) << server.Error();
    EXPECT_TRUE(Eventually([&] { return music->State() == CaptureResult::Ok; }, 6s));
}

}  // namespace
}  // namespace omni::test
