/*
 * Checks ReactionBuffers: how DecayIntensity lowers one intensity element according to a variant,
 * that out-of-range indices are ignored, how the ring rotates, and how MarkRingActive lights
 * intensity elements from ring cells. Each test uses a fresh default-constructed buffer and
 * compares it with operator==.
 */
#include "devices/effects/ReactionBuffers.h"

#include <gtest/gtest.h>

#include <numeric>

namespace omni {
namespace {

TEST(ReactionBuffers, DecayIntensityUsesTheVariantsRules) {
    struct Case {
        int variant;
        uint8_t from, to;
    };
    // These from/to pairs are the only statement here of each variant's decay; for example,
    // variant 29 takes 150 to 105 and variant 0 takes 128 to 88. Zero stays zero in every variant.
    const Case cases[] = {
        {29, 150, 105}, {29, 100, 70}, {29, 20, 15},   {29, 1, 0}, {29, 144, 99}, {29, 143, 103},
        {29, 40, 30},   {29, 17, 12},  {29, 16, 15},   {29, 0, 0}, {0, 20, 12},   {0, 40, 25},
        {0, 64, 34},    {0, 128, 88},  {0, 16, 15},    {0, 0, 0},  {7, 40, 30},   {7, 20, 12},
        {7, 255, 215},  {7, 0, 0},     {21, 254, 214}, {3, 17, 9},
    };
    for (const Case& c : cases) {
        ReactionBuffers buffers;
        // Index 169 is the last valid element, because the next test treats 170 as outside the
        // array.
        buffers.intensity[169] = c.from;
        buffers.DecayIntensity(169, c.variant);
        EXPECT_EQ(buffers.intensity[169], c.to)
            << "variant " << c.variant << " from " << int(c.from);
    }
}

TEST(ReactionBuffers, DecayOutsideTheArrayChangesNothing) {
    ReactionBuffers buffers;
    buffers.intensity.fill(100);
    const ReactionBuffers before = buffers;
    // 170 is one past the end and size_t(-1) wraps to the largest value; both calls must leave
    // every element unchanged.
    buffers.DecayIntensity(170, 0);
    buffers.DecayIntensity(size_t(-1), 29);
    EXPECT_EQ(buffers, before);
}

TEST(ReactionBuffers, RingRotatesBothWays) {
    ReactionBuffers buffers;
    std::iota(buffers.ring.begin(), buffers.ring.end(), 1);  // 1..23
    // true moves the last cell to the front (23, 1, 2, …); false moves the first cell to the back.
    buffers.RotateRing(true);
    EXPECT_EQ(buffers.ring[0], 23);
    EXPECT_EQ(buffers.ring[1], 1);
    EXPECT_EQ(buffers.ring[22], 22);
    buffers.RotateRing(false);
    buffers.RotateRing(false);
    EXPECT_EQ(buffers.ring[0], 2);
    EXPECT_EQ(buffers.ring[22], 1);
}

TEST(ReactionBuffers, ActiveRingCellsZeroToEightLightTheirLeds) {
    ReactionBuffers buffers;
    buffers.ring[0] = 1;
    buffers.ring[8] = 7;
    buffers.ring[9] = 1;  // beyond the cells that mark
    buffers.intensity[3] = 40;
    // Only non-zero ring cells 0 to 8 set their intensity element to 255. Cell 9 and the unrelated
    // element 3 stay as they were.
    buffers.MarkRingActive();
    EXPECT_EQ(buffers.intensity[0], 255);
    EXPECT_EQ(buffers.intensity[8], 255);
    EXPECT_EQ(buffers.intensity[9], 0);
    EXPECT_EQ(buffers.intensity[3], 40);

    buffers.ClearReaction();
    // ClearReaction must return both the ring and the intensity array to the default-constructed
    // state.
    EXPECT_EQ(buffers, ReactionBuffers{});
}

}  // namespace
}  // namespace omni
