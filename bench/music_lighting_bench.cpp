// Music lighting end to end, against a private PulseAudio server with a null
// sink and the simulated keyboard in mode 29 (light thread and a 5 ms frame
// pump, streaming on its cable):
//  1. the process's CPU with the keyboard's music lighting alone, then with
//     capture and analysis running while music plays: the difference is what
//     capture costs on top of the lighting (goal: at most 1 % of one core);
//  2. the latency from a click written to a playback stream of the sink to
//     the first frame streamed to the keyboard that shows it (goal: 60 ms).
// Usage: music_lighting_bench [seconds per CPU window, default 10] [clicks, default 20]
#include <sys/resource.h>

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/linux/FileRecordLock.h"
#include "audio/linux/PulsePlaybackCapture.h"
#include "devices/CQelvanorKeyboardDevice.h"
#include "devices/effects/KeyboardMode.h"
#include "platform/DebugOutput.h"
#include "platform/ManualMessageLoop.h"
#include "shell/MusicCapture.h"
#include "sim/SimBackend.h"
#include "tests/support/PulseServer.h"

namespace omni {
namespace {

using Wall = std::chrono::steady_clock;
constexpr int kRate = 48000;
constexpr int kChannels = 2;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}
double Ms(Wall::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A key of the picture that only counts how often it is repainted.
class CountingKey final : public UiControl {
public:
    explicit CountingKey(int position)
        : name_("key_" + std::to_string(position)), led_("light_" + std::to_string(position)) {}
    std::string GetName() const override { return name_; }
    std::string GetClass() const override { return "DeviceKeyButton"; }
    std::string GetUserData() const override { return led_; }
    UiControl* FindSubControl(std::string_view) override { return nullptr; }
    bool IsVisible() const override { return true; }
    void Invalidate() override { ++repaints; }

    uint64_t repaints = 0;

private:
    std::string name_, led_;
};

// The picture: a select panel of 126 keys inside the panel.
class Picture final : public UiControl {
public:
    Picture(std::string name, std::string cls) : name_(std::move(name)), class_(std::move(cls)) {}
    std::string GetName() const override { return name_; }
    std::string GetClass() const override { return class_; }
    int GetCount() const override { return static_cast<int>(children_.size()); }
    UiControl* GetItemAt(int i) const override {
        return i >= 0 && i < GetCount() ? children_[static_cast<size_t>(i)].get() : nullptr;
    }
    UiControl* FindSubControl(std::string_view name) override {
        for (const auto& child : children_) {
            if (child->GetName() == name) return child.get();
            if (UiControl* found = child->FindSubControl(name)) return found;
        }
        return nullptr;
    }
    template <typename T, typename... Args>
    T* Add(Args&&... args) {
        children_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T*>(children_.back().get());
    }

private:
    std::string name_, class_;
    std::vector<std::unique_ptr<UiControl>> children_;
};

// The simulated keyboard on its cable in mode 29 (one bar per column, red on
// black), with its light thread running.
struct MusicKeyboard {
    MusicKeyboard() {
        context.backend = &sim;
        context.clock = &SystemClock::Instance();
        context.loop = &loop;
        Picture* picture = panel.Add<Picture>("keyboard_device_key_light", "SelectPanel");
        for (int p = 0; p < 126; ++p)
            picture->Add<CountingKey>(p);
        keyboard = std::make_unique<CQelvanorKeyboardDevice>(context);
        keyboard->SetPanel(&panel);
        keyboard->SetPanelName("XML\\DeviceXml\\keyboarddevice.xml");
        keyboard->SetKeyCount(170);
        keyboard->SetLedCount(170);
        keyboard->AttachPanel();
        SimKeyboard& firmware = sim.Keyboard();
        firmware.Plug(SimTransport::Cable);
        CommandPort& port = keyboard->Port();
        port.CableChannel().Open(firmware.ControlPath(SimTransport::Cable), true, true, true,
                                 false);
        port.SetTransport(Transport::Cable);
        port.SetOpen(true);
        keyboard->OnConnected();
        LightInfo info = keyboard->LightParameters();
        info.SelectItem = kModeMusic;
        info.Light = 4;
        keyboard->SetLightParameters(info);
        keyboard->ApplyProfile();
        MusicLightingRecord record;
        record.SetMode(0);
        record.SetForeground(0, 255);
        keyboard->SetMusicLighting(record);
    }
    ~MusicKeyboard() { keyboard->StopThreads(); }
    // The frame pump: every 5 ms on its own thread, noting when a streamed
    // frame first shows light after Arm().
    void StartPump() {
        pump = std::thread([this] {
            auto next = Wall::now();
            while (!stop) {
                next += std::chrono::milliseconds(5);
                std::this_thread::sleep_until(next);
                keyboard->SendLightFrame();
                const std::vector<uint8_t> frame = sim.Keyboard().LastFrame();
                const bool lit = std::any_of(frame.begin(), frame.end(), [](uint8_t b) { return b; });
                if (lit && armed) {
                    armed = false;
                    litAt = Wall::now();
                }
                dark = !lit;
            }
        });
    }
    void StopPump() {
        stop = true;
        if (pump.joinable()) pump.join();
    }

    ManualClock loopClock{0};
    ManualMessageLoop loop{loopClock};
    SimBackend sim;
    DeviceContext context;
    Picture panel{"", "QelvanorKeyboardDevice"};
    std::unique_ptr<CQelvanorKeyboardDevice> keyboard;
    std::thread pump;
    std::atomic<bool> stop{false};
    std::atomic<bool> armed{false};
    std::atomic<bool> dark{true};
    std::atomic<Wall::time_point> litAt{};
};

std::vector<int16_t> Music(int seconds) {
    std::vector<int16_t> samples;
    const size_t frames = static_cast<size_t>(kRate) * seconds;
    samples.reserve(frames * kChannels);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double beat = std::fmod(t, 0.5);
        const double v = 6000 * std::exp(-beat * 8) * std::sin(2 * M_PI * 55 * t) +
                         1500 * (std::sin(2 * M_PI * 440 * t) + std::sin(2 * M_PI * 659 * t));
        for (int c = 0; c < kChannels; ++c)
            samples.push_back(static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)));
    }
    return samples;
}

