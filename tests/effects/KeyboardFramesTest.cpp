// The first frames of the keyboard's modes from the state a mode change
// leaves. Expected values are worked out by hand from the tables; the
// comments show the working. Colour (200, 100, 50), brightness level 4
// (scale 255) unless a case says otherwise.
#include <algorithm>

#include "tests/effects/KeyboardLightingFixture.h"

namespace omni::test {
namespace {

struct LedCase {
    int position;
    LedColour expected;
};

void ExpectLeds(const LedColourArray& leds, std::initializer_list<LedCase> cases) {
    for (const LedCase& c : cases) {
        EXPECT_EQ(leds.Get(c.position), c.expected) << "position " << c.position;
    }
}

using KeyboardFrames = KeyboardLightingTest;

TEST_F(KeyboardFrames, ColumnWaveMultiColourShowsHuePhasePlus1Plus7c) {
    SetMode(0, true);
    Step();  // phase 1: column c shows hue 2 + 7c
    ExpectLeds(leds, {
                         {120, Led(255, 5, 0, 255)},  // column 0, hue 2
                         {0, Led(255, 81, 0, 255)},   // column 2, hue 16
                         {107, Led(255, 81, 0, 255)},
                         {20, Led(213, 0, 255, 255)},  // column 22, hue 156
                         {118, Led(213, 0, 255, 255)},
                         {16, Led(0, 0, 0, 0)},  // not in the key grid: untouched
                     });
    Step();                                        // phase 2
    EXPECT_EQ(leds.Get(0), Led(255, 89, 0, 255));  // hue 17
}

TEST_F(KeyboardFrames, ColumnWaveBackwardStartsAtTheLastHue) {
    SetMode(0, true, 4, false);
    Step();  // phase 191: column 0 hue 0, column 2 hue (191 + 1 + 14) mod 192 = 14
    ExpectLeds(leds, {{120, Led(255, 1, 0, 255)}, {0, Led(255, 65, 0, 255)}});
}

TEST_F(KeyboardFrames, ColumnWaveSingleColourFollowsTheBreath96Curve) {
    SetMode(0, false);
    Step();  // phase 1: brightness 255 x breath96[(2 + 7c) mod 96] / 256
    ExpectLeds(leds, {
                         {120, Led(kRed, kGreen, kBlue, 26)},  // breath96[2] = 27
                         {0, Led(kRed, kGreen, kBlue, 76)},    // breath96[16] = 77
                         {51, Led(kRed, kGreen, kBlue, 108)},  // breath96[72] = entry 23 = 109
                     });
}

TEST_F(KeyboardFrames, SweepRunsAgainstTheDirection) {
    SetMode(1, true);  // forward chosen: the sweep steps backward, phase 191
    Step();
    ExpectLeds(leds, {
                         {17, Led(255, 0, 0, 255)},    // entry 0, hue 191
                         {18, Led(255, 10, 0, 255)},   // entry 1, hue 196 mod 192 = 4
                         {0, Led(0, 255, 241, 255)},   // entry 19, hue 286 mod 192 = 94
                         {77, Led(255, 0, 182, 255)},  // entry 110, hue 741 mod 192 = 165
                     });

    SetMode(1, true, 4, false);  // backward chosen: phase 1
    Step();
    EXPECT_EQ(leds.Get(17), Led(255, 3, 0, 255));
}

TEST_F(KeyboardFrames, SweepSingleColourFollowsTheBreath96Curve) {
    SetMode(1, false);
    Step();  // phase 95
    ExpectLeds(leds, {
                         {17, Led(kRed, kGreen, kBlue, 21)},  // breath96[95] = 22
                         {18, Led(kRed, kGreen, kBlue, 32)},  // breath96[100 mod 96 = 4] = 33
                     });
}

TEST_F(KeyboardFrames, ColumnBreathShowsColumnHuesAtTheBreath128Curve) {
    SetMode(3, true, 4, false);  // the direction does not matter
    Step(10);                    // phase 10: breath128[10] = 10 -> 255 x 10 / 256 = 9
    ExpectLeds(leds, {{0, Led(255, 65, 0, 9)}, {20, Led(188, 0, 255, 9)}});  // hues 14, 154
    Step(54);  // phase 64: breath128[64] = 255
    EXPECT_EQ(leds.Get(0), Led(255, 65, 0, 254));
    Step(63);
    EXPECT_EQ(lighting.Snapshot().base.phase, 127);
    Step();
    EXPECT_EQ(lighting.Snapshot().base.phase, 0);
    EXPECT_EQ(leds.Get(0), Led(255, 65, 0, 0));
}

TEST_F(KeyboardFrames, StaticMultiColourPaintsRingsFromHue138Down) {
    SetMode(4, true, 4, true, 1);  // scale 63
    Step();
    ExpectLeds(leds, {
                         {51, Led(38, 0, 255, 63)},   // ring 0: n = 138
                         {30, Led(0, 2, 255, 63)},    // ring 1: n = 126
                         {17, Led(255, 99, 0, 63)},   // ring 10: n = 18
                         {118, Led(255, 18, 0, 63)},  // ring 11: n = 6
                         {16, Led(0, 0, 0, 0)},       // in no ring
                     });
}

TEST_F(KeyboardFrames, StaticSingleColourLightsEveryLed) {
    SetMode(4, false);
    Step();
    ExpectLeds(leds, {{16, Led(kRed, kGreen, kBlue, 255)}, {169, Led(kRed, kGreen, kBlue, 255)}});
}

TEST_F(KeyboardFrames, RippleGrowsOneCellPerStepFromAPress) {
    SetMode(5, false);
    MapKeys({{51, 40}});  // position 51: column 10, row 2
    lighting.KeyEvent(40, kKeyPressed);
    Step();  // 51 lit; decay(5) 255 -> 215
    EXPECT_EQ(leds.Get(51), Led(kRed, kGreen, kBlue, 214));
    Step();  // its four grid neighbours are lit; 51 decays 215 -> 175
    ExpectLeds(leds, {
                         {50, Led(kRed, kGreen, kBlue, 214)},  // column 9
                         {52, Led(kRed, kGreen, kBlue, 214)},  // column 11
                         {30, Led(kRed, kGreen, kBlue, 214)},  // row 1
                         {72, Led(kRed, kGreen, kBlue, 214)},  // row 3
                         {51, Led(kRed, kGreen, kBlue, 174)},
                         {29, Led(kRed, kGreen, kBlue, 0)},  // diagonal: not yet
                     });
}

TEST_F(KeyboardFrames, RippleStepsColourIndicesBy7) {
    SetMode(5, true);  // seeds index 33 (i + 1) mod 192
    Step();
    const auto state = lighting.Snapshot();
    EXPECT_EQ(state.colourIndex[0], 40);
    EXPECT_EQ(state.colourIndex[5], 13);    // 6 + 7
    EXPECT_EQ(state.colourIndex[169], 49);  // 42 + 7
}

TEST_F(KeyboardFrames, TrailMovesAPressAlongItsRowOnly) {
    SetMode(7, false);
    MapKeys({{51, 40}});
    lighting.KeyEvent(40, kKeyPressed);
    Step();
    Step();  // one light each way: columns 9 and 11 of row 2
    ExpectLeds(leds, {{50, Led(kRed, kGreen, kBlue, 214)}, {52, Led(kRed, kGreen, kBlue, 214)}});
    Step();  // columns 8 and 12
    ExpectLeds(leds, {{49, Led(kRed, kGreen, kBlue, 214)}, {53, Led(kRed, kGreen, kBlue, 214)}});
    for (int p : {30, 31, 29, 72, 73, 71, 9, 93}) {  // rows 0, 1, 3 and 4 around it
        EXPECT_EQ(Intensity(p), 0) << "position " << p;
    }
}

TEST_F(KeyboardFrames, RainDropsOnTheRainOrderWithRandomHues) {
    SetMode(8, true);
    // (rain-list entry, hue) per drop: entry 58 -> order index 0 -> 20;
    // entry 3 -> 57 -> 24; entry 115 -> 0 -> 20; entry 0 -> 88 -> 52.
    randoms = {58, 20, 3, 30, 115, 40, 0, 10, 0, 10, 0, 10};
    Step();
    ExpectLeds(leds, {
                         {20, Led(146, 255, 0, 214)},  // hue 40 replaced hue 20
                         {24, Led(255, 241, 0, 214)},  // hue 30
                         {52, Led(255, 38, 0, 214)},   // hue 10
                     });
    EXPECT_EQ(Intensity(17), 0);
}

TEST_F(KeyboardFrames, ColourCycleStepsEverySeededIndex) {
    SetMode(9, false);  // the flag does not matter: hues always
    Step();
    ExpectLeds(leds, {
                         {0, Led(220, 255, 0, 255)},    // 33 + 1 = 34
                         {5, Led(255, 22, 0, 255)},     // 6 + 1 = 7
                         {169, Led(114, 255, 0, 255)},  // 5610 mod 192 = 42, + 1
                     });
}

TEST_F(KeyboardFrames, RowWaveShowsHuePhasePlus1Plus24r) {
    SetMode(10, false);
    Step();
    ExpectLeds(leds, {
                         {0, Led(255, 5, 0, 255)},     // row 0, hue 2
                         {84, Led(0, 220, 255, 255)},  // row 4, hue 98
                         {105, Led(0, 12, 255, 255)},  // row 5, hue 122
                         {118, Led(0, 12, 255, 255)},  // in rows 4 and 5: row 5 wins
                     });
}

TEST_F(KeyboardFrames, TwinkleCountsUpFromTheColumnGridSeeds) {
    SetMode(12, true);
    randoms = {7, 5};  // positions 118 and 31 start over, in sweep order
    Step();
    ExpectLeds(leds, {
                         {64, Led(255, 65, 0, 7)},    // counter 1 + 1: pulse[2] = 8; hue 7c = 14
                         {43, Led(255, 65, 0, 169)},  // counter 36 + 1: pulse[37] = 170
                         {0, Led(255, 65, 0, 0)},     // counter 106 + 1: past the listed curve
                     });
    // Position 31 starts at 192, the end of the curve: it starts over with a new hue.
    const auto state = lighting.Snapshot();
    EXPECT_EQ(state.twinkle[31], 0);
    EXPECT_EQ(state.colourIndex[31], 5);
    EXPECT_EQ(leds.Get(31), Led(255, 14, 0, 0));
}

TEST_F(KeyboardFrames, TwinkleIntensityGrowsBy2FromTheSeedTable) {
    SetMode(13, true);
    randoms = {1, 2, 9};  // 111 and 117 start at 192 and start over at once; then 30
    Step();
    ExpectLeds(leds, {
                         {64, Led(255, 65, 0, 139)},  // seed 6 x 2 + 4: 40 + 2, pulse[42] = 140
                         {85, Led(255, 65, 0, 219)},  // seed 6 x 2 + 5: 20 + 2, pulse[22] = 220
                     });
    // Position 30 (column 10, cell 2) starts at seed 62 = 185, odd: 187, 189,
    // 191, then past the curve, where it starts over with a new hue.
    Step(2);
    EXPECT_EQ(Intensity(30), 191);
    Step();
    EXPECT_EQ(Intensity(30), 0);
    EXPECT_EQ(lighting.Snapshot().colourIndex[30], 9);
}

TEST_F(KeyboardFrames, RaindropSweepsInRowByRowThenOrbits) {
    SetMode(15, false);
    Step();  // sweep-in row 0: positions 0 and 118
    ExpectLeds(leds, {{0, Led(kRed, kGreen, kBlue, 214)}, {118, Led(kRed, kGreen, kBlue, 214)}});
    Step();  // row 1: 1 and 117; row 0 fades
    ExpectLeds(leds, {{1, Led(kRed, kGreen, kBlue, 214)}, {0, Led(kRed, kGreen, kBlue, 174)}});
    Step(18);
    auto state = lighting.Snapshot();
    EXPECT_EQ(state.stage, 1);
    EXPECT_EQ(state.base.phase, 0);
    Step();  // orbit pair 0
    ExpectLeds(leds, {{30, Led(kRed, kGreen, kBlue, 214)}, {94, Led(kRed, kGreen, kBlue, 214)}});
}

TEST_F(KeyboardFrames, RaindropStartsOverAfterItsRipple) {
    SetMode(15, false);
    bool rippled = false;
    int passes = 0;
    for (; passes < 1000; ++passes) {
        Step();
        const uint8_t stage = lighting.Snapshot().stage;
        rippled = rippled || stage == 3;
        if (rippled && stage == 0) break;
    }
    EXPECT_TRUE(rippled);
    EXPECT_LT(passes, 1000) << "the sequence stopped after its ripple";
}

TEST_F(KeyboardFrames, RingSpectrumShowsHuePhasePlus7PerRing) {
    SetMode(18, false);
    Step();  // phase 1
    ExpectLeds(leds, {
                         {51, Led(255, 26, 0, 255)},    // ring 0: hue 8
                         {5, Led(114, 255, 0, 255)},    // ring 5: hue 43
                         {118, Led(0, 255, 129, 255)},  // ring 11: hue 85
                     });
}

TEST_F(KeyboardFrames, TypingLightsTheTypingOrderOnePerPass) {
    SetMode(21, false);
    Step();  // entry 0 -> position 0: 254, decay(21) -> 214
    EXPECT_EQ(leds.Get(0), Led(kRed, kGreen, kBlue, 213));
    Step();  // entry 1 -> position 1; position 0: 214 -> 174
    ExpectLeds(leds, {{1, Led(kRed, kGreen, kBlue, 213)}, {0, Led(kRed, kGreen, kBlue, 173)}});
    Step(64);  // entry 65 -> position 75
    EXPECT_EQ(Intensity(75), 214);
    Step();  // entry 66 is empty: nothing new lights
    const auto state = lighting.Snapshot();
    EXPECT_LT(*std::max_element(state.reaction.intensity.begin(), state.reaction.intensity.end()),
              214);
}

TEST_F(KeyboardFrames, TypingBackwardWrapsBelowZeroTo169) {
    SetMode(21, false, 4, false);
    Step();  // entry 0, then the phase goes below 0
    Step();  // only sets the phase to 169
    EXPECT_EQ(lighting.Snapshot().base.phase, 169);
    EXPECT_EQ(Intensity(0), 174);
    Step();  // entry 169 holds position 0
    EXPECT_EQ(Intensity(0), 214);
    EXPECT_EQ(lighting.Snapshot().base.phase, 168);
}

TEST_F(KeyboardFrames, DropsFollowTheDropPath) {
    SetMode(24, false);
    Step();  // step 1: 0 26 27 50 51 at 255, then - 5
    ExpectLeds(leds, {
                         {0, Led(kRed, kGreen, kBlue, 249)},
                         {51, Led(kRed, kGreen, kBlue, 249)},
                         {25, Led(kRed, kGreen, kBlue, 0)},  // step 0 only
                     });
    Step();  // step 2: 110 27 28 50 51
    ExpectLeds(leds, {{0, Led(kRed, kGreen, kBlue, 244)}, {28, Led(kRed, kGreen, kBlue, 249)}});

    SetMode(24, false, 4, false);
    Step();  // backward from 0: step 51
    EXPECT_EQ(leds.Get(120), Led(kRed, kGreen, kBlue, 249));
}

TEST_F(KeyboardFrames, DropsMultiColourShowsTheRisingColourIndex) {
    SetMode(24, true);
    Step();
    ExpectLeds(leds, {
                         {0, Led(255, 7, 0, 255)},   // on the path: index 0 + 3
                         {1, Led(0, 255, 14, 255)},  // seeded 66 + 3 = 69
                     });
}

TEST_F(KeyboardFrames, NeighbourRippleFadesUpWhileHeld) {
    SetMode(25, false);
    MapKeys({{51, 40}});
    lighting.KeyEvent(40, kKeyPressed);
    Step();  // rising: + 15, capped at 255
    ExpectLeds(leds, {
                         {51, Led(kRed, kGreen, kBlue, 254)},  // 255
                         {50, Led(kRed, kGreen, kBlue, 164)},  // near: 150 + 15
                         {7, Led(kRed, kGreen, kBlue, 104)},   // far: 90 + 15
                         {53, Led(kRed, kGreen, kBlue, 74)},   // two columns away: 60 + 15
                     });
    lighting.KeyEvent(40, kKeyReleased);
    Step();  // falling: - 5
    ExpectLeds(leds, {
                         {51, Led(kRed, kGreen, kBlue, 249)},  // 250
                         {50, Led(kRed, kGreen, kBlue, 144)},  // 165 - 15, - 5
                         {7, Led(kRed, kGreen, kBlue, 9)},     // far: 105 - 90, - 5 = 10
                         {53, Led(kRed, kGreen, kBlue, 0)},    // 75 is below 90: 0
                     });
}

TEST_F(KeyboardFrames, HostColourShowsTheFirstThreeLevels) {
    SetMode(30, false, 4, true, 2);
    const int32_t levels[] = {0x1FF, 0x80, 0x10, 1, 2, 3};
    lighting.SetLevels(levels);
    Step();
    EXPECT_EQ(leds.Get(169), Led(0xFF, 0x80, 0x10, 126));
}

TEST_F(KeyboardFrames, PresetHueFollowsTheSecondaryMode) {
    struct Case {
        uint8_t secondary;
        LedColour expected;
    };
    const Case cases[] = {
        {1, Led(255, 176, 0, 255)},  // hue 25
        {2, Led(0, 255, 18, 255)},   // hue 70
        {3, Led(0, 255, 255, 255)},  // hue 95
        {0, Led(255, 0, 85, 255)},   // anything else: hue 174
        {9, Led(255, 0, 85, 255)},
    };
    SetMode(17, false);
    for (const Case& c : cases) {
        LightInfo info = live.Load();
        info.ZZCCLedMode = c.secondary;
        live.Store(info);
        Step();
        EXPECT_EQ(leds.Get(169), c.expected) << "secondary mode " << int(c.secondary);
    }
}

}  // namespace
}  // namespace omni::test
