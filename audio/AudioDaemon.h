#pragma once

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
// - Stop() ends the thread within the time-out and writes
//   "AudioDaemonThreadPrc stop"; the capture is left to its owner.
class AudioDaemon {
public:
    static constexpr int kPeriodMs = 1000;
    static constexpr int kFirstBackoffMs = 100;

    AudioDaemon(CAudioManager& manager, RecordLock& lock, int periodMs = kPeriodMs,
                Clock& clock = SystemClock::Instance());
    ~AudioDaemon();

    void Start();
    WorkerThread::StopResult Stop(int timeoutMs = 1000);

private:
    void AudioDaemonThreadPrc(Event& stop);

    CAudioManager& manager_;
    RecordLock& lock_;
    const int periodMs_;
    Clock& clock_;
    WorkerThread thread_;
};

}  // namespace omni