double CpuPercent(int seconds) {
    const double cpu = CpuSeconds();
    const auto wall = Wall::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 100.0 * (CpuSeconds() - cpu) / (Ms(Wall::now() - wall) / 1000.0);
}

}  // namespace
}  // namespace omni

int main(int argc, char** argv) {
    using namespace omni;
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const int clicks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    DebugOutput::SetCapture([](std::string_view) {});
    test::PulseServer server({"module-null-sink sink_name=bench rate=48000 channels=2"});
    if (!server.Start()) {
        std::printf("the private PulseAudio server cannot start: %s\n", server.Error().c_str());
        return 1;
    }
    test::TempDir dir;
    MusicKeyboard kb;
    kb.StartPump();

    // 1. CPU: the lighting alone, then with capture and analysis of music.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double alone = CpuPercent(seconds);
    auto music = std::make_unique<MusicCapture>(
        std::make_unique<PulsePlaybackCapture>(server.Address()),
        std::make_unique<FileRecordLock>(dir / "Omnivar512AudioRecord.lock"));
    music->SetKeyboard(kb.keyboard.get());
    music->Start();
    auto player = server.Play("bench", Music(seconds + 4));
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the null sink's first block
    const double withMusic = CpuPercent(seconds);
    player.reset();
    std::printf("keyboard music lighting alone (light thread + 5 ms pump): %.2f %% of one core\n",
                alone);
    std::printf("with capture + analysis of music playing:                 %.2f %% of one core\n",
                withMusic);
    std::printf("capture + analysis on top of the lighting:                %.2f %% of one core\n",
                withMusic - alone);

    // 2. Latency: a 30 ms click into a sink kept busy with silence, after the
    // bars went dark again.
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, kRate, kChannels};
    const uint32_t tenMs = kRate / 100 * kChannels * 2;
    pa_buffer_attr attr{static_cast<uint32_t>(-1), tenMs, static_cast<uint32_t>(-1),
                        static_cast<uint32_t>(-1), static_cast<uint32_t>(-1)};
    int error = 0;
    pa_simple* out = pa_simple_new(server.Address().c_str(), "music_lighting_bench",
                                   PA_STREAM_PLAYBACK, "bench", "clicks", &sampleFormat, nullptr, &attr,
                                   &error);
    if (!out) {
        std::printf("cannot play: %s\n", pa_strerror(error));
        return 1;
    }
    const std::vector<int16_t> silence(tenMs / 2, 0);
    const std::vector<int16_t> click = test::SineWave(1875.0, 20000, kRate, kChannels, 30);
    for (int i = 0; i < 250; ++i)
        pa_simple_write(out, silence.data(), tenMs, &error);
    std::vector<double> latency;
    for (int n = 0; n < clicks; ++n) {
        // Dark again: the last click's bars have decayed.
        for (int i = 0; i < 300 && !kb.dark; ++i)
            pa_simple_write(out, silence.data(), tenMs, &error);
        kb.litAt = Wall::time_point{};
        kb.armed = true;
        const auto written = Wall::now();
        pa_simple_write(out, click.data(), click.size() * 2, &error);
        for (int i = 0; i < 30; ++i)
            pa_simple_write(out, silence.data(), tenMs, &error);
        const auto lit = kb.litAt.load();
        if (lit != Wall::time_point{}) latency.push_back(Ms(lit - written));
    }
    pa_simple_free(out);
    music.reset();
    kb.StopPump();
    if (latency.empty()) {
        std::printf("no click reached a streamed frame\n");
        return 1;
    }
    std::sort(latency.begin(), latency.end());
    std::printf("click written -> first streamed frame showing it, %zu of %d clicks: median %.1f "
                "ms, max %.1f ms\n",
                latency.size(), clicks, latency[latency.size() / 2], latency.back());
    return 0;
}
