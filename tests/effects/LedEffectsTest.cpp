/*
 * Tests LedEffects, which takes a list of per-LED LightInfo entries through Restart and, on each
 * Apply, either paints each listed LED by its kind or leaves the colour the mode drew. The clock
 * drives the time-based kinds such as blink, and Draws reports whether the list paints anything.
 * Kinds 0 to 4 are breath, steady, blink, spectrum and off. Breath and spectrum paint only with
 * Present set; an unknown kind paints nothing.
 */
#include "devices/effects/LedEffects.h"

#include <gtest/gtest.h>

#include "devices/effects/LightTables.h"
#include "tests/effects/KeyboardLightingFixture.h"

namespace omni::test {
namespace {

// A marker for "what the mode drew", so a test can see whether an entry overwrote it.
constexpr LedColour kModeDrew = {9, 9, 9, 9};

// Brightness level 4 gives scale 255, so the steady and blink cases expect full brightness.
LightInfo Entry(uint8_t kind, uint8_t present) {
    LightInfo e;
    e.SelectItem = kind;
    e.Present = present;
    e.Light = 4;
    e.Red = 100;
    e.Green = 50;
    e.Blue = 25;
    return e;
}

class LedEffectsTest : public ::testing::Test {
protected:
    // Runs one pass over a frame the mode drew; LED 0's result.
    LedColour OnePass(const LightInfo& entry) {
        // A list with one entry covers only LED 0. LED 1 checks that LEDs past the list are left
        // alone.
        effects.Restart({entry});
        for (size_t i = 0; i < leds.size(); ++i)
            leds.Set(i, kModeDrew);
        effects.Apply(leds);
        return leds.Get(0);
    }

    ManualClock clock{100000};
    LedColourArray leds{170};
    LedEffects effects{clock};
};

TEST_F(LedEffectsTest, EachKindDrawsItsLedOrLeavesItToTheMode) {
    struct Case {
        const char* what;
        LightInfo entry;
        LedColour expected;
    };
    // The breath curve's entry at index 4 (phase 0 plus speed 0 plus 4), scaled by 255/256.
    const uint8_t breathStart = LightTables::kBreath128[4] * 255 / 256;  // phase 0 + Speed 0 + 4
    const LightTables::Rgb hue0 = LightTables::kHueWheel[0];
    const Case cases[] = {
        {"breath without Present", Entry(0, 0), kModeDrew},
        {"breath", Entry(0, 1), {100, 50, 25, breathStart}},
        {"steady, Present or not", Entry(1, 0), {100, 50, 25, 255}},
        {"spectrum without Present", Entry(3, 0), kModeDrew},
        {"spectrum", Entry(3, 1), {hue0.red, hue0.green, hue0.blue, 255}},
        {"blink on its first pass", Entry(2, 0), {100, 50, 25, 255}},
        {"off", Entry(4, 0), {}},
        {"an unknown kind", Entry(9, 1), kModeDrew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OnePass(c.entry), c.expected);
        EXPECT_EQ(leds.Get(1), kModeDrew) << "an LED past the list keeps the mode's light";
    }
}

TEST_F(LedEffectsTest, BlinkTogglesEveryHalfPeriodOfItsSpeed) {
    LightInfo blink = Entry(2, 0);
    blink.Speed = 4;  // 7 × 200 ms
    // The blink starts on. It must stay on 1399 ms later and turn off exactly at 1400 ms.
    effects.Restart({blink});
    effects.Apply(leds);
    EXPECT_EQ(leds.Get(0).brightness, 255);
    clock.Advance(1399);
    effects.Apply(leds);
    EXPECT_EQ(leds.Get(0).brightness, 255);
    clock.Advance(1);
    effects.Apply(leds);
    EXPECT_EQ(leds.Get(0), LedColour{});
}

// Breath and spectrum without Present draw nothing, so that list does not draw. One off entry is
// enough to make the list draw.
TEST_F(LedEffectsTest, OnlyEntriesThatDrawMakeTheListDraw) {
    effects.Restart({Entry(0, 0), Entry(3, 0)});
    EXPECT_FALSE(effects.Draws());
    effects.Restart({Entry(0, 0), Entry(4, 0)});
    EXPECT_TRUE(effects.Draws());
}

}  // namespace
}  // namespace omni::test
