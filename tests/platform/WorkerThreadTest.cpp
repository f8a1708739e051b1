#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "tests/support/TestSupport.h"

namespace omni {
namespace {

TEST(WorkerThread, StopEndsALoopThatHonoursItsStopEvent) {
    test::DebugCapture capture;
    WorkerThread worker;
    std::atomic<int> passes{0};
    worker.Start([&](Event& stop) {
        while (!stop.Wait(1)) ++passes;
    });
    while (passes < 3) std::this_thread::yield();
    EXPECT_EQ(worker.Stop(1000), WorkerThread::StopResult::Exited);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(capture.Contains("线程退出：：对象处于激发状态\n"));
}

TEST(WorkerThread, AThreadThatMissesItsTimeOutIsReportedWokenAndJoined) {
    test::DebugCapture capture;
    WorkerThread worker;
    Event blocker;  // what the thread is stuck on, like a read without limit
    worker.Start([&](Event&) { blocker.Wait(-1); });
    bool woken = false;
    const auto result = worker.Stop(30, ThreadStopTexts(), [&] {
        woken = true;
        blocker.Set();
    });
    EXPECT_EQ(result, WorkerThread::StopResult::TimedOut);
    EXPECT_TRUE(woken);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(capture.Contains("线程退出：：对象处于非激发状态，超时\n"));
}

TEST(WorkerThread, StoppingAThreadNeverStartedDoesNothing) {
    test::DebugCapture capture;
    WorkerThread worker;
    EXPECT_EQ(worker.Stop(10), WorkerThread::StopResult::NotRunning);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(WorkerThread, RestartResetsTheStopEvent) {
    test::DebugCapture capture;
    WorkerThread worker;
    std::atomic<bool> sawStop{true};
    Event looked;
    worker.Start([&](Event& stop) { stop.Wait(-1); });
    worker.Stop(1000);
    worker.Start([&](Event& stop) {
        sawStop = stop.IsSet();
        looked.Set();
        stop.Wait(-1);
    });
    ASSERT_TRUE(looked.Wait(1000));
    worker.Stop(1000);
    EXPECT_FALSE(sawStop.load());
}

}  // namespace
}  // namespace omni
