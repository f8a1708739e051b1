/*
 * Tracks a cross-thread Send. Queued becomes Running when the loop picks the task up, or Cancelled
 * when the sender or loop gives up. The done event is set on Done and on Cancelled, so a waiter
 * always wakes.
 */
#include "platform/MessageLoop.h"

namespace omni {

void PendingSend::Run() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::Queued) return;
        state_ = State::Running;
    }
    task_();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = State::Done;
    }
    done_.Set();
}

void PendingSend::Abandon() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::Queued) return;
        state_ = State::Cancelled;
    }
    done_.Set();
}

bool PendingSend::Wait(Event* cancel) {
    if (cancel) {
        // Index 1 is the cancel event. Cancelling wins only while the task is still Queued; once
        // it is Running, the sender waits for it to finish.
        if (Event::WaitAny({&done_, cancel}, -1) == 1) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (state_ == State::Queued) {
                state_ = State::Cancelled;
                return false;
            }
        }
    }
    done_.Wait(-1);
    std::lock_guard<std::mutex> lock(mutex_);
    // An abandoned send yields false.
    return state_ == State::Done;
}

}  // namespace omni
