#pragma once

#include <functional>
#include <memory>

#include "platform/Event.h"

namespace omni {

// The user-interface thread's work queue, timers included.
//
// Contract:
// - Post() queues a task to run later on the loop thread, in posting order.
// - Send() runs a task on the loop thread and returns once it has run. Called
//   on the loop thread it runs the task inline. A worker may pass its stop
//   event as `cancel`: when that event is set before the task started, Send()
//   returns false and the task never runs (so a worker being stopped never
//   hangs in Send). Returns true when the task ran.
// - SetTimer() arms a periodic timer identified by (owner, id); arming an id
//   that is already armed restarts it with the new period and action. Timers
//   fire on the loop thread until KillTimer().
class MessageLoop {
public:
    using Task = std::function<void()>;

    virtual ~MessageLoop() = default;

    virtual void Post(Task task) = 0;
    virtual bool Send(Task task, Event* cancel = nullptr) = 0;
    virtual void SetTimer(const void* owner, int id, int elapseMs, Task onTimer) = 0;
    virtual void KillTimer(const void* owner, int id) = 0;
    virtual void KillTimers(const void* owner) = 0;
    virtual bool HasTimer(const void* owner, int id) const = 0;
    virtual bool IsLoopThread() const = 0;
};

// A cross-thread Send in flight: the loop runs it unless the sender gave up.
class PendingSend {
public:
    explicit PendingSend(MessageLoop::Task task) : task_(std::move(task)) {}

    // Loop side: runs the task unless it was cancelled.
    void Run();
    // Sender side: waits for the task or the cancel event. True when it ran.
    bool Wait(Event* cancel);
    // Loop side, when the loop ends without running it.
    void Abandon();

private:
    std::mutex mutex_;
    enum class State { Queued, Running, Done, Cancelled } state_ = State::Queued;
    MessageLoop::Task task_;
    Event done_{Event::Kind::ManualReset};
};

}  // namespace omni
