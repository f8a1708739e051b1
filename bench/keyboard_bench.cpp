// CPU of a connected simulated keyboard while it animates: its light thread,
// a 5 ms frame pump painting a 126-key picture, its notification thread
// receiving key presses, and the streaming of the host-rendered modes.
// Usage: keyboard_bench [seconds per mode, default 10]
// Prints, per mode, the process's CPU in percent of one core and what the
// pump did per second (key pictures repainted, frames streamed).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchPicture.h"
#include "devices/CQelvanorKeyboardDevice.h"
#include "platform/DebugOutput.h"
#include "platform/ManualMessageLoop.h"
#include "sim/SimBackend.h"

namespace omni {
namespace {

using Clock = std::chrono::steady_clock;
using bench::CountingKey;
using bench::CpuSeconds;
using bench::Picture;

struct Figures {
    double cpuPercent = 0;
    double repaintsPerSecond = 0;
    double framesPerSecond = 0;
};

Figures Measure(uint8_t mode, std::chrono::seconds window) {
    ManualClock loopClock(0);
    ManualMessageLoop loop(loopClock);
    SimBackend sim;
    DeviceContext context;
    context.backend = &sim;
    context.clock = &SystemClock::Instance();
    context.loop = &loop;

    Picture panel("", "QelvanorKeyboardDevice");
    Picture* picture = panel.Add<Picture>("keyboard_device_key_light", "SelectPanel");
    std::vector<CountingKey*> keys;
    for (int p = 0; p < 126; ++p)
        keys.push_back(picture->Add<CountingKey>(p));

    CQelvanorKeyboardDevice keyboard(context);
    keyboard.SetPanel(&panel);
    keyboard.SetPanelName("XML\\DeviceXml\\keyboarddevice.xml");
    keyboard.SetKeyCount(170);
    keyboard.SetLedCount(170);
    keyboard.AttachPanel();

    SimKeyboard& firmware = sim.Keyboard();
    firmware.Plug(SimTransport::Cable);
    CommandPort& port = keyboard.Port();
    port.CableChannel().Open(firmware.ControlPath(SimTransport::Cable), true, true, true, false);
    port.SetTransport(Transport::Cable);
    port.SetOpen(true);
    keyboard.OpenNotificationChannel(false, firmware.NotificationPath(SimTransport::Cable));
    keyboard.OnConnected();

    LightInfo info = keyboard.LightParameters();
    info.SelectItem = mode;
    info.Speed = 4;
    info.Light = 4;
    info.MultiColor = 1;
    keyboard.SetLightParameters(info);
    keyboard.ApplyProfile();
    const int levels[] = {255, 80, 0};
    keyboard.TakeAudioLevels(levels, 3);

    // Settle, then measure: the pump runs every 5 ms, a key goes down and up
    // every 100 ms as someone types.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    keyboard.SendLightFrame();
    const uint64_t framesBefore = firmware.FrameCount();
    uint64_t repaintsBefore = 0;
    for (const CountingKey* key : keys)
        repaintsBefore += key->repaints;
    const double cpuBefore = CpuSeconds();
    const auto start = Clock::now();
    auto next = start;
    int tick = 0;
    while (Clock::now() - start < window) {
        next += std::chrono::milliseconds(5);
        std::this_thread::sleep_until(next);
        keyboard.SendLightFrame();
        if (++tick % 20 == 0) firmware.PressKey(static_cast<uint8_t>(22 + tick / 20 % 60));
        if (tick % 20 == 10) firmware.ReleaseKey(static_cast<uint8_t>(22 + tick / 20 % 60));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuBefore;

    uint64_t repaints = 0;
    for (const CountingKey* key : keys)
        repaints += key->repaints;
    keyboard.StopThreads();
    return {100.0 * cpu / seconds, static_cast<double>(repaints - repaintsBefore) / seconds,
            static_cast<double>(firmware.FrameCount() - framesBefore) / seconds};
}

}  // namespace
}  // namespace omni

int main(int argc, char** argv) {
    using namespace omni;
    // Packet dumps are formatted as usual but written nowhere.
    DebugOutput::SetCapture([](std::string_view) {});
    const std::chrono::seconds window(argc > 1 ? std::max(1, std::atoi(argv[1])) : 10);
    struct Mode {
        uint8_t mode;
        const char* name;
    };
    const Mode modes[] = {{0, "column wave (busy)"},
                          {5, "ripple from key presses (busy)"},
                          {30, "host colour, streamed"},
                          {28, "off (idle)"}};
    for (const Mode& m : modes) {
        const Figures f = Measure(m.mode, window);
        std::printf(
            "mode %2d %-32s CPU %6.2f %% of one core   key repaints %7.0f /s   frames streamed "
            "%5.0f /s\n",
            m.mode, m.name, f.cpuPercent, f.repaintsPerSecond, f.framesPerSecond);
        std::fflush(stdout);
    }
    return 0;
}
