// Music capture against a private PulseAudio server with a null sink:
//  1. the process's CPU while capture and analysis run, with music playing
//     into the sink and with the sink silent (target: at most 1 % of a core);
//  2. the cost of analysing one packet and running the band pipeline;
//  3. the latency from a click written to a playback stream of the sink to
//     the band frame that shows it, split into the sound server's part (click
//     written to its packet analysed) and ours (packet analysed to band frame
//     handed to the keyboard, including the wait for every third frame).
// Usage: music_capture_bench [seconds of music, default 10] [clicks, default 30]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "audio/BandPipeline.h"
#include "audio/CAudioManager.h"
#include "audio/SpectrumAnalyser.h"
#include "audio/linux/PulsePlaybackCapture.h"
#include "bench/BenchClock.h"
#include "bench/BenchSound.h"
#include "platform/DebugOutput.h"
#include "tests/support/PulseServer.h"

namespace omni {
namespace {

using Clock = std::chrono::steady_clock;
using bench::ClickPlayer;
using bench::CpuSeconds;
using bench::kChannels;
using bench::kRate;
using bench::Ms;
using bench::Music;
constexpr int32_t kSeen = 1000;  // a level (or band change) that counts as the click

// Notes when a frame holding the click was analysed, and when a band frame
// showing it reached the keyboard.
class ClickWatch final : public LevelFrameTarget, public AudioSpectrumSink {
public:
    explicit ClickWatch(BandPipeline& pipeline) : pipeline_(pipeline) {}
    void TakeLevelFrame(const LevelFrame& frame) override {
        if (*std::max_element(frame.begin(), frame.end()) >= kSeen) {
            Clock::time_point none{};
            analysed_.compare_exchange_strong(none, Clock::now());
        }
        pipeline_.TakeLevelFrame(frame);
    }
    void TakeAudioSpectrum(const int* bands, size_t count) override {
        if (*std::max_element(bands, bands + count) >= kSeen) {
            Clock::time_point none{};
            shown_.compare_exchange_strong(none, Clock::now());
        }
    }
    void TakeAudioLevels(const int*, size_t) override {}
    void Arm() {
        analysed_ = Clock::time_point{};
        shown_ = Clock::time_point{};
    }
    Clock::time_point Analysed() const { return analysed_; }
    Clock::time_point Shown() const { return shown_; }

private:
    BandPipeline& pipeline_;
    std::atomic<Clock::time_point> analysed_{};
    std::atomic<Clock::time_point> shown_{};
};

void AnalysisCost() {
    std::vector<uint8_t> packet(kRate / 100 * kChannels * 2);
    std::mt19937 random(2);
    for (auto& b : packet) b = static_cast<uint8_t>(random());
    SpectrumAnalyser analyser;
    BandPipeline pipeline;
    LevelFrame frame;
    const int rounds = 20000;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        packet[0] = static_cast<uint8_t>(i);
        analyser.Analyse(packet, frame);
        pipeline.TakeLevelFrame(frame);
    }
    const double us = Ms(Clock::now() - start) * 1000.0 / rounds;
    std::printf("analysis + band pipeline per 10 ms packet: %.1f us (%.2f %% of a core at 100 "
                "packets/s)\n",
                us, us / 100.0);
}

void Cpu(test::PulseServer& server, int seconds) {
    BandPipeline pipeline;
    CAudioManager manager(std::make_unique<PulsePlaybackCapture>(server.Address()));
    manager.SetTarget(&pipeline);
    if (manager.Start() != CaptureResult::Ok) {
        std::printf("capture did not start\n");
        return;
    }
    auto player = server.Play("bench", Music(seconds + 3));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the null sink's first block
    double cpu = CpuSeconds();
    auto wall = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::printf("capture + analysis, music playing: %.2f %% of one core over %d s\n",
                100.0 * (CpuSeconds() - cpu) / (Ms(Clock::now() - wall) / 1000.0), seconds);
    player.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    cpu = CpuSeconds();
    wall = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds / 2));
    std::printf("capture + analysis, sink silent (null sinks never suspend): %.2f %% of one core\n",
                100.0 * (CpuSeconds() - cpu) / (Ms(Clock::now() - wall) / 1000.0));
}

void Latency(test::PulseServer& server, int clicks) {
    BandPipeline pipeline;
    ClickWatch watch(pipeline);
    pipeline.SetKeyboard(&watch);
    CAudioManager manager(std::make_unique<PulsePlaybackCapture>(server.Address()));
    manager.SetTarget(&watch);
    if (manager.Start() != CaptureResult::Ok) {
        std::printf("capture did not start\n");
        return;
    }
    ClickPlayer player(server.Address(), "music_capture_bench", "bench");
    if (!player.IsOpen()) {
        std::printf("cannot play: %s\n", player.Error());
        return;
    }

    std::vector<double> whole, server_part, ours;
    for (int n = 0; n < clicks; ++n) {
        watch.Arm();
        const auto written = Clock::now();
        player.Click();
        player.Silence(30);
        const auto analysed = watch.Analysed();
        const auto shown = watch.Shown();
        if (analysed == Clock::time_point{} || shown == Clock::time_point{}) continue;
        whole.push_back(Ms(shown - written));
        server_part.push_back(Ms(analysed - written));
        ours.push_back(Ms(shown - analysed));
    }
    if (whole.empty()) {
        std::printf("no click was seen\n");
        return;
    }
    const auto report = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("  %-52s median %5.1f ms, max %5.1f ms\n", what, v[v.size() / 2], v.back());
    };
    std::printf("click latency over %zu of %d clicks:\n", whole.size(), clicks);
    report("click written -> band frame at the keyboard:", whole);
    report("  click written -> its packet analysed (server):", server_part);
    report("  packet analysed -> band frame at the keyboard (ours):", ours);
}

}  // namespace
}  // namespace omni

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const int clicks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    omni::DebugOutput::SetCapture([](std::string_view) {});
    omni::test::PulseServer server({"module-null-sink sink_name=bench rate=48000 channels=2"});
    if (!server.Start()) {
        std::printf("the private PulseAudio server cannot start: %s\n", server.Error().c_str());
        return 1;
    }
    omni::AnalysisCost();
    omni::Cpu(server, seconds);
    omni::Latency(server, clicks);
    return 0;
}
