/*
 * Runs a body on one std::thread and stops it through two events. The stop event is handed to the
 * body, and the exited event is set when the body returns.
 */
#include "platform/WorkerThread.h"

#include "platform/DebugOutput.h"

namespace omni {

const StopTexts& ThreadStopTexts() {
    // There are two fixed debug-output texts: the first is for a clean exit, the second for a
    // timeout.
    static const StopTexts texts{"线程退出：：对象处于激发状态\n", "线程退出：：对象处于非激发状态，超时\n"};
    return texts;
}

WorkerThread::~WorkerThread() {
    if (IsRunning()) Stop(1000);
}

void WorkerThread::Start(Body body) {
    if (IsRunning()) Stop(1000);
    // Both events are reset before the thread starts, so a set left over from the previous run
    // cannot end the new body at once.
    stop_.Reset();
    exited_.Reset();
    thread_ = std::thread([this, body = std::move(body)] {
        body(stop_);
        exited_.Set();
    });
}

WorkerThread::StopResult WorkerThread::Stop(int timeoutMs, const StopTexts& texts,
                                            const std::function<void()>& wake) {
    if (!IsRunning()) return StopResult::NotRunning;
    stop_.Set();
    StopResult result = StopResult::Exited;
    if (exited_.Wait(timeoutMs)) {
        DebugOutput::Write(texts.exited);
    } else {
        DebugOutput::Write(texts.timedOut);
        result = StopResult::TimedOut;
        // Once the timeout has passed, the caller's wake hook may unblock the body before join
        // waits for it.
        if (wake) wake();
    }
    thread_.join();
    return result;
}

}  // namespace omni
