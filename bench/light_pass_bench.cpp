// Cost of one pass of the keyboard's light engine, per light mode, in
// microseconds. Speed level 4 makes the effect run on every pass; the "idle"
// figure is a pass whose effect is not due yet, which is what the light
// thread pays on most wake-ups.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "devices/LightState.h"
#include "devices/effects/KeyboardLighting.h"
#include "platform/Clock.h"

namespace {

using namespace omni;

struct Engine {
    explicit Engine(uint8_t mode, uint8_t speed = 4, uint8_t multiColour = 1) {
        LightInfo info;
        info.SelectItem = mode;
        info.Light = 4;
        info.Speed = speed;
        info.Fx = 1;
        info.MultiColor = multiColour;
        info.Red = 200;
        info.Green = 100;
        info.Blue = 50;
        live.Store(info);
        lighting.ChangeMode();
    }
    ManualClock clock;
    LedColourArray leds{170};
    LightParameterBlock live;
    uint32_t seed = 12345;
    KeyboardLighting lighting{leds, live, clock,
                              [this] { return seed = seed * 1103515245u + 12345u; }};
};

void BM_PassPerMode(benchmark::State& state) {
    Engine engine(static_cast<uint8_t>(state.range(0)), 4, static_cast<uint8_t>(state.range(1)));
    // Keep the reactive modes busy: a key held in the middle of the board.
    KeyboardLighting::PositionKeyMap map;
    map.fill(KeyboardLighting::kNoKey);
    map[51] = 7;
    engine.lighting.SetPositionKeyMap(map);
    int n = 0;
    for (auto _ : state) {
        if (++n % 64 == 0) engine.lighting.KeyEvent(7, n % 128 == 0 ? kKeyReleased : kKeyPressed);
        uint32_t count = 100;
        engine.clock.Advance(2);
        benchmark::DoNotOptimize(engine.lighting.Pass(count));
    }
}
BENCHMARK(BM_PassPerMode)
    ->ArgNames({"mode", "multi"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 31, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_PassNotDue(benchmark::State& state) {
    Engine engine(0, 0);
    for (auto _ : state) {
        uint32_t count = 1;
        benchmark::DoNotOptimize(engine.lighting.Pass(count));
        benchmark::DoNotOptimize(engine.lighting.MsUntilDue(count));
    }
}
BENCHMARK(BM_PassNotDue)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
