/*
 * SystemClock measures from steady_clock, so NowMs never goes backwards, and sleeps with the
 * standard thread sleep.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace omni {

uint64_t SystemClock::NowMs() const {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::SleepMs(int ms) {
    // Zero or negative times return at once.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

SystemClock& SystemClock::Instance() {
    // A function-local static, built once on the first call and shared by every caller.
    static SystemClock clock;
    return clock;
}

}  // namespace omni
