#pragma once

#include <array>
#include <cstddef>

namespace omni {

// The music analysis's transform: an iterative radix-2 decimation-in-time FFT
// of 1024 points, input in bit-reversed order, twiddle factors from the
// half-angle recurrence. 2π is taken as 6.2831852, the constant the music
// levels have always been computed with.
//
// Contract: Transform() replaces the 1024 complex values (real and imaginary
// parts in separate arrays) by their forward transform, unscaled.
class Fft {
public:
    static constexpr size_t kSize = 1024;
    static constexpr double kTwoPi = 6.2831852;
    using Values = std::array<double, kSize>;

    static void Transform(Values& re, Values& im);
};

}  // namespace omni
