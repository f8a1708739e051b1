/*
 * Tests the base keyboard effects, which draw into a LedColourArray from LightInfo settings and
 * keep their progress in a BaseEffectState between calls. The tests set phase, colourIndex or
 * blinkState directly to start an effect at a chosen point, then check both the state left behind
 * and the colours drawn. Blink effects read time from a ManualClock the test advances, and each
 * effect returns the number of LEDs it wrote. PhaseStep covers step, the helper that moves a phase
 * within 0 to limit - 1.
 */
#include "devices/effects/BaseLightEffects.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/effects/KeyboardLightingFixture.h"

namespace omni::test {
namespace {

// Forward adds amount and any result at or past limit becomes 0; backward subtracts in uint8_t,
// and a result not below limit (0 - 1 = 255) becomes limit - amount, so 0 with limit 52 gives 51.
TEST(PhaseStep, WrapsIntoZeroToLimit) {
    struct Case {
        bool forward;
        uint8_t limit, phase, amount, expected;
    };
    const Case cases[] = {
        {true, 128, 126, 1, 127},
        {true, 128, 127, 1, 0},
        {true, 192, 190, 7, 0},  // passing the limit counts as reaching it
        {false, 192, 0, 1, 191},
        {false, 52, 0, 1, 51},
        {false, 192, 5, 7, 185},  // 254 is not below 192: limit - amount
        {false, 192, 9, 7, 2},
        {true, 96, 200, 1, 0},  // a phase another effect left out of range
        {false, 96, 200, 1, 95},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(step(c.forward, c.limit, c.phase, c.amount), c.expected)
            << c.forward << " " << int(c.limit) << " " << int(c.phase) << " " << int(c.amount);
    }
}

// Light 4 is full brightness (255), MultiColor is on and the single colour is (200, 100, 50);
// three LEDs keep the expected return value 3.
class BaseEffects : public ::testing::Test {
protected:
    BaseEffects() {
        info.Light = 4;
        info.Speed = 4;
        info.Fx = 1;
        info.MultiColor = 1;
        info.Red = 200;
        info.Green = 100;
        info.Blue = 50;
    }

