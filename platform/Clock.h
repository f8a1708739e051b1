#pragma once

#include <atomic>
#include <cstdint>

namespace omni {

// Source of the millisecond tick count that effects, time-outs and retries use.
//
// Contract: NowMs() never goes backwards. SleepMs() lets the given time pass on
// this clock (a real sleep on the system clock, an instant advance on a
// manual clock), so code that waits by sleeping stays testable.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() const = 0;
    virtual void SleepMs(int ms) = 0;
};

// The process's monotonic clock.
class SystemClock final : public Clock {
public:
    uint64_t NowMs() const override;
    void SleepMs(int ms) override;

    static SystemClock& Instance();
};

// A clock that moves only when told to; for tests.
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint64_t startMs = 1000) : now_(startMs) {}
    uint64_t NowMs() const override { return now_.load(); }
    void SleepMs(int ms) override { Advance(ms); }
    void Advance(int64_t ms) { now_.fetch_add(static_cast<uint64_t>(ms < 0 ? 0 : ms)); }
    void Set(uint64_t ms) { now_.store(ms); }

private:
    std::atomic<uint64_t> now_;
};

}  // namespace omni
