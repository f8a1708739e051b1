// Spot checks of the tables that are built rather than listed: the mirrored
// curves, the hue wheel, the padded lists and the membership test.
#include "devices/effects/LightTables.h"

#include <gtest/gtest.h>

namespace omni {
namespace {

using namespace LightTables;

// The wheel repeats after 192 entries: index 192 equals index 0, and index 255 equals index 63.
TEST(LightTables, HueWheelSegmentsAndRepeat) {
    struct Case {
        int index;
        Rgb rgb;
    };
    const Case cases[] = {
        {0, {255, 1, 0}},   {31, {255, 255, 0}},  {32, {248, 255, 0}},  {63, {0, 255, 0}},
        {64, {0, 255, 1}},  {95, {0, 255, 255}},  {96, {0, 248, 255}},  {127, {0, 0, 255}},
        {128, {1, 0, 255}}, {159, {255, 0, 255}}, {160, {255, 0, 248}}, {191, {255, 0, 0}},
        {192, {255, 1, 0}}, {255, {0, 255, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kHueWheel[c.index], c.rgb) << c.index;
}

// The middle two entries both hold the peak, which shows each curve is its listed half followed by
// the mirror of that half. The pulse is 0 from index 88 on.
TEST(LightTables, CurvesMirrorTheirListedHalves) {
    EXPECT_EQ(kBreath128[63], 255);
    EXPECT_EQ(kBreath128[64], 255);
    EXPECT_EQ(kBreath128[65], 248);
    EXPECT_EQ(kBreath128[127], 0);
    EXPECT_EQ(kBreath96[47], 255);
    EXPECT_EQ(kBreath96[48], 255);
    EXPECT_EQ(kBreath96[95], 22);
    EXPECT_EQ(kPulse[24], 255);
    EXPECT_EQ(kPulse[87], 1);
    EXPECT_EQ(kPulse[88], 0);
    EXPECT_EQ(kPulse[191], 0);
}

// 170 pads the ends of the sweep, typing and rain-order lists as an empty slot. The tail of
// kTypingOrder and kRainList is 0 instead.
TEST(LightTables, PaddedListsAndOrders) {
    EXPECT_EQ(kSweepList[110], 77);
    EXPECT_EQ(kSweepList[111], 170);
    EXPECT_EQ(kTypingOrder[66], 170);
    EXPECT_EQ(kTypingOrder[109], 105);
    EXPECT_EQ(kTypingOrder[110], 170);
    EXPECT_EQ(kTypingOrder[125], 170);
    EXPECT_EQ(kTypingOrder[126], 0);
    EXPECT_EQ(kTypingOrder[169], 0);
    EXPECT_EQ(kRainList[110], 63);
    EXPECT_EQ(kRainList[111], 0);
    const uint8_t rainStart[] = {20, 19, 18, 17, 15, 14};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(kRainOrder[i], rainStart[i]) << i;
    EXPECT_EQ(kRainOrder[110], 77);
    EXPECT_EQ(kRainOrder[111], 170);
    EXPECT_EQ(kRings[0][1], 170);
    EXPECT_EQ(kDropPath[51][8], 120);
    EXPECT_EQ(kDropPath[51][9], 170);
    EXPECT_EQ(kRaindropSweepIn[19][2], 255);
}

// Members of the key grid come back unchanged. Every other value, including negatives and values
// of 256 or more, gives 170.
TEST(LightTables, KeyboardPositionIsTheMembershipTest) {
    for (int p : {0, 62, 102, 119, 125})
        EXPECT_EQ(KeyboardPosition(p), p);
    for (int p : {16, 79, 100, 120, 124, 126, 169, 170, 255, -1, 256}) {
        EXPECT_EQ(KeyboardPosition(p), 170) << p;
    }
}

// Twinkle (mode 12) slows most at low speed, and raindrop modes 15 and 17 wait 4 ticks until speed
// 4 makes them run on every pass. All other modes count down from 5.
TEST(LightTables, PeriodsBySpeedLevel) {
    const int twinkle[] = {12, 8, 5, 3, 1};
    const int raindrop[] = {4, 4, 4, 4, 0};
    const int other[] = {5, 4, 3, 2, 1};
    for (uint8_t s = 0; s < 5; ++s) {
        EXPECT_EQ(LightThreadPeriod(12, s), twinkle[s]);
        EXPECT_EQ(LightThreadPeriod(15, s), raindrop[s]);
        EXPECT_EQ(LightThreadPeriod(17, s), raindrop[s]);
        EXPECT_EQ(LightThreadPeriod(0, s), other[s]);
        EXPECT_EQ(LightThreadPeriod(30, s), other[s]);
    }
    EXPECT_EQ(LightThreadPeriod(0, 200), 1);  // a level above 4 counts as 4
    // The blink half-period shrinks as the level rises: 5600 ms at level 0 and 1400 ms at level 7.
    EXPECT_EQ(BlinkHalfPeriodMs(0), 5600);
    EXPECT_EQ(BlinkHalfPeriodMs(7), 1400);
}

}  // namespace
}  // namespace omni
