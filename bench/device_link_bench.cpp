// Cost of the device link against the simulated devices: one command
// exchange (and its share of the 1 ms USB frame a real exchange travels in),
// one light frame, one discovery pass with and without devices, and the CPU
// the discovery thread takes while nothing is attached.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "bench/BenchClock.h"
#include "device_link/CommandPort.h"
#include "device_link/DiscoveryThread.h"
#include "platform/DebugOutput.h"
#include "platform/ManualMessageLoop.h"
#include "sim/SimBackend.h"

namespace {

using namespace omni;

constexpr size_t kForeignDevices = 50;

// A product plugged on one appearance with its command port open on it.
struct OpenPort {
    OpenPort(SimProductKind kind, SimTransport transport) {
        SimProduct& product = sim.Product(kind);
        product.Plug(transport);
        const bool receiver = transport == SimTransport::Receiver;
        HidChannel& channel = receiver ? port.ReceiverChannel() : port.CableChannel();
        ok = channel.Open(product.ControlPath(transport), true, true, true, false);
        port.SetOpen(true);
        port.SetTransport(receiver ? Transport::Receiver : Transport::Cable);
    }
    SimBackend sim;
    CommandPort port{sim};
    bool ok = false;
};

// The share of one 1 ms USB frame that one iteration took, in percent: a real
// exchange travels in such a frame, so this is what the host adds to it.
struct UsbFrameShare {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    void Report(benchmark::State& state) const {
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        const double perIteration = took.count() / static_cast<double>(state.iterations());
        state.counters["pct_of_usb_frame"] = perIteration / 1000.0 * 100.0;
    }
};

void BM_Exchange(benchmark::State& state) {
    const bool dumped = state.range(0) != 0;
    OpenPort link(SimProductKind::Keyboard, SimTransport::Cable);
    if (!link.ok) return state.SkipWithError("could not open the keyboard");
    std::array<uint8_t, kPacketSize> request{};
    request[0] = 0x04;
    request[3] = kCmdBeginConfig;
    CommandPort::SetChecksum(request.data());
    std::array<uint8_t, kPacketSize> answer{};
    UsbFrameShare share;
    for (auto _ : state) {
        const int result = dumped ? link.port.Exchange(request.data(), request.size(),
                                                       answer.data(), answer.size())
                                  : link.port.ExchangeQuiet(request.data(), request.size(),
                                                            answer.data(), answer.size());
        if (result != kResultOk) return state.SkipWithError("exchange failed");
        benchmark::DoNotOptimize(answer);
    }
    share.Report(state);
    if (link.sim.Keyboard().PacketCount() != static_cast<uint64_t>(state.iterations())) {
        state.SkipWithError("the keyboard did not receive every packet");
    }
}
// 0: quiet (the light stream), 1: with the hexadecimal dumps formatted.
BENCHMARK(BM_Exchange)
    ->ArgName("dumped")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_StreamLightFrame(benchmark::State& state) {
    const auto kind = static_cast<SimProductKind>(state.range(0));
    OpenPort link(kind, SimTransport::Cable);
    if (!link.ok) return state.SkipWithError("could not open the product");
    // Keyboard 126 LEDs (seven chunks), mouse 15 (one chunk).
    const std::vector<uint8_t> frame(kind == SimProductKind::Keyboard ? 3 * 126 : 3 * 15, 0x40);
    UsbFrameShare share;
    for (auto _ : state) {
        if (link.port.StreamLightFrame(frame.data(), frame.size()) != kResultOk) {
            return state.SkipWithError("stream failed");
        }
    }
    share.Report(state);
    if (link.sim.Product(kind).FrameCount() != static_cast<uint64_t>(state.iterations())) {
        state.SkipWithError("the device did not assemble every frame");
    }
}
BENCHMARK(BM_StreamLightFrame)
    ->ArgName("product")
    ->Arg(static_cast<int>(SimProductKind::Keyboard))
    ->Arg(static_cast<int>(SimProductKind::Mouse))
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

enum Attached { kNothing = 0, kEachOnItsCable = 1, kEveryAppearance = 2 };

void PlugIn(SimBackend& sim, int attached) {
    if (attached == kNothing) return;
    sim.Keyboard().Plug(SimTransport::Cable);
    sim.Mouse().Plug(SimTransport::Cable);
    sim.MousePad().Plug(SimTransport::Cable);
    sim.Headset().Plug(SimTransport::Cable);
    if (attached == kEveryAppearance) {
        sim.Keyboard().Plug(SimTransport::Receiver);
        sim.Mouse().Plug(SimTransport::Receiver);
    }
}

struct Discovery {
    explicit Discovery(SimBackend& sim)
        : thread(
              sim, slots, loop, [](uint32_t, uintptr_t, intptr_t) {}, 0xC000) {}
    DeviceRecordList slots;
    ManualClock clock;
    ManualMessageLoop loop{clock};
    DiscoveryThread thread;
    Event stop{Event::Kind::ManualReset};
};

// A pass in the steady state: what the thread pays every 100 ms. With every
// product on its cable the mouse's receiver slots stay free, so each pass
// still lists and filters; with every appearance plugged all eleven slots are
// bound and a pass only checks presence.
void BM_DiscoveryPass(benchmark::State& state) {
    SimBackend sim;
    sim.SetForeignDeviceCount(kForeignDevices);
    PlugIn(sim, static_cast<int>(state.range(0)));
    Discovery discovery(sim);
    for (int warm = 0; warm < 3; ++warm)
        discovery.thread.RunPass(discovery.stop);
    discovery.loop.RunPending();
    size_t bound = 0;
    for (size_t i = 0; i < discovery.slots.size(); ++i)
        bound += discovery.slots.IsBound(i) ? 1 : 0;
    for (auto _ : state) {
        if (!discovery.thread.RunPass(discovery.stop)) return state.SkipWithError("listing failed");
    }
    state.counters["bound_slots"] = static_cast<double>(bound);
}
BENCHMARK(BM_DiscoveryPass)
    ->ArgName("attached")
    ->Arg(kNothing)
    ->Arg(kEachOnItsCable)
    ->Arg(kEveryAppearance)
    ->Unit(benchmark::kMicrosecond);

// The pass that finds every appearance at once: each candidate is opened,
// its descriptor parsed and its slot bound.
void BM_DiscoveryBindingPass(benchmark::State& state) {
    SimBackend sim;
    sim.SetForeignDeviceCount(kForeignDevices);
    PlugIn(sim, kEveryAppearance);
    for (auto _ : state) {
        state.PauseTiming();
        auto discovery = std::make_unique<Discovery>(sim);
        state.ResumeTiming();
        if (!discovery->thread.RunPass(discovery->stop)) {
            return state.SkipWithError("listing failed");
        }
        state.PauseTiming();
        discovery.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DiscoveryBindingPass)->Unit(benchmark::kMicrosecond);

using bench::CpuSeconds;

// The real discovery thread with nothing supported attached, over a few
// seconds, in percent of one core. The process does nothing else meanwhile,
// so its CPU time is the thread's.
void BM_DiscoveryThreadIdleCpu(benchmark::State& state) {
    constexpr auto kWindow = std::chrono::seconds(3);
    SimBackend sim;
    sim.SetForeignDeviceCount(static_cast<size_t>(state.range(0)));
    Discovery discovery(sim);
    for (auto _ : state) {
        discovery.thread.Start();
        const double cpuBefore = CpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kWindow);
        const double cpu = CpuSeconds() - cpuBefore;
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
        discovery.thread.Stop(1000);
        const double percent = 100.0 * cpu / wall.count();
        state.counters["cpu_pct_of_core"] = percent;
        std::printf(
            "discovery thread, nothing attached, %zu unrelated devices: %.3f%% of one core"
            " (%.1f ms CPU in %.2f s)\n",
            static_cast<size_t>(state.range(0)), percent, cpu * 1e3, wall.count());
    }
}
BENCHMARK(BM_DiscoveryThreadIdleCpu)
    ->ArgName("foreign")
    ->Arg(0)
    ->Arg(static_cast<int>(kForeignDevices))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Dumps are formatted as usual but not written anywhere: the figures are
    // the link's, not the terminal's.
    omni::DebugOutput::SetCapture([](std::string_view) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
