/*
 * Tests how the audio daemon drives music capture through a manager that owns a FakeCapture, with
 * a real file record lock in a temporary directory and a 200 ms period. Tests play the part of
 * another program by taking an flock on their own descriptor of the lock file. They then read the
 * fake's start times, stop count and the debug output to check when capture starts, stops, backs
 * off and is cancelled.
 */
#include "audio/AudioDaemon.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "audio/linux/FileRecordLock.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using namespace std::chrono_literals;

// A capture that starts with the result it is told and fails when told.
class FakeCapture final : public PlaybackCapture {
public:
    // Each attempt's time is recorded before anything else, so failed and cancelled attempts are
    // counted and their gaps can be measured too.
    CaptureResult Start(IPlaybackCaptureEvent& events, Event* cancel) override {
        {
            std::lock_guard lock(mutex_);
            startTimes_.push_back(SystemClock::Instance().NowMs());
        }
        // Models a start that hangs until the daemon signals cancel, for at most 10 s.
        if (waitForCancel && cancel) {
            cancel->Wait(10000);
            return CaptureResult::Cancelled;
        }
        // A non-Ok result returns before any format or start is reported, so the manager sees a
        // failed attempt.
        if (result != CaptureResult::Ok) return result;
        std::lock_guard lock(mutex_);
        events_ = &events;
        events.OnCaptureFormat(CaptureFormat{"fake.monitor", 2, 48000});
        events.OnCaptureStart(10);
        return CaptureResult::Ok;
    }
    // Only a running capture is stopped and counted; once Fail has cleared events_, a later Stop
    // does nothing.
    void Stop() override {
        std::lock_guard lock(mutex_);
        if (!events_) return;
        events_->OnCaptureStop();
        events_ = nullptr;
        ++stops;
    }
    // What the capture thread does when the server goes away.
    void Fail() {
        // Reports stop and then failure, and clears events_ so that a later Stop neither calls
        // back nor counts.
        std::lock_guard lock(mutex_);
        if (!events_) return;
        events_->OnCaptureStop();
        events_->OnCaptureFailed();
        events_ = nullptr;
    }
    std::vector<uint64_t> StartTimes() {
        std::lock_guard lock(mutex_);
        return startTimes_;
    }
    size_t Starts() { return StartTimes().size(); }

    // Atomics, because tests set these while the daemon thread reads them inside Start.
    std::atomic<CaptureResult> result{CaptureResult::Ok};
    std::atomic<bool> waitForCancel{false};
    std::atomic<int> stops{0};

private:
    std::mutex mutex_;
    IPlaybackCaptureEvent* events_ = nullptr;
    std::vector<uint64_t> startTimes_;
};

class AudioDaemonTest : public testing::Test {
protected:
    static constexpr int kPeriodMs = 200;

    // Closing the descriptor drops a lock a test still holds.
    ~AudioDaemonTest() override {
        if (lockFd_ >= 0) ::close(lockFd_);
    }
    void HoldLock() {
        // A descriptor of the test's own conflicts under flock with the daemon's lock, as another
        // program would.
        lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(lockFd_, LOCK_EX), 0);
    }
    void ReleaseLock() {
        ::close(lockFd_);
        lockFd_ = -1;
    }

    test::DebugCapture debug;
    test::TempDir dir;
    std::filesystem::path lockPath = dir / "Omnivar512AudioRecord.lock";
    FileRecordLock lock{lockPath};
    // The manager takes ownership; tests keep the raw pointer to steer the fake while the manager
    // lives.
    FakeCapture* capture = new FakeCapture;
    CAudioManager manager{std::unique_ptr<PlaybackCapture>(capture)};
    // Declared last, so the daemon is destroyed before the manager and the lock it uses.
    AudioDaemon daemon{manager, lock, kPeriodMs};

private:
    int lockFd_ = -1;
};

TEST_F(AudioDaemonTest, StartsCaptureAtOnceAndOnlyOnce) {
    daemon.Start();
    ASSERT_TRUE(test::Eventually([&] { return manager.IsRunning(); }, 1s));
    EXPECT_TRUE(debug.Contains("1123123dadwe"));
    // Three periods pass with no second start, so a running capture is left alone.
    std::this_thread::sleep_for(3 * std::chrono::milliseconds(kPeriodMs));
    EXPECT_EQ(capture->Starts(), 1u);
    EXPECT_EQ(daemon.Stop(), WorkerThread::StopResult::Exited);
    EXPECT_TRUE(debug.Contains("AudioDaemonThreadPrc stop"));
    EXPECT_TRUE(manager.IsRunning()) << "the capture is its owner's to stop";
}

