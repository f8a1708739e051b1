#pragma once

#include <functional>

#include "audio/CAudioManager.h"
#include "audio/RecordLock.h"
#include "platform/Clock.h"
#include "platform/WorkerThread.h"

namespace omni {

// Keeps music capture running unless another program records instead.
//
// Contract:
// - Start() runs the daemon thread. Its first pass is at once, then one per
//   period. A pass: while another process holds the record lock, capture is
//   stopped and not started; otherwise it is started unless it runs. So
//   capture starts within one period of the lock being released.
// - A failed start, or a capture that ends on its own, is retried after a
//   back-off of 100 ms that doubles up to the period while attempts keep
//   failing; a capture that ran a whole period earns the short back-off again.
//   The thread sleeps between attempts.
// - Capture is only wanted while someone shows it: with a wanted-test set, a
//   pass where it answers false stops capture as a held lock does (it is
//   asked on the daemon thread, so it must be cheap and thread-safe). Wake()
//   runs a pass at once, for when the answer may have changed.
// - The state listener hears, on the daemon thread, every change of the
//   outcome of the last start (Ok, or why capture cannot run).
// - Stop() ends the thread within the time-out and writes
//   "AudioDaemonThreadPrc stop"; the capture is left to its owner.
class AudioDaemon {
public:
    static constexpr int kPeriodMs = 1000;
    static constexpr int kFirstBackoffMs = 100;

    AudioDaemon(CAudioManager& manager, RecordLock& lock, int periodMs = kPeriodMs,
                Clock& clock = SystemClock::Instance());
    ~AudioDaemon();

    // Both before Start().
    void SetCaptureWanted(std::function<bool()> wanted) { wanted_ = std::move(wanted); }
    void SetStateListener(std::function<void(CaptureResult)> listener) {
        listener_ = std::move(listener);
    }
    void Start();
    void Wake() { wake_.Set(); }
    WorkerThread::StopResult Stop(int timeoutMs = 1000);

private:
    void AudioDaemonThreadPrc(Event& stop);

    CAudioManager& manager_;
    RecordLock& lock_;
    const int periodMs_;
    Clock& clock_;
    std::function<bool()> wanted_;
    std::function<void(CaptureResult)> listener_;
    Event wake_{Event::Kind::AutoReset};
    WorkerThread thread_;
};

}  // namespace omni
