/*
 * Tests CustomEffectSequence, which plays a list of LightEffectSteps in order, one Pass per frame,
 * timing each step with the shared ManualClock. Restart replaces the list and returns to step 0;
 * the first Pass after it starts step 0's timer. The clock starts at 5000 so step times do not
 * begin at zero.
 */
#include "devices/effects/CustomEffectSequence.h"

#include <gtest/gtest.h>

#include "tests/effects/KeyboardLightingFixture.h"

namespace omni::test {
namespace {

// A step of Mode 1 at brightness level 4 with the given red and duration in milliseconds.
LightEffectStep Steady(uint8_t red, int32_t timeMs) {
    LightEffectStep s;
    s.Mode = 1;
    s.Brightness = 4;
    s.Red = red;
    s.Time = timeMs;
    return s;
}

class CustomEffectSequenceTest : public ::testing::Test {
protected:
    void Pass() { sequence.Pass(leds, 0); }
    uint8_t Red() const { return leds.Get(0).red; }

    ManualClock clock{5000};
    LedColourArray leds{170};
    CustomEffectSequence sequence{clock};
};

// A step ends only when elapsed time exceeds its Time, so 1000 ms stays on step 0 and 1001 ms
// moves on; the ending pass still draws the old step.
TEST_F(CustomEffectSequenceTest, AStepOfOneSecondLastsALittleMoreThanOneSecond) {
    sequence.Restart({Steady(10, 1000), Steady(20, 500)});
    Pass();  // the first pass starts the clock of step 0
    EXPECT_EQ(Red(), 10);
    clock.Advance(1000);
    Pass();
    EXPECT_EQ(sequence.StepIndex(), 0u) << "exactly one second is not more than the step's time";
    clock.Advance(1);
    Pass();
    EXPECT_EQ(Red(), 10) << "the pass that ends a step still draws it";
    EXPECT_EQ(sequence.StepIndex(), 1u);
    Pass();
    EXPECT_EQ(Red(), 20);
    // 501 ms ends the last step; the first pass switches to step 0 and the second draws it.
    clock.Advance(501);
    Pass();
    Pass();
    EXPECT_EQ(sequence.StepIndex(), 0u) << "after the last step the first follows";
    EXPECT_EQ(Red(), 10);
}

TEST_F(CustomEffectSequenceTest, NoStepsTurnEveryLedOffAndRestartGoesBackToTheFirst) {
    leds.Set(5, {1, 2, 3, 4});
    sequence.Restart({});
    Pass();
    EXPECT_EQ(leds.Get(5), LedColour{});

    // Restart mid-sequence, here at step 1, goes back to step 0 of the new list.
    sequence.Restart({Steady(10, 100), Steady(20, 100)});
    Pass();
    clock.Advance(101);
    Pass();
    ASSERT_EQ(sequence.StepIndex(), 1u);
    sequence.Restart({Steady(30, 100), Steady(40, 100)});
    Pass();
    EXPECT_EQ(Red(), 30);
}

TEST_F(CustomEffectSequenceTest, BreathStepsThroughItsCurveAtTheStepsSpeed) {
    // Mode 0 breathes; the six passes before the seventh stay on curve entry 0, and the seventh
    // shows entry 1, each scaled by 255/256.
    LightEffectStep breath = Steady(200, 100000);
    breath.Mode = 0;
    breath.Speed = 4;  // a phase step every 7 passes
    sequence.Restart({breath});
    for (int i = 0; i < 6; ++i)
        Pass();
    const uint8_t before = leds.Get(0).brightness;
    Pass();
    EXPECT_EQ(leds.Get(0).brightness, LightTables::kBreath128[1] * 255 / 256);
    EXPECT_EQ(before, LightTables::kBreath128[0] * 255 / 256);
}

}  // namespace
}  // namespace omni::test
