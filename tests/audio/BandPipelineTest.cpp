/*
 * Tests the band pipeline against a recording keyboard. On every third level frame, the pipeline
 * sends a 500-value buffer whose first 25 values are bands built from each bin's change since the
 * previous frame; the rest of the buffer is 0. A 24-byte record is passed on as six values. Frame
 * builds a level frame from bin and level pairs, and Bands cuts the band part out of a sent
 * buffer.
 */
#include "audio/BandPipeline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/audio/RecordingKeyboard.h"

namespace omni {
namespace {

using testing::ElementsAre;
using testing::Each;

LevelFrame Frame(std::initializer_list<std::pair<size_t, int32_t>> bins) {
    LevelFrame f{};
    // Bins that are not named stay 0 from the value-initialised frame.
    for (auto [bin, level] : bins) f[bin] = level;
    return f;
}

std::vector<int> Bands(const std::vector<int>& buffer) {
    // Expects at least kBandCount values, which every sent buffer here has.
    return std::vector<int>(buffer.begin(), buffer.begin() + BandPipeline::kBandCount);
}

class BandPipelineTest : public testing::Test {
protected:
    void SetUp() override { pipeline.SetKeyboard(&keyboard); }
    BandPipeline pipeline;
    test::RecordingKeyboard keyboard;
};

TEST_F(BandPipelineTest, EveryThirdFrameReachesTheKeyboardAsAFullBuffer) {
    // Frames one and two send nothing; frames three, six and nine each send.
    for (int i = 0; i < 2; ++i) pipeline.TakeLevelFrame(LevelFrame{});
    EXPECT_TRUE(keyboard.Spectra().empty());
    pipeline.TakeLevelFrame(LevelFrame{});
    ASSERT_EQ(keyboard.Spectra().size(), 1u);
    EXPECT_EQ(keyboard.Spectra()[0].size(), 500u);
    for (int i = 0; i < 6; ++i) pipeline.TakeLevelFrame(LevelFrame{});
    EXPECT_EQ(keyboard.Spectra().size(), 3u);
}

// A band is the integer mean of the changes of its first four bins; the
// fifth is left out; the rest of the buffer stays 0.
TEST_F(BandPipelineTest, BandsAreTheMeanChangeOfFourOfTheirFiveBins) {
    pipeline.TakeLevelFrame(LevelFrame{});
    pipeline.TakeLevelFrame(LevelFrame{});
    // The previous frame is all zero, so each bin's change is its level: band 0 is (0+4+8+12)/4 =
    // 6, band 1 truncates 5/4 to 1 and ignores bin 9's 8192, and band 24 is 8192.
    pipeline.TakeLevelFrame(Frame({{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 100},      // band 0: 24/4
                                   {5, 1}, {6, 1}, {7, 1}, {8, 2}, {9, 8192},      // band 1: 5/4
                                   {120, 8192}, {121, 8192}, {122, 8192}, {123, 8192},  // band 24
                                   {124, 50}, {125, 400}, {499, 7}}));            // not in a band
    ASSERT_EQ(keyboard.Spectra().size(), 1u);
    const std::vector<int> buffer = keyboard.Spectra()[0];
    std::vector<int> expected(25, 0);
    expected[0] = 6;
    expected[1] = 1;
    expected[24] = 8192;
    EXPECT_EQ(Bands(buffer), expected);
    // Bin 124 is band 24's left-out fifth bin, and bins 125 and 499 lie past the 125 bins of the
    // 25 bands, so nothing else is set.
    EXPECT_THAT(std::vector<int>(buffer.begin() + 25, buffer.end()), Each(0));
}

TEST_F(BandPipelineTest, AFallingLevelIsAChangeToo) {
    pipeline.TakeLevelFrame(LevelFrame{});
    pipeline.TakeLevelFrame(Frame({{40, 900}, {41, 900}, {42, 900}, {43, 900}}));
    pipeline.TakeLevelFrame(Frame({{40, 100}, {41, 100}, {42, 100}, {43, 100}}));
    ASSERT_EQ(keyboard.Spectra().size(), 1u);
    // Bins 40 to 43 form band 8 (40 / 5); each drops by 800, so the mean change is 800.
    EXPECT_EQ(keyboard.Spectra()[0][8], 800);
}

// Music lighting answers change, not loudness: a steady tone goes dark.
TEST_F(BandPipelineTest, ASteadyToneGivesNoChangeAfterItsFirstFrame) {
    const LevelFrame tone = Frame({{20, 5000}, {21, 3000}, {22, 2000}, {23, 1000}});
    // The first send compares frame three with frame two, both the same tone, so every buffer is
    // 0.
    for (int i = 0; i < 9; ++i) pipeline.TakeLevelFrame(tone);
    ASSERT_EQ(keyboard.Spectra().size(), 3u);
    for (const auto& buffer : keyboard.Spectra()) EXPECT_THAT(buffer, Each(0));
}

// Only the third frame's change is sent: a change in the two frames between
// sends is not carried over.
TEST_F(BandPipelineTest, ChangesBetweenSendsAreNotCarriedOver) {
    // The jump in frame one and the fall in frame two are not summed into the send, which compares
    // only frames two and three.
    pipeline.TakeLevelFrame(Frame({{0, 4000}, {1, 4000}, {2, 4000}, {3, 4000}}));
    pipeline.TakeLevelFrame(LevelFrame{});
    pipeline.TakeLevelFrame(LevelFrame{});
    ASSERT_EQ(keyboard.Spectra().size(), 1u);
    EXPECT_THAT(keyboard.Spectra()[0], Each(0));
}

TEST_F(BandPipelineTest, WithoutAKeyboardFramesAreCountedButNotSent) {
    // Frames are still counted while no keyboard is set, so the third frame sends once one is set
    // again.
    pipeline.SetKeyboard(nullptr);
    pipeline.TakeLevelFrame(LevelFrame{});
    pipeline.TakeLevelFrame(LevelFrame{});
    pipeline.SetKeyboard(&keyboard);
    pipeline.TakeLevelFrame(Frame({{5, 40}, {6, 40}, {7, 40}, {8, 40}}));
    ASSERT_EQ(keyboard.Spectra().size(), 1u);
    // Bins 5 to 8 form band 1; each changes by 40, so the mean is 40.
    EXPECT_EQ(keyboard.Spectra()[0][1], 40);
}

TEST_F(BandPipelineTest, TheSixValueRecordIsPassedOnUnchanged) {
    const uint8_t record[24] = {1, 0, 0, 0,  0xFF, 0xFF, 0xFF, 0xFF,  0, 0x20, 0, 0,
                                0xFF, 0xFF, 0xFF, 0x7F,  0, 0, 0, 0x80,  7, 0, 0, 0};
    // Read as six little-endian signed 32-bit values, covering -1 and both int32 extremes.
    EXPECT_TRUE(pipeline.PassAudioLevels(record));
    ASSERT_EQ(keyboard.Levels().size(), 1u);
    EXPECT_THAT(keyboard.Levels()[0], ElementsAre(1, -1, 8192, INT32_MAX, INT32_MIN, 7));
}

TEST_F(BandPipelineTest, ARecordOfAnyOtherSizeIsRefused) {
    const std::vector<uint8_t> bytes(25, 1);
    // Sizes of 0 and on both sides of 24 are all refused, and nothing reaches the keyboard.
    for (size_t size : {0u, 4u, 23u, 25u}) {
        EXPECT_FALSE(pipeline.PassAudioLevels(std::span(bytes.data(), size))) << size;
    }
    EXPECT_TRUE(keyboard.Levels().empty());
}

}  // namespace
}  // namespace omni
