#include "audio/linux/PulsePlaybackCapture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <sstream>

#include <gtest/gtest.h>

#include "audio/AudioDaemon.h"
#include "audio/BandPipeline.h"
#include "audio/CAudioManager.h"
#include "audio/linux/FileRecordLock.h"
#include "tests/audio/RecordingKeyboard.h"
#include "tests/support/PulseServer.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using namespace std::chrono_literals;

// 1875 Hz on both channels at 48 kHz: bin 1875 × 1024 ÷ 96000 = 20, band 4.
constexpr double kToneHz = 1875.0;
constexpr size_t kToneBin = 20;
constexpr size_t kToneBand = 4;
constexpr int kLoud = 1000;

// Counts the level frames, and those whose loudest bin is the tone's, and
// hands them on to the band pipeline.
class FrameRecorder final : public LevelFrameTarget {
public:
    explicit FrameRecorder(LevelFrameTarget& next) : next_(next) {}
    void TakeLevelFrame(const LevelFrame& frame) override {
        ++frames_;
        const auto loudest = std::max_element(frame.begin(), frame.end());
        if (*loudest >= kLoud && static_cast<size_t>(loudest - frame.begin()) == kToneBin) {
            ++toneFrames_;
        }
        if (std::any_of(frame.begin(), frame.end(), [](int32_t v) { return v != 0; })) {
            ++soundFrames_;
        }
        next_.TakeLevelFrame(frame);
    }
    int Frames() const { return frames_; }
    int ToneFrames() const { return toneFrames_; }
    int SoundFrames() const { return soundFrames_; }

private:
    LevelFrameTarget& next_;
    std::atomic<int> frames_{0};
    std::atomic<int> toneFrames_{0};
    std::atomic<int> soundFrames_{0};
};

// The source each of the server's recording streams reads from, by name.
std::vector<std::string> RecordedSources(test::PulseServer& server) {
    std::map<std::string, std::string> names;
    std::istringstream sources(server.Pactl({"list", "short", "sources"}).value_or(""));
    for (std::string index, name, rest; sources >> index >> name && std::getline(sources, rest);) {
        names[index] = name;
    }
    std::vector<std::string> recorded;
    std::istringstream outputs(server.Pactl({"list", "short", "source-outputs"}).value_or(""));
    for (std::string index, source, rest; outputs >> index >> source && std::getline(outputs, rest);) {
        recorded.push_back(names[source]);
    }
    return recorded;
}

class PulseCaptureTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start()) << "the private PulseAudio server cannot start: "
                                    << server.Error();
        pipeline.SetKeyboard(&keyboard);
        manager.SetTarget(&frames);
    }
    std::unique_ptr<test::PulseServer::Player> PlayTone(const std::string& sink, int ms = 4000) {
        auto player = server.Play(sink, test::SineWave(kToneHz, 8000, 48000, 2, ms));
        EXPECT_TRUE(player) << server.Error();
        return player;
    }
    // A null sink without a low-latency client renders two seconds in one
    // block and takes a new client's latency only after that block: the
    // recorder of a fresh server gets its first data after up to 2 s, and a
    // sink is heard at once only when a player kept it busy since then.
    void StartCapture() {
        ASSERT_EQ(manager.Start(), CaptureResult::Ok);
        ASSERT_TRUE(test::Eventually([&] { return frames.Frames() >= 3; }, 4s));
    }
    bool HearsTone(std::chrono::milliseconds limit = 2s) {
        const int before = frames.ToneFrames();
        return test::Eventually([&] { return frames.ToneFrames() >= before + 3; }, limit);
    }

    test::DebugCapture debug;
    test::PulseServer server{{"module-null-sink sink_name=music_a rate=48000 channels=2",
                              "module-null-sink sink_name=music_b rate=48000 channels=2"}};
    test::RecordingKeyboard keyboard;
    BandPipeline pipeline;
    FrameRecorder frames{pipeline};
    CAudioManager manager{std::make_unique<PulsePlaybackCapture>(server.Address())};
};

TEST_F(PulseCaptureTest, RecordsTheDefaultSinksMonitorNeverTheMicrophone) {
    ASSERT_GE(server.LoadModule("module-null-source", "source_name=microphone"), 0)
        << server.Error();
    ASSERT_TRUE(server.Pactl({"set-default-source", "microphone"})) << server.Error();

    ASSERT_EQ(manager.Start(), CaptureResult::Ok);
    EXPECT_TRUE(manager.IsRunning());
    const CaptureFormat format = manager.Format();
    EXPECT_EQ(format.device, "music_a.monitor");
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSecond, 48000);
    EXPECT_EQ(format.BlockAlign(), 4);
    EXPECT_EQ(RecordedSources(server), std::vector<std::string>{"music_a.monitor"});
    ASSERT_TRUE(test::Eventually([&] { return frames.Frames() >= 5; }));

    manager.Stop();
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_TRUE(RecordedSources(server).empty());
}

TEST_F(PulseCaptureTest, SilenceStaysDarkAndAToneLightsItsBand) {
    StartCapture();
    ASSERT_TRUE(test::Eventually([&] { return frames.Frames() >= 30; }));
    EXPECT_EQ(frames.SoundFrames(), 0);
    for (const auto& buffer : keyboard.Spectra()) {
        ASSERT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](int v) { return v == 0; }));
    }

    // Lighting follows change, and only every third frame reaches the
    // keyboard: a tone beating 60 ms on, 40 ms off changes often enough.
    keyboard.Clear();
    std::vector<int16_t> beat = test::SineWave(kToneHz, 8000, 48000, 2, 1000);
    for (size_t i = 0; i < beat.size(); ++i) {
        if ((i / 2) % 4800 >= 2880) beat[i] = 0;
    }
    auto player = server.Play("music_a", beat);
    ASSERT_TRUE(player) << server.Error();
    ASSERT_TRUE(HearsTone());
    ASSERT_TRUE(player->Wait(5000));
    const auto spectra = keyboard.Spectra();
    const bool lit = std::any_of(spectra.begin(), spectra.end(), [](const std::vector<int>& b) {
        return b[kToneBand] >= kLoud &&
               std::max_element(b.begin(), b.end()) - b.begin() == static_cast<long>(kToneBand);
    });
    EXPECT_TRUE(lit);
}

