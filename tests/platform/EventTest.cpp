#include "platform/Event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace omni {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

TEST(Event, ManualResetStaysSignalledUntilReset) {
    Event e(Event::Kind::ManualReset);
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    EXPECT_TRUE(e.Wait(0));
    EXPECT_TRUE(e.Wait(0));
    e.Reset();
    EXPECT_FALSE(e.Wait(0));
}

TEST(Event, AutoResetReleasesOneWait) {
    Event e(Event::Kind::AutoReset, true);
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.Wait(0));
}

TEST(Event, WaitTimesOutAfterAboutTheTimeOut) {
    Event e;
    const auto start = Clock::now();
    EXPECT_FALSE(e.Wait(50));
    EXPECT_GE(Clock::now() - start, milliseconds(45));
}

TEST(Event, WaitWithoutLimitReturnsWhenAnotherThreadSets) {
    Event e;
    std::thread setter([&] {
        std::this_thread::sleep_for(milliseconds(20));
        e.Set();
    });
    EXPECT_TRUE(e.Wait(-1));
    setter.join();
}

TEST(Event, WaitAnyReportsTheFirstSignalledInOrderGiven) {
    Event a, b(Event::Kind::ManualReset);
    b.Set();
    EXPECT_EQ(Event::WaitAny({&a, &b}, 0), 1);
    a.Set();
    EXPECT_EQ(Event::WaitAny({&a, &b}, 0), 0);
    EXPECT_EQ(Event::WaitAny({&a, &b}, 0), 1);  // a was consumed, b is manual
    b.Reset();
    EXPECT_EQ(Event::WaitAny({&a, &b}, 10), -1);
}

TEST(Event, OneAutoResetSignalReleasesOneOfTwoWaiters) {
    Event e;
    std::atomic<int> released{0};
    std::thread t1([&] { released += e.Wait(300) ? 1 : 0; });
    std::thread t2([&] { released += e.Wait(300) ? 1 : 0; });
    std::this_thread::sleep_for(milliseconds(30));
    e.Set();
    t1.join();
    t2.join();
    EXPECT_EQ(released.load(), 1);
}

}  // namespace
}  // namespace omni
