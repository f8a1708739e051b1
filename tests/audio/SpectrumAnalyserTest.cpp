#include "audio/SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace omni {
namespace {

// Little-endian bytes of 16-bit samples.
std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
    return bytes;
}

// A sine that completes `bin` cycles in 1024 samples.
std::vector<int16_t> Sine(int bin, double amplitude, size_t count = 1024) {
    std::vector<int16_t> s(count);
    for (size_t n = 0; n < count; ++n) {
        s[n] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * bin * n / 1024.0)));
    }
    return s;
}

LevelFrame Analyse(const std::vector<uint8_t>& packet) {
    SpectrumAnalyser analyser;
    LevelFrame frame;
    frame.fill(-1);
    analyser.Analyse(packet, frame);
    return frame;
}

size_t Loudest(const LevelFrame& frame) {
    return static_cast<size_t>(std::max_element(frame.begin(), frame.end()) - frame.begin());
}

TEST(SpectrumAnalyser, SilenceGivesZeros) {
    const LevelFrame frame = Analyse(std::vector<uint8_t>(2048, 0));
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](int32_t v) { return v == 0; }));
}

TEST(SpectrumAnalyser, AnImpulseGivesItsHeightOver32InEveryBin) {
    std::vector<int16_t> samples(1024, 0);
    samples[0] = 32000;  // |X[k]| = 32000, so √(32000² ÷ 1024) = 1000
    const LevelFrame frame = Analyse(Bytes(samples));
    EXPECT_EQ(frame[0], 0);  // the direct part is never reported
    for (size_t k = 1; k < kLevelFrameSize; ++k) ASSERT_EQ(frame[k], 1000) << k;
}

// A sine of amplitude A on bin k gives |X[k]| = 512·A, so the level is 16·A,
// and 8192 once that reaches 8192.
TEST(SpectrumAnalyser, APureToneLandsInItsBinScaledOrClipped) {
    struct Case {
        int bin;
        double amplitude;
        int level;
    } cases[] = {
        {20, 100.0, 1600}, {137, 400.0, 6400}, {499, 250.0, 4000},
        {100, 512.0, 8192}, {100, 30000.0, 8192}, {3, 32767.0, 8192},
    };
    for (const Case& c : cases) {
        const LevelFrame frame = Analyse(Bytes(Sine(c.bin, c.amplitude)));
        SCOPED_TRACE(testing::Message() << "bin " << c.bin << ", amplitude " << c.amplitude);
        EXPECT_EQ(Loudest(frame), static_cast<size_t>(c.bin));
        EXPECT_NEAR(frame[c.bin], c.level, 1.0);
        EXPECT_LE(frame[c.bin], kMaxLevel);
        for (size_t k = 1; k < kLevelFrameSize; ++k) {
            // Rounding to 16-bit leaves a little noise elsewhere.
            if (k != static_cast<size_t>(c.bin)) {
                ASSERT_LE(frame[k], 3) << "bin " << k;
            }
        }
    }
}

TEST(SpectrumAnalyser, InterleavedChannelsAreOneSequence) {
    // The same 16-bit sample on both channels of a stereo packet: a tone of
    // f Hz at rate r lands in bin f × 1024 ÷ (2r); 1875 Hz at 48 kHz in bin 20.
    std::vector<int16_t> stereo;
    for (size_t i = 0; i < 512; ++i) {
        const auto v = static_cast<int16_t>(std::lround(1000 * std::sin(2 * M_PI * 1875.0 * i / 48000)));
        stereo.push_back(v);
        stereo.push_back(v);
    }
    EXPECT_EQ(Loudest(Analyse(Bytes(stereo))), 20u);
}

// The packet is exactly as long as given, so AddressSanitizer sees a read past it.
TEST(SpectrumAnalyser, ReadsAShortPacketOnlyAndPadsItWithSilence) {
    const std::vector<int16_t> tone = Sine(40, 1000.0, 1024);
    struct Case {
        size_t bytes;
        size_t samplesKept;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {960 * 2, 960}, {1000 * 2 + 1, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
        const std::vector<uint8_t> full = Bytes(tone);
        const std::vector<uint8_t> packet(full.begin(), full.begin() + c.bytes);
        std::vector<int16_t> padded(tone.begin(), tone.begin() + c.samplesKept);
        padded.resize(1024, 0);
        EXPECT_EQ(Analyse(packet), Analyse(Bytes(padded)));
    }
}

TEST(SpectrumAnalyser, ALongPacketIsCutAfter1024Samples) {
    std::vector<int16_t> samples = Sine(40, 1000.0, 1024);
    const LevelFrame first = Analyse(Bytes(samples));
    samples.resize(3000, 32767);
    EXPECT_EQ(Analyse(Bytes(samples)), first);
}

}  // namespace
}  // namespace omni
