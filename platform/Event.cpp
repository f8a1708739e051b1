/*
 * Event keeps a signalled flag under its own mutex, and waiting never blocks on that mutex.
 * WaitAny registers a stack Waiter as a listener on each event, then tries TryConsume on each
 * event in order. When none is set, it sleeps on the Waiter's condition variable until a Set calls
 * OnSet or the deadline passes. Wait is WaitAny over one event.
 */
#include "platform/Event.h"

#include <algorithm>
#include <chrono>

namespace omni {

Event::Event(Kind kind, bool initiallySet)
    : signalled_(initiallySet), manual_(kind == Kind::ManualReset) {}

Event::~Event() = default;

namespace {

struct Waiter final : Event::Listener {
    std::mutex mutex;
    std::condition_variable cv;
    bool woken = false;

    // Runs inside Set while the event's mutex is held, so it takes only the waiter's own mutex.
    void OnSet() override {
        std::lock_guard<std::mutex> lock(mutex);
        woken = true;
        cv.notify_all();
    }
};

}  // namespace

void Event::Set() {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
    // Listeners are called under mutex_, so an OnSet that calls back into this event would
    // deadlock.
    for (Listener* l : listeners_) l->OnSet();
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return signalled_;
}

bool Event::Wait(int timeoutMs) { return WaitAny({this}, timeoutMs) == 0; }

bool Event::TryConsume() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!signalled_) return false;
    // A manual-reset event stays signalled, so every waiter passes.
    if (!manual_) signalled_ = false;
    return true;
}

void Event::AddListener(Listener* l) {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.push_back(l);
}

void Event::RemoveListener(Listener* l) {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

int Event::WaitAny(std::initializer_list<Event*> events, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // A negative time-out makes the deadline now, but that deadline is never used, because the
    // timeoutMs < 0 branch waits without limit.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);

    Waiter waiter;
    // Listeners are added before the first TryConsume, so a Set landing between the check and the
    // sleep still marks the waiter woken instead of being missed.
    for (Event* e : events) e->AddListener(&waiter);
    int result = -1;
    for (;;) {
        int index = 0;
        for (Event* e : events) {
            // Events earlier in the list win, and only the first set one is consumed; later
            // auto-reset events keep their signal.
            if (e->TryConsume()) {
                result = index;
                break;
            }
            ++index;
        }
        if (result >= 0) break;

        std::unique_lock<std::mutex> lock(waiter.mutex);
        // When a Set already arrived, the wait is skipped and the loop checks the events again.
        if (!waiter.woken) {
            if (timeoutMs < 0) {
                waiter.cv.wait(lock, [&] { return waiter.woken; });
            } else if (!waiter.cv.wait_until(lock, deadline, [&] { return waiter.woken; })) {
                break;  // timed out
            }
        }
        // Another waiter may have consumed an auto-reset event first; look again.
        waiter.woken = false;
    }
    // The listeners are removed before returning, so no later Set touches the Waiter after its
    // stack frame ends.
    for (Event* e : events) e->RemoveListener(&waiter);
    return result;
}

}  // namespace omni
