/*
 * Runs the daemon loop on a worker thread. Each wait on the stop event, the manager's failed event
 * or the wake event either ends the loop, handles a capture that ended on its own, or runs one
 * pass that checks the record lock and the wanted-test and starts capture when needed. The
 * back-off, the last start result and the listener's filter are locals of the thread procedure.
 */
#include "audio/AudioDaemon.h"

#include <algorithm>

#include "platform/DebugOutput.h"

namespace omni {

AudioDaemon::AudioDaemon(CAudioManager& manager, RecordLock& lock, int periodMs, Clock& clock)
    : manager_(manager), lock_(lock), periodMs_(periodMs), clock_(clock) {}

AudioDaemon::~AudioDaemon() {
    // The thread is ended before the members it reads go away.
    Stop();
}

void AudioDaemon::Start() {
    thread_.Start([this](Event& stop) { AudioDaemonThreadPrc(stop); });
}

WorkerThread::StopResult AudioDaemon::Stop(int timeoutMs) {
    return thread_.Stop(timeoutMs);
}

void AudioDaemon::AudioDaemonThreadPrc(Event& stop) {
    int waitMs = 0;
    int backoffMs = kFirstBackoffMs;
    uint64_t startedAt = 0;
    bool lockHeld = false;
    CaptureResult lastResult = CaptureResult::Ok;
    bool reported = false;
    // The reported flag lets the first result through even when it is Ok, which equals the initial
    // lastResult; after that only a change reaches the listener.
    const auto report = [&](CaptureResult result) {
        if (reported && result == lastResult) return;
        reported = true;
        if (listener_) listener_(result);
    };
    const auto retryLater = [&] {
        waitMs = backoffMs;
        // With a period of 1000 ms, failing attempts wait 100, 200, 400, 800, then 1000 ms each
        // time.
        backoffMs = std::min(backoffMs * 2, periodMs_);
    };
    for (;;) {
        const int woke = Event::WaitAny({&stop, &manager_.FailedEvent(), &wake_}, waitMs);
        if (woke == 0) break;
        if (woke == 1) {
            DebugOutput::Write("music capture ended: the sound server went away");
            manager_.Stop();
            // The short back-off comes back only for a capture that ran at least one period; one
            // that dies sooner keeps growing the wait.
            if (clock_.NowMs() - startedAt >= static_cast<uint64_t>(periodMs_)) {
                backoffMs = kFirstBackoffMs;
            }
            retryLater();
            continue;
        }
        // Set before the lock test, so a held lock or an unwanted capture waits a whole period.
        waitMs = periodMs_;
        const bool held = lock_.IsHeld();
        if (held != lockHeld) {
            DebugOutput::Write(held ? "music capture: another program holds the record lock"
                                    : "music capture: the record lock was released");
            lockHeld = held;
        }
        if (held || (wanted_ && !wanted_())) {
            manager_.Stop();
            continue;
        }
        if (manager_.IsRunning()) continue;
        const CaptureResult result = manager_.Start(&stop);
        // Cancelled means stop was set during the start, so it is neither reported nor retried.
        if (result != CaptureResult::Cancelled) report(result);
        if (result == CaptureResult::Ok) {
            DebugOutput::Write("1123123dadwe");
            startedAt = clock_.NowMs();
        } else if (result != CaptureResult::Cancelled) {
            if (result != lastResult) {
                DebugOutput::Writef("music capture cannot start: %s", CaptureResultText(result));
            }
            retryLater();
        }
        lastResult = result;
    }
    DebugOutput::Write("AudioDaemonThreadPrc stop");
}

}  // namespace omni
