// Mode 29: the music styles on the key grid.
#include <array>
#include <set>

#include "devices/effects/KeyboardMode.h"
#include "tests/effects/KeyboardLightingFixture.h"

namespace omni::test {
namespace {

using LightTables::kKeyGrid;
using LightTables::kNoPosition;

// A marker colour that no style draws here, used to find LEDs a style left alone.
constexpr LedColour kUntouched = {1, 2, 3, 4};
// A band loud enough to put every style's level at 0: 2000 × 600 ÷ 2000 = 600.
constexpr int kFullScale = 2000;

class KeyboardMusicTest : public KeyboardLightingTest {
protected:
    // Mode 29 with `style`, a red foreground on a black background.
    void PlayStyle(uint8_t style, bool sevenColours = false) {
        // Multi-colour is off, so bars use the record's foreground unless the seven-colour flag is
        // set.
        SetMode(kModeMusic, false);
        MusicLightingRecord record;
        record.SetMode(style);
        record.SetForeground(0, 255);
        record.SetSevenColourFlag(sevenColours ? 1 : 0);
        lighting.SetMusicLighting(record);
        FillLeds({});  // a mode change leaves the LEDs as they were
    }
    // Puts the same value in all 25 bands.
    void Bands(int value) {
        std::array<int32_t, 25> bands;
        bands.fill(value);
        lighting.SetSpectrum(bands);
    }
    void FillLeds(const LedColour& c) {
        for (size_t i = 0; i < leds.size(); ++i)
            leds.Set(i, c);
    }
    // Grid positions that show the foreground (red), by column and row.
    std::set<std::pair<int, int>> LitCells() const {
        std::set<std::pair<int, int>> lit;
        for (int c = 0; c < LightTables::kGridColumns; ++c) {
            for (int r = 0; r < LightTables::kGridRows; ++r) {
                const uint8_t p = kKeyGrid[c][r];
                if (p != kNoPosition && leds.Get(p).red != 0) lit.insert({c, r});
            }
        }
        return lit;
    }
};

TEST_F(KeyboardMusicTest, TheRippleAccumulatorFiresAtSeventyOneAndStartsAgainAtZero) {
    struct Case {
        int32_t before;
        bool ripple;
        int32_t after;
    };
    // Full-scale bands add 25 each time they arrive.
    for (const Case& c : {Case{46, true, 0}, Case{45, false, 70}, Case{60, true, 0}}) {
        SCOPED_TRACE(c.before);
        PlayStyle(2);
        // The accumulator is static, so PlayStyle does not reset it. Each case sets the starting
        // value itself.
        MusicAccumulator::Set(c.before);
        Bands(kFullScale);
        EXPECT_EQ(MusicAccumulator::Value(), c.after);
        // Position 51 sits in grid column 10, row 2.
        EXPECT_EQ(lighting.Snapshot().rows.Union(10), c.ripple ? 1 << 2 : 0);
        EXPECT_EQ(lighting.Snapshot().spectrum, (std::array<int32_t, 25>{}))
            << "style 2 takes the bands as they arrive";
    }
}

TEST_F(KeyboardMusicTest, SilenceAddsNothingToTheAccumulatorAndOtherStylesLeaveIt) {
    PlayStyle(2);
    MusicAccumulator::Set(30);
    Bands(0);
    EXPECT_EQ(MusicAccumulator::Value(), 30);
    // Switching to style 0 must leave the accumulator at 30, even under loud bands.
    PlayStyle(0);
    Bands(kFullScale);
    EXPECT_EQ(MusicAccumulator::Value(), 30);
    EXPECT_EQ(lighting.Snapshot().spectrum[0], kFullScale) << "kept for the light thread";
}

TEST_F(KeyboardMusicTest, FallingPeaksLeaveTheColumnsWithoutABottomKeyAlone) {
    PlayStyle(4);
    FillLeds(kUntouched);
    // Five loud passes give every falling peak time to be drawn.
    for (int pass = 0; pass < 5; ++pass) {
        Bands(kFullScale);
        Step();
    }
    for (int c = 0; c < LightTables::kGridColumns; ++c) {
        const bool skipped = kKeyGrid[c][5] == kNoPosition;
        // In the columns skipped by the style, every LED must still show the marker. In all other
        // columns, every LED must have been drawn.
        for (uint8_t p : kKeyGrid[c]) {
            if (p == kNoPosition) continue;
            SCOPED_TRACE(testing::Message() << "column " << c << ", position " << int(p));
            EXPECT_EQ(leds.Get(p) == kUntouched, skipped);
        }
    }
    const std::set<int> expected = {3, 4, 5, 7, 8, 13};
    std::set<int> skipped;
    for (int c = 0; c < LightTables::kGridColumns; ++c)
        if (kKeyGrid[c][5] == kNoPosition) skipped.insert(c);
    // Pins down which columns lack a bottom key, so the loop above checks the intended columns.
    EXPECT_EQ(skipped, expected);
}

TEST_F(KeyboardMusicTest, SilenceLightsNoBarAndLoudBandsFillTheGrid) {
    struct Case {
        uint8_t style;
        std::set<std::pair<int, int>> silent;  // cells lit by silence
    };
    std::set<std::pair<int, int>> oddRowsFirstColumn;
    for (int r = 1; r < 6; r += 2)
        if (kKeyGrid[0][r] != kNoPosition) oddRowsFirstColumn.insert({0, r});
    for (const Case& c : {Case{0, {}}, Case{1, {}}, Case{4, {}}, Case{5, {}},
                          Case{6, oddRowsFirstColumn}}) {
        SCOPED_TRACE(int(c.style));
        PlayStyle(c.style);
        // A silent pass lights nothing, except for style 6, which lights the odd rows of the first
        // column.
        Bands(0);
        Step();
        EXPECT_EQ(LitCells(), c.silent);
        // The style is set again so the loud run starts from a fresh mode change.
        PlayStyle(c.style);
        Bands(kFullScale);
        Step(2);  // a falling peak shows from the pass after it was set
        EXPECT_FALSE(LitCells().empty());
    }
}

TEST_F(KeyboardMusicTest, AColumnBarRisesWithItsBandAndFadesWhenItFallsSilent) {
    PlayStyle(0);
    std::array<int32_t, 25> bands{};
    bands[2] = kFullScale;  // column 2 only
    lighting.SetSpectrum(bands);
    Step();
    for (int c = 0; c < LightTables::kGridColumns; ++c) {
        for (int r = 0; r < 6; ++r) {
            const uint8_t p = kKeyGrid[c][r];
            if (p == kNoPosition) continue;
            // Level 0 puts the bar's top at row 1.
            EXPECT_EQ(leds.Get(p).red != 0, c == 2 && r >= 1) << c << "," << r;
        }
    }
    const uint8_t bottom = kKeyGrid[2][5];
    EXPECT_EQ(leds.Get(bottom), Led(255, 0, 0, 254));
    // Without new bands the bar decays from the top down to the background.
    Step(200);
    EXPECT_EQ(leds.Get(bottom), Led(0, 0, 0, 255)) << "the black background at full scale";
}

TEST_F(KeyboardMusicTest, AStyleOutsideTheSevenDrawsNothing) {
    // Style 7 lies outside the seven styles, so no LED may change from the marker.
    PlayStyle(7);
    FillLeds(kUntouched);
    Bands(kFullScale);
    Step(3);
    for (size_t i = 0; i < leds.size(); ++i)
        EXPECT_EQ(leds.Get(i), kUntouched);
}

TEST_F(KeyboardMusicTest, SevenColoursPaintBarsInHuesInsteadOfTheForeground) {
    PlayStyle(0, true);
    Bands(kFullScale);
    Step();
    // The bottom keys of columns 2 and 12 are compared; under seven colours they must differ,
    // although a single foreground would make them equal.
    const uint8_t p0 = kKeyGrid[2][5];
    const uint8_t p1 = kKeyGrid[12][5];
    EXPECT_NE(leds.Get(p0), leds.Get(p1));
}

}  // namespace
}  // namespace omni::test
