/*
 * Runs the 1024-point transform in place: a bit-reversal reorder of the input, then ten butterfly
 * stages whose twiddle factor advances by recurrence instead of a sine call per step.
 */
#include "audio/Fft.h"

#include <cmath>
#include <utility>

namespace omni {

void Fft::Transform(Values& re, Values& im) {
    // j follows the bit-reverse of i: clearing its set top bits, then setting the next one, gives
    // i=1 → 512, i=2 → 256, i=3 → 768.
    for (size_t i = 1, j = 0; i < kSize; ++i) {
        size_t bit = kSize >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j moves each pair once.
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    // span runs over 2, 4, …, 1024, and each butterfly joins i with i + half.
    for (size_t span = 2; span <= kSize; span <<= 1) {
        const size_t half = span / 2;
        const double theta = -kTwoPi / static_cast<double>(span);
        const double s = std::sin(0.5 * theta);
        const double wpr = -2.0 * s * s;  // cos(theta) - 1, without its rounding loss
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (size_t m = 0; m < half; ++m) {
            for (size_t i = m; i < kSize; i += span) {
                const size_t j = i + half;
                const double tr = wr * re[j] - wi * im[j];
                const double ti = wr * im[j] + wi * re[j];
                re[j] = re[i] - tr;
                im[j] = im[i] - ti;
                re[i] += tr;
                im[i] += ti;
            }
            // The old wr is kept because both updates need it; together they multiply w by e^(iθ).
            const double w = wr;
            wr += w * wpr - wi * wpi;
            wi += wi * wpr + w * wpi;
        }
    }
}

}  // namespace omni