// Music lighting answers change, not loudness: once a steady tone sounds, the
// band changes that reach the keyboard stay near 0. 1500 Hz fits whole periods
// into every 10 ms packet, so each packet's spectrum is the same.
TEST_F(PulseCaptureTest, ASteadyToneGivesChangesNearZeroAfterItsFirstFrame) {
    auto player = server.Play("music_a", test::SineWave(1500.0, 4000, 48000, 2, 8000));
    ASSERT_TRUE(player) << server.Error();
    StartCapture();
    ASSERT_TRUE(test::Eventually([&] { return frames.SoundFrames() >= 10; }, 3s));
    keyboard.Clear();
    ASSERT_TRUE(test::Eventually([&] { return keyboard.Spectra().size() >= 20; }, 3s));
    // A starved player (a busy machine) leaves a gap now and then, and a gap
    // is a change; nearly every frame of the steady tone stays near 0.
    const auto spectra = keyboard.Spectra();
    const auto quiet = std::count_if(spectra.begin(), spectra.end(), [](const std::vector<int>& b) {
        return *std::max_element(b.begin(), b.begin() + 25) < kLoud / 20;
    });
    EXPECT_GE(quiet * 10, static_cast<long>(spectra.size()) * 8)
        << quiet << " of " << spectra.size()
        << " frames near 0; a tone this loud changes its bins by thousands when it starts";
}

TEST_F(PulseCaptureTest, FollowsTheDefaultSinkWhenTheUserSwitchesIt) {
    auto player = PlayTone("music_b", 8000);  // played before it is recorded: see StartCapture
    StartCapture();
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(frames.ToneFrames(), 0) << "music_b is not the default yet";

    const auto switched = std::chrono::steady_clock::now();
    ASSERT_TRUE(server.SetDefaultSink("music_b")) << server.Error();
    ASSERT_TRUE(HearsTone(1500ms)) << "capture follows within about a second";
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - switched);
    RecordProperty("tone_heard_after_switch_ms", static_cast<int>(ms.count()));
    EXPECT_EQ(manager.Format().device, "music_b.monitor");
    EXPECT_EQ(RecordedSources(server), std::vector<std::string>{"music_b.monitor"});
    EXPECT_TRUE(manager.IsRunning());
}

TEST_F(PulseCaptureTest, MovesOnWhenTheRecordedSinkGoesAway) {
    const int module = server.LoadModule("module-null-sink", "sink_name=music_c rate=44100");
    ASSERT_GE(module, 0) << server.Error();
    ASSERT_TRUE(server.SetDefaultSink("music_c"));
    test::TempDir dir;
    FileRecordLock lock(dir / "Omnivar512AudioRecord.lock");
    AudioDaemon daemon(manager, lock);
    daemon.Start();
    ASSERT_TRUE(test::Eventually([&] { return manager.Format().device == "music_c.monitor"; }));
    EXPECT_EQ(manager.Format().samplesPerSecond, 44100);

    ASSERT_TRUE(server.UnloadModule(module)) << server.Error();
    const std::string fallback = server.DefaultSink();
    ASSERT_TRUE(test::Eventually(
        [&] { return manager.IsRunning() && manager.Format().device == fallback + ".monitor"; },
        3s));
    auto player = PlayTone(fallback);
    EXPECT_TRUE(HearsTone());
}

TEST_F(PulseCaptureTest, ReconnectsAfterTheServerRestarts) {
    test::TempDir dir;
    FileRecordLock lock(dir / "Omnivar512AudioRecord.lock");
    AudioDaemon daemon(manager, lock);
    daemon.Start();
    ASSERT_TRUE(test::Eventually([&] { return manager.IsRunning() && frames.Frames() > 0; }));

    server.Kill();
    ASSERT_TRUE(test::Eventually([&] { return !manager.IsRunning(); }, 2s));
    std::this_thread::sleep_for(1500ms);  // the daemon keeps trying, backing off
    ASSERT_TRUE(server.Start()) << server.Error();
    const auto restarted = std::chrono::steady_clock::now();
    const int before = frames.Frames();
    ASSERT_TRUE(test::Eventually([&] { return manager.IsRunning(); }, 3s));
    RecordProperty("reconnected_after_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - restarted)
                                        .count()));
    EXPECT_TRUE(test::Eventually([&] { return frames.Frames() > before + 10; }));
    auto player = PlayTone("music_a");
    EXPECT_TRUE(HearsTone());
    EXPECT_TRUE(debug.Contains("the sound server went away"));
}

TEST_F(PulseCaptureTest, SaysWhyCaptureCannotStart) {
    test::PulseServer sinkless(std::vector<std::string>{});
    ASSERT_TRUE(sinkless.Start()) << sinkless.Error();
    CAudioManager nowhere(std::make_unique<PulsePlaybackCapture>(sinkless.Address()));
    EXPECT_EQ(nowhere.Start(), CaptureResult::NoDefaultSink);
    EXPECT_FALSE(nowhere.IsRunning());

    server.Stop();
    EXPECT_EQ(manager.Start(), CaptureResult::NoServer);
    EXPECT_FALSE(manager.IsRunning());
}

}  // namespace
}  // namespace omni
