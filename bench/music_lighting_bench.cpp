// Music lighting end to end, against a private PulseAudio server with a null
// sink and the simulated keyboard in mode 29 (light thread and a 5 ms frame
// pump, streaming on its cable):
//  1. the process's CPU with the keyboard's music lighting alone, then with
//     capture and analysis running while music plays: the difference is what
//     capture costs on top of the lighting (goal: at most 1 % of one core);
//  2. the latency from a click written to a playback stream of the sink to
//     the first frame streamed to the keyboard that shows it (goal: 60 ms).
// Usage: music_lighting_bench [seconds per CPU window, default 10] [clicks, default 20]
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
#include "bench/BenchClock.h"
#include "bench/BenchPicture.h"
#include "bench/BenchSound.h"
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
using bench::ClickPlayer;
using bench::CountingKey;
using bench::CpuSeconds;
using bench::Ms;
using bench::Music;
using bench::Picture;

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
    ClickPlayer out(server.Address(), "music_lighting_bench", "bench");
    if (!out.IsOpen()) {
        std::printf("cannot play: %s\n", out.Error());
        return 1;
    }
    std::vector<double> latency;
    for (int n = 0; n < clicks; ++n) {
        // Dark again: the last click's bars have decayed.
        for (int i = 0; i < 300 && !kb.dark; ++i) out.Silence(1);
        kb.litAt = Wall::time_point{};
        kb.armed = true;
        const auto written = Wall::now();
        out.Click();
        out.Silence(30);
        const auto lit = kb.litAt.load();
        if (lit != Wall::time_point{}) latency.push_back(Ms(lit - written));
    }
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
