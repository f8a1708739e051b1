#pragma once

#include <functional>
#include <string>
#include <thread>

#include "platform/Event.h"

namespace omni {

// Texts written to the debug output when a stop ends one way or the other.
struct StopTexts {
    std::string exited;
    std::string timedOut;
};

// The device threads' texts.
const StopTexts& ThreadStopTexts();

// A worker thread with its own manual-reset stop event.
//
// Contract: the body receives the stop event and must return soon after it is
// set. Stop() sets the event, waits up to the time-out for the body to return
// and writes the outcome to the debug output. A thread is never killed: one
// that misses its time-out is reported, woken by the caller's wake function
// (which aborts whatever it blocks on) and joined.
class WorkerThread {
public:
    using Body = std::function<void(Event& stop)>;
    enum class StopResult { NotRunning, Exited, TimedOut };

    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the body on a new thread; a running thread is stopped first.
    void Start(Body body);
    bool IsRunning() const { return thread_.joinable(); }
    Event& StopEvent() { return stop_; }

    StopResult Stop(int timeoutMs, const StopTexts& texts = ThreadStopTexts(),
                    const std::function<void()>& wake = {});

private:
    Event stop_{Event::Kind::ManualReset};
    Event exited_{Event::Kind::ManualReset};
    std::thread thread_;
};

}  // namespace omni