    ManualClock clock;
    LedColourArray leds{3};
    LightInfo info;
    BaseEffectState state;
    // Declared after clock and state so both exist before effects is built; tests change state
    // directly and see the effects' changes in it.
    BaseLightEffects effects{clock, state};
};

// Each breath runs phase 0 to 127; on the wrap to 0 colourIndex moves on by 16 and wraps past 192,
// so starting from 176 the wraps record 192, 0 and 16.
TEST_F(BaseEffects, BreathCycleColourIndexGoes176To192To0) {
    state.colourIndex = 176;
    state.phase = 127;
    std::vector<int> indices;
    for (int call = 0; call < 3 * 128; ++call) {
        EXPECT_EQ(effects.EffectBreathCycle(leds, info), 3);
        if (state.phase == 0) indices.push_back(state.colourIndex);
    }
    EXPECT_EQ(indices, (std::vector<int>{192, 0, 16}));
}

TEST_F(BaseEffects, BreathCycleShowsTheHueOnlyWithMultiColour) {
    state.colourIndex = 176;
    state.phase = 62;
    effects.EffectBreathCycle(leds, info);         // phase 63: breath 255
    EXPECT_EQ(leds.Get(2), Led(255, 0, 69, 254));  // hue 176: (255, 0, fall[16])

    // With MultiColor off the index still moves but the drawn colour is info's (200, 100, 50),
    // dark at phase 0.
    info.MultiColor = 0;
    info.Light = 2;
    state.phase = 127;
    effects.EffectBreathCycle(leds, info);
    EXPECT_EQ(state.colourIndex, 192);  // the index still advances
    EXPECT_EQ(leds.Get(0), Led(200, 100, 50, 0));
    state.phase = 62;
    effects.EffectBreathCycle(leds, info);
    EXPECT_EQ(leds.Get(0), Led(200, 100, 50, 125));  // 255 x 126 / 256
}

// Four-colour breath moves colourIndex by 1 per wrap of phase, 2 to 3 then 3 to 0, and draws a
// fixed colour per index.
TEST_F(BaseEffects, BreathFourColoursAdvancesOnEachNewBreath) {
    info.MultiColor = 0;  // four colours whatever the flag
    state.colourIndex = 2;
    state.phase = 127;
    effects.EffectBreathFourColours(leds, info);
    EXPECT_EQ(state.colourIndex, 3);
    EXPECT_EQ(leds.Get(0), Led(255, 0, 0, 0));
    state.phase = 127;
    effects.EffectBreathFourColours(leds, info);
    EXPECT_EQ(state.colourIndex, 0);
    state.phase = 62;
    effects.EffectBreathFourColours(leds, info);
    EXPECT_EQ(leds.Get(1), Led(0, 255, 180, 254));
}

// colourIndex and phase are shared by every base effect, so a switch can leave values outside the
// four-colour range; these must be drawn and stepped without leaving it.
TEST_F(BaseEffects, FourColourEffectsSurviveAnIndexLeftByAnotherEffect) {
    state.colourIndex = 176;  // from the breath cycle
    state.phase = 10;
    effects.EffectBreathFourColours(leds, info);
    EXPECT_EQ(leds.Get(0).green, 255);  // the first colour
    state.phase = 127;
    effects.EffectBreathFourColours(leds, info);
    EXPECT_EQ(state.colourIndex, 0);

    state.phase = 150;  // from the spectrum
    clock.Set(100000);
    // A phase of 150 from the spectrum is reset to 0 by the first blink.
    effects.EffectBlinkFourColours(leds, info);
    EXPECT_EQ(state.phase, 0);
    EXPECT_EQ(leds.Get(0), Led(0, 255, 180, 255));
}

TEST_F(BaseEffects, SpectrumStepsThroughTheHueWheel) {
    // Fx picks the direction: with Fx 0 the phase steps back from 0 to 191, with Fx 1 forward from
    // 191 to 0.
    info.Fx = 0;
    info.Light = 3;
    effects.EffectSpectrum(leds, info);
    EXPECT_EQ(state.phase, 191);
    EXPECT_EQ(leds.Get(0), Led(255, 0, 0, 190));
    info.Fx = 1;
    effects.EffectSpectrum(leds, info);
    EXPECT_EQ(state.phase, 0);
    EXPECT_EQ(leds.Get(0), Led(255, 1, 0, 190));
}

// Half periods for speeds 0 to 4; calling every 10 ms must still give toggles exactly one half
// period apart, with no drift.
TEST_F(BaseEffects, BlinkTogglesOncePerHalfPeriodHoweverOftenCalled) {
    const int halfPeriodMs[] = {5600, 4600, 3600, 2600, 1400};
    for (uint8_t speed = 0; speed < 5; ++speed) {
        info.Speed = speed;
        // Resets blinkState, phase and colourIndex so one speed's run does not shift the next.
        state = {};
        clock.Set(1000);
        std::vector<uint64_t> toggles;
        for (int call = 0; call < 3000; ++call) {  // every 10 ms for 30 s
            const uint8_t before = state.blinkState;
            effects.EffectBlink(leds, info);
            if (state.blinkState != before) toggles.push_back(clock.NowMs());
            clock.Advance(10);
        }
        ASSERT_GE(toggles.size(), 5u) << "speed " << int(speed);
        for (size_t i = 1; i < toggles.size(); ++i) {
            EXPECT_EQ(toggles[i] - toggles[i - 1], uint64_t(halfPeriodMs[speed]))
                << "speed " << int(speed);
        }
    }
}

// At speed 4 each toggle, on or off, moves the phase by 16; on toggles show that hue and off
// toggles clear the LEDs.
TEST_F(BaseEffects, BlinkShowsTheNextHueOnEveryOtherToggle) {
    clock.Set(10000);
    effects.EffectBlink(leds, info);  // on, phase 16
    EXPECT_EQ(leds.Get(0), Led(255, 81, 0, 255));
    effects.EffectBlink(leds, info);  // too early: unchanged
    EXPECT_EQ(leds.Get(0), Led(255, 81, 0, 255));
    clock.Advance(1400);
    effects.EffectBlink(leds, info);  // off, phase 32
    EXPECT_EQ(leds.Get(0), Led(0, 0, 0, 0));
    clock.Advance(1400);
    effects.EffectBlink(leds, info);  // on, phase 48
    EXPECT_EQ(leds.Get(0), Led(69, 255, 0, 255));

    info.MultiColor = 0;
    // 2800 ms is two half periods, but only one toggle happens per call once due, so the second
    // call, too early, leaves the blink off.
    clock.Advance(2800);
    effects.EffectBlink(leds, info);
    effects.EffectBlink(leds, info);
    EXPECT_EQ(state.blinkState, 0);
    clock.Advance(1400);
    effects.EffectBlink(leds, info);
    EXPECT_EQ(leds.Get(2), Led(200, 100, 50, 255));
}

TEST_F(BaseEffects, BlinkFourColoursShowsTheColoursInTurn) {
    // Samples one frame per 1400 ms half period, so on and off alternate and the on frames show
    // the colours one after another.
    std::vector<LedColour> shown;
    clock.Set(10000);
    for (int toggle = 0; toggle < 5; ++toggle) {
        effects.EffectBlinkFourColours(leds, info);
        shown.push_back(leds.Get(0));
        clock.Advance(1400);
    }
    EXPECT_EQ(shown,
              (std::vector<LedColour>{Led(0, 255, 0, 255), Led(0, 0, 0, 0), Led(255, 0, 0, 255),
                                      Led(0, 0, 0, 0), Led(0, 255, 0, 255)}));
}

TEST_F(BaseEffects, StaticAndOffWriteEveryLed) {
    info.Light = 9;  // a stored level out of range counts as 4
    EXPECT_EQ(effects.EffectStatic(leds, info), 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(leds.Get(i), Led(200, 100, 50, 255));
    // Off clears every LED regardless of info and also returns the count.
    EXPECT_EQ(effects.EffectOff(leds), 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(leds.Get(i), Led(0, 0, 0, 0));
}

}  // namespace
}  // namespace omni::test
