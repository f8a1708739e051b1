#pragma once

#include <sys/resource.h>

#include <chrono>

namespace omni::bench {

// CPU time of the whole process (user and system), in seconds.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

template <typename Duration>
double Ms(Duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace omni::bench
