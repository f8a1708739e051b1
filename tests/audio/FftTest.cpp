/*
 * Checks Fft::Transform, which transforms the real and imaginary arrays in place, against a
 * directly summed DFT of a random real signal and against a lone impulse.
 */
#include "audio/Fft.h"

#include <cmath>
#include <complex>
#include <random>

#include <gtest/gtest.h>

namespace omni {
namespace {

TEST(Fft, MatchesADirectTransformOfTheSameInput) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> sample(-32768.0, 32767.0);
    Fft::Values re, im;
    for (size_t n = 0; n < Fft::kSize; ++n) {
        re[n] = sample(random);
        im[n] = 0.0;
    }
    // Transform overwrites re, so the reference sums need this copy of the time-domain samples.
    const Fft::Values input = re;
    Fft::Transform(re, im);

    // The bins include the DC bin, the Nyquist bin 512 and the last bin 1023, where index errors
    // would show first.
    for (size_t k : {0u, 1u, 2u, 100u, 255u, 499u, 511u, 512u, 1023u}) {
        std::complex<double> sum;
        for (size_t n = 0; n < Fft::kSize; ++n) {
            // Reducing n·k modulo the size keeps each angle within one turn; for k = 1023 and n =
            // 1023, n·k = 1046529 reduces to 1.
            sum += input[n] * std::polar(1.0, -2.0 * M_PI * double(n * k % Fft::kSize) / 1024.0);
        }
        // The rounded 2π shifts the twiddles by about 1e-8 of a turn.
        EXPECT_NEAR(re[k], sum.real(), 1e-5 * std::abs(sum) + 1e-3) << "bin " << k;
        EXPECT_NEAR(im[k], sum.imag(), 1e-5 * std::abs(sum) + 1e-3) << "bin " << k;
    }
}

TEST(Fft, AnImpulseAtTheStartIsFlatAndExact) {
    Fft::Values re{}, im{};
    re[0] = 32000.0;
    Fft::Transform(re, im);
    for (size_t k = 0; k < Fft::kSize; ++k) {
        // Exact equality: a single sample at n = 0 must reach every bin with no rounding at all,
        // not merely close to it.
        ASSERT_EQ(re[k], 32000.0) << k;
        ASSERT_EQ(im[k], 0.0) << k;
    }
}

}  // namespace
}  // namespace omni
