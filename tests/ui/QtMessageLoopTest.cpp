/*
 * Exercises QtMessageLoop from the loop thread and from worker threads: ordered posting, blocking
 * sends with and without a cancel event, destroying the loop while a send waits, and repeating
 * timers. The test body runs on the loop thread, so nothing queued runs until WaitFor or
 * processEvents pumps the Qt event loop. Several tests rely on this to see the state before the
 * loop has run anything. Timers are keyed by an owner address plus an id, and the tests check that
 * arming, killing and lookup respect both parts.
 */
#include "shell/ui/QtMessageLoop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

using test::WaitFor;

TEST(QtMessageLoop, PostedTasksRunOnTheLoopThreadInOrder) {
    QtMessageLoop loop;
    std::vector<int> order;
    // The worker only posts while the test thread is blocked in join, so every task runs later on
    // the loop thread and order needs no lock.
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            loop.Post([&order, i] { order.push_back(i); });
    });
    worker.join();
    // WaitFor pumps events until all 50 tasks have run, or fails after its default 2000 ms.
    ASSERT_TRUE(WaitFor([&] { return order.size() == 50; }));
    // A FIFO check: order[7] must hold 7, so posts from one thread keep their order.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(QtMessageLoop, SendFromAWorkerBlocksUntilTheLoopRanIt) {
    QtMessageLoop loop;
    std::atomic<bool> ran{false}, returned{false}, ranBeforeReturn{false};
    // The task writes this on the loop thread, which is the test thread here, and the test thread
    // reads it after join.
    bool onLoopThread = false;
    std::thread worker([&] {
        const bool result = loop.Send([&] {
            onLoopThread = loop.IsLoopThread();
            ran = true;
        });
        // Read after Send returns. It is true only if the task had already run and Send reported
        // success, which shows Send blocked until the task completed.
        ranBeforeReturn = ran.load() && result;
        returned = true;
    });
    // The worker waits while the loop is not pumped.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned);
    EXPECT_FALSE(ran);
    // Pumping lets the queued task run, and that releases the worker.
    ASSERT_TRUE(WaitFor([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ranBeforeReturn);
    EXPECT_TRUE(onLoopThread);
}

TEST(QtMessageLoop, SendOnTheLoopThreadRunsInline) {
    QtMessageLoop loop;
    bool ran = false;
    EXPECT_TRUE(loop.Send([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(QtMessageLoop, CancelledSendReturnsFalseAndNeverRuns) {
    QtMessageLoop loop;
    Event stop(Event::Kind::ManualReset);
    std::atomic<bool> ran{false};
    std::atomic<int> result{-1};
    // The stop event is Send's cancel handle. result stays -1 until Send returns, then becomes 1
    // for true or 0 for false.
    std::thread worker([&] { result = loop.Send([&] { ran = true; }, &stop) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Setting stop while the loop is idle must make the worker's Send give up.
    stop.Set();
    worker.join();  // returns without the loop ever being pumped
    EXPECT_EQ(result, 0);
    // Pump once, so any task the cancelled Send left queued would run now; ran staying false shows
    // it was dropped.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(QtMessageLoop, SendIsReleasedWhenTheLoopGoesAwayFirst) {
    auto loop = std::make_unique<QtMessageLoop>();
    std::atomic<int> result{-1};
    std::atomic<bool> queued{false};
    std::thread worker([&] {
        queued = true;
        result = loop->Send([] {}) ? 1 : 0;
    });
    // queued only says the worker is about to call Send, so the extra 20 ms sleep gives it time to
    // enqueue and block.
    while (!queued)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    loop.reset();  // drops the queued task unrun
    worker.join();
    // 0 means the worker's Send returned false once the loop was gone, rather than staying
    // blocked.
    EXPECT_EQ(result, 0);
}

TEST(QtMessageLoop, TimersRepeatUntilKilledAndMayKillThemselves) {
    QtMessageLoop loop;
    int owner = 0;
    int fired = 0;
    // The address of owner plus id 1 key this 5 ms timer. Its third firing kills the timer from
    // inside its own action.
    loop.SetTimer(&owner, 1, 5, [&] {
        if (++fired == 3) loop.KillTimer(&owner, 1);
    });
    EXPECT_TRUE(loop.HasTimer(&owner, 1));
    ASSERT_TRUE(WaitFor([&] { return fired == 3; }));
    EXPECT_FALSE(loop.HasTimer(&owner, 1));
    // A predicate that never holds turns WaitFor into a 60 ms pumped wait, during which no fourth
    // firing may occur.
    WaitFor([] { return false; }, 60);
    EXPECT_EQ(fired, 3);
}

TEST(QtMessageLoop, ArmingAnArmedTimerRestartsIt) {
    QtMessageLoop loop;
    int owner = 0;
    int first = 0, second = 0;
    // Re-armed every 20 ms, a 200 ms timer never gets to fire.
    for (int i = 0; i < 20; ++i) {
        // Each arming restarts the 200 ms countdown. About 400 ms pass in all, but never 200 ms
        // since the last arming.
        loop.SetTimer(&owner, 7, 200, [&] { ++first; });
        WaitFor([] { return false; }, 20);
    }
    EXPECT_EQ(first, 0);
    // The last arming wins: its action and period are the ones that run.
    loop.SetTimer(&owner, 7, 10, [&] { ++second; });
    ASSERT_TRUE(WaitFor([&] { return second > 0; }));
    EXPECT_EQ(first, 0);
    loop.KillTimers(&owner);
    EXPECT_FALSE(loop.HasTimer(&owner, 7));
}

TEST(QtMessageLoop, TimersOfOneOwnerLeaveOthersAlone) {
    QtMessageLoop loop;
    int a = 0, b = 0;
    int firedA = 0, firedB = 0;
    loop.SetTimer(&a, 1, 5, [&] { ++firedA; });
    loop.SetTimer(&a, 2, 5, [&] { ++firedA; });
    loop.SetTimer(&b, 1, 5, [&] { ++firedB; });
    // The kill comes before any pump, so a's timers never get a chance to fire. b's timer shares
    // id 1 but has a different owner address, so it must survive.
    loop.KillTimers(&a);
    EXPECT_FALSE(loop.HasTimer(&a, 1));
    EXPECT_FALSE(loop.HasTimer(&a, 2));
    ASSERT_TRUE(WaitFor([&] { return firedB >= 2; }));
    EXPECT_EQ(firedA, 0);
}

TEST(QtMessageLoop, TimersArmedFromAWorkerFireOnTheLoopThread) {
    QtMessageLoop loop;
    int owner = 0;
    std::atomic<bool> onLoop{false}, fired{false};
    std::thread worker([&] {
        // The timer is armed from a worker, yet its action must still run on the loop thread, as
        // onLoop checks.
        loop.SetTimer(&owner, 3, 5, [&] {
            onLoop = loop.IsLoopThread();
            fired = true;
            loop.KillTimer(&owner, 3);
        });
    });
    worker.join();
    ASSERT_TRUE(WaitFor([&] { return fired.load(); }));
    EXPECT_TRUE(onLoop);
}

}  // namespace
}  // namespace omni
