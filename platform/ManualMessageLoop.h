#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Clock.h"
#include "platform/MessageLoop.h"

namespace omni {

// A message loop driven by hand over a virtual clock, for tests.
//
// Contract: nothing runs until the test pumps. RunPending() runs the queued
// tasks; AdvanceBy(ms) moves the clock forward and fires every timer that
// falls due on the way, in time order (ties in arming order), running queued
// tasks after each. The loop thread is the thread that constructed the loop.
class ManualMessageLoop final : public MessageLoop {
public:
    explicit ManualMessageLoop(ManualClock& clock);
    ~ManualMessageLoop() override;

    void Post(Task task) override;
    bool Send(Task task, Event* cancel = nullptr) override;
    void SetTimer(const void* owner, int id, int elapseMs, Task onTimer) override;
    void KillTimer(const void* owner, int id) override;
    void KillTimers(const void* owner) override;
    bool HasTimer(const void* owner, int id) const override;
    bool IsLoopThread() const override;

    // Runs queued tasks until the queue is empty; returns how many ran.
    int RunPending();
    // Waits (really) up to timeoutMs for tasks from other threads, running
    // them, until pred() holds. Returns pred().
    bool RunUntil(const std::function<bool()>& pred, int timeoutMs = 2000);
    // Waits (really) up to timeoutMs until a task is queued, running nothing.
    bool WaitUntilQueued(int timeoutMs = 2000);
    void AdvanceBy(int64_t ms);
    // The period a timer was armed with; 0 when it is not armed.
    int TimerPeriod(const void* owner, int id) const;
    ManualClock& GetClock() { return clock_; }

private:
    struct Timer {
        uint64_t due;
        int period;
        uint64_t sequence;
        std::shared_ptr<Task> action;
    };
    using Key = std::pair<const void*, int>;

    ManualClock& clock_;
    std::thread::id loopThread_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Task> tasks_;
    std::map<Key, Timer> timers_;
    uint64_t sequence_ = 0;
};

}  // namespace omni
