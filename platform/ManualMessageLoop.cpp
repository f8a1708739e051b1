/*
 * Implements a hand-pumped message loop for tests. Queued tasks and timers share one mutex, and a
 * condition variable wakes threads that wait for work. Timers live in a map keyed by (owner, id),
 * each holding a due time on the manual clock, a period and an arming sequence. Nothing runs until
 * the constructing thread calls RunPending, RunUntil or AdvanceBy. A Send from another thread
 * becomes a PendingSend posted as an ordinary task.
 */
#include "platform/ManualMessageLoop.h"

#include <chrono>

namespace omni {

// The loop thread is fixed here, so the loop must be pumped by the same thread that built it.
ManualMessageLoop::ManualMessageLoop(ManualClock& clock)
    : clock_(clock), loopThread_(std::this_thread::get_id()) {}

ManualMessageLoop::~ManualMessageLoop() = default;

void ManualMessageLoop::Post(Task task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    queued_.notify_all();
}

bool ManualMessageLoop::Send(Task task, Event* cancel) {
    // On the loop thread, waiting would deadlock, because only this thread pumps the queue; the
    // task therefore runs inline and `cancel` is ignored.
    if (IsLoopThread()) {
        task();
        return true;
    }
    // Shared ownership keeps the PendingSend alive for both the queued lambda and the waiting
    // sender, whichever finishes last.
    auto pending = std::make_shared<PendingSend>(std::move(task));
    Post([pending] { pending->Run(); });
    return pending->Wait(cancel);
}

void ManualMessageLoop::SetTimer(const void* owner, int id, int elapseMs, Task onTimer) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A zero or negative elapse becomes 1 ms, so AdvanceBy cannot spin firing a timer at one
    // unchanging instant; for example, elapseMs 0 at clock 500 is due at 501.
    const int period = elapseMs < 1 ? 1 : elapseMs;
    // Assignment replaces an armed timer, restarting its due time from now with a fresh sequence.
    timers_[{owner, id}] = Timer{clock_.NowMs() + static_cast<uint64_t>(period), period,
                                 sequence_++, std::make_shared<Task>(std::move(onTimer))};
}

void ManualMessageLoop::KillTimer(const void* owner, int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    timers_.erase({owner, id});
}

void ManualMessageLoop::KillTimers(const void* owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end();) {
        it = it->first.first == owner ? timers_.erase(it) : std::next(it);
    }
}

bool ManualMessageLoop::HasTimer(const void* owner, int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timers_.count({owner, id}) != 0;
}

int ManualMessageLoop::TimerPeriod(const void* owner, int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = timers_.find({owner, id});
    return it == timers_.end() ? 0 : it->second.period;
}

bool ManualMessageLoop::IsLoopThread() const {
    return std::this_thread::get_id() == loopThread_;
}

int ManualMessageLoop::RunPending() {
    int ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The lock is released while a task runs, so tasks may Post; anything posted meanwhile
            // runs in this same call.
            if (tasks_.empty()) return ran;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        ++ran;
    }
}

bool ManualMessageLoop::RunUntil(const std::function<bool()>& pred, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        RunPending();
        if (pred()) return true;
        std::unique_lock<std::mutex> lock(mutex_);
        // It waits only on an empty queue. After a timeout the queue is checked again, because a
        // task may have been posted just as the wait ended; with work still present the loop pumps
        // again.
        if (tasks_.empty() && queued_.wait_until(lock, deadline) == std::cv_status::timeout &&
            tasks_.empty()) {
            lock.unlock();
            RunPending();
            return pred();
        }
    }
}

bool ManualMessageLoop::WaitUntilQueued(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate absorbs spurious wakeups and returns true at once when a task is already
    // queued.
    return queued_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return !tasks_.empty(); });
}

void ManualMessageLoop::AdvanceBy(int64_t ms) {
    // A negative ms counts as 0. For example, at clock 100, AdvanceBy(50) targets 150: a timer due
    // at 120 with period 20 fires at 120 and 140, and is then due at 160.
    const uint64_t target = clock_.NowMs() + static_cast<uint64_t>(ms < 0 ? 0 : ms);
    RunPending();
    for (;;) {
        Key key{};
        std::shared_ptr<Task> action;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const Timer* next = nullptr;
            for (auto& [k, t] : timers_) {
                if (t.due > target) continue;
                // Earliest due time wins; on a tie, the lower sequence wins, meaning the timer
                // armed or last fired earlier.
                if (!next || t.due < next->due ||
                    (t.due == next->due && t.sequence < next->sequence)) {
                    next = &t;
                    key = k;
                }
            }
            if (!next) break;
            Timer& timer = timers_[key];
            // The clock only moves forward, so an overdue timer fires at the current time.
            if (timer.due > clock_.NowMs()) clock_.Set(timer.due);
            // The timer is rescheduled before its action runs, so the action may kill or re-arm it
            // without being overwritten afterwards.
            timer.due += static_cast<uint64_t>(timer.period);
            timer.sequence = sequence_++;
            // Copying the shared pointer keeps the action alive even if it erases its own timer
            // while running.
            action = timer.action;
        }
        (*action)();
        RunPending();
    }
    // The clock ends exactly at the target even when the last timer fired earlier.
    if (clock_.NowMs() < target) clock_.Set(target);
    RunPending();
}

}  // namespace omni