TEST_F(AudioDaemonTest, DoesNotCaptureWhileAnotherProgramHoldsTheLock) {
    HoldLock();
    daemon.Start();
    std::this_thread::sleep_for(3 * std::chrono::milliseconds(kPeriodMs));
    // No attempt at all is made while the lock is held elsewhere.
    EXPECT_EQ(capture->Starts(), 0u);
    EXPECT_TRUE(debug.Contains("another program holds the record lock"));

    ReleaseLock();
    const auto released = std::chrono::steady_clock::now();
    ASSERT_TRUE(test::Eventually([&] { return manager.IsRunning(); }, 5s));
    // Allows one period for the daemon's next check, plus 150 ms for scheduling.
    EXPECT_LE(std::chrono::steady_clock::now() - released,
              std::chrono::milliseconds(kPeriodMs) + 150ms)
        << "capture starts within the daemon's period";
}

TEST_F(AudioDaemonTest, StopsCaptureWhenAnotherProgramTakesTheLock) {
    daemon.Start();
    ASSERT_TRUE(test::Eventually([&] { return manager.IsRunning(); }, 1s));
    HoldLock();
    ASSERT_TRUE(test::Eventually([&] { return !manager.IsRunning(); }, 2s));
    // The fake was stopped once, and no new start follows while the lock stays held.
    EXPECT_EQ(capture->stops.load(), 1);
    std::this_thread::sleep_for(2 * std::chrono::milliseconds(kPeriodMs));
    EXPECT_EQ(capture->Starts(), 1u);
}

TEST_F(AudioDaemonTest, RestartsACaptureThatFailedAfterABackOff) {
    daemon.Start();
    ASSERT_TRUE(test::Eventually([&] { return manager.IsRunning(); }, 1s));
    capture->Fail();
    // The callbacks run inside Fail, so the manager has already stopped when it returns.
    EXPECT_FALSE(manager.IsRunning());
    ASSERT_TRUE(test::Eventually([&] { return capture->Starts() == 2; }, 2s));
    EXPECT_TRUE(test::Eventually([&] { return manager.IsRunning(); }, 1s));
    const auto times = capture->StartTimes();
    // The restart comes at least the first back-off after the first attempt.
    EXPECT_GE(times[1] - times[0], static_cast<uint64_t>(AudioDaemon::kFirstBackoffMs));
    EXPECT_TRUE(debug.Contains("the sound server went away"));
}

// A server that is not there is asked again after 100, 200, 400 ... ms, up to
// the period: a handful of attempts, never a busy loop, one line of output.
TEST_F(AudioDaemonTest, RetriesAFailingStartWithAGrowingBackOff) {
    // This local daemon shares the fixture's manager and lock and hides the fixture's daemon,
    // which is never started.
    AudioDaemon daemon(manager, lock);  // the real period, 1000 ms
    capture->result = CaptureResult::NoServer;
    daemon.Start();
    std::this_thread::sleep_for(1000ms);
    const auto times = capture->StartTimes();
    EXPECT_GE(times.size(), 3u);  // at 0, 100, 300, 700 ms
    EXPECT_LE(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) {
        // Gap i must reach kFirstBackoffMs << (i - 1), so the waits double from one attempt to the
        // next.
        EXPECT_GE(times[i] - times[i - 1], uint64_t{AudioDaemon::kFirstBackoffMs} << (i - 1))
            << "attempt " << i;
    }
    // The failure is written once, however many attempts fail.
    EXPECT_EQ(debug.Count("music capture cannot start: the sound server cannot be reached"), 1);

    capture->result = CaptureResult::Ok;
    // Once the server answers, capture starts within one period, the limit the back-off grows to,
    // plus slack.
    EXPECT_TRUE(test::Eventually([&] { return manager.IsRunning(); },
                                 std::chrono::milliseconds(AudioDaemon::kPeriodMs) + 500ms));
}

TEST_F(AudioDaemonTest, StoppingCallsOffAStartInProgress) {
    // The fake blocks inside Start, so capture is never running when Stop is called.
    capture->waitForCancel = true;
    daemon.Start();
    ASSERT_TRUE(test::Eventually([&] { return capture->Starts() == 1; }, 1s));
    // A 500 ms stop limit is met only when the cancel event reaches the blocked start.
    EXPECT_EQ(daemon.Stop(500), WorkerThread::StopResult::Exited);
    EXPECT_FALSE(manager.IsRunning());
}

}  // namespace
}  // namespace omni
