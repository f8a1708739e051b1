#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace omni {

class MessageLoop;

// Result of work that did not run: it was queued when its device went away.
constexpr int kResultDropped = -300;
// What an operation returns when its work was queued to run later; its real
// result reaches the done function.
constexpr int kResultQueued = 2;

// Runs one device's command sequences, one after another, off the
// user-interface thread, so the window never waits on a device.
//
// Contract:
// - Run() queues `work`; work runs in the order it was queued, on the
//   worker's own thread, which sleeps while nothing is queued. `work` must
//   touch only what it captured and the device's port (whose locks serialise
//   traffic), never controls or the profile.
// - `done`, when given, runs on the loop thread with work's result, after the
//   work; for work that was dropped it gets kResultDropped.
// - RunForFailure() is Run() whose `onFailure` hears only of a result other
//   than kResultOk: a stream of frames wakes the loop for a failure alone.
// - RunHereIfIdle() runs work at once on the calling thread when nothing is
//   queued or running, in the worker's place: work queued meanwhile waits for
//   it, as it would for the worker's own. False, with work not run, when the
//   worker was busy. For threads that may wait on the device (never the loop
//   thread); a failure reaches `onFailure` as with RunForFailure().
// - Drop() discards what is queued (each done is still told); the running work
//   finishes. The destructor drops, then waits for the running work.
// - Inline mode (tests on a virtual clock, no window): work runs at once on
//   the caller and done right after it, before Run() returns.
class DeviceWorker {
public:
    enum class Mode { Thread, Inline };
    using Work = std::function<int()>;
    using Done = std::function<void(int)>;

    DeviceWorker(MessageLoop& loop, Mode mode);
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    // Returns work's result in inline mode, kResultQueued otherwise.
    int Run(Work work, Done done = {});
    int RunForFailure(Work work, Done onFailure);
    bool RunHereIfIdle(const Work& work, Done onFailure);
    void Drop();
    // Whether nothing is queued or running.
    bool Idle() const;
    Mode GetMode() const { return mode_; }

private:
    struct Job {
        Work work;
        Done done;
        bool failuresOnly = false;
    };
    int Queue(Job job);
    void Body();
    void Deliver(Done done, int result);

    MessageLoop& loop_;
    const Mode mode_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
    // Watched by delivered results: a result for a gone worker is not delivered.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace omni
