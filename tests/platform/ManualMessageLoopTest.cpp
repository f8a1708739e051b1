#include "platform/ManualMessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace omni {
namespace {

struct LoopFixture : ::testing::Test {
    ManualClock clock{0};
    ManualMessageLoop loop{clock};
    std::vector<std::string> fired;
    int owner = 0;
};

TEST_F(LoopFixture, SendFromAWorkerBlocksUntilTheLoopRanIt) {
    std::atomic<bool> returned{false};
    int value = 0;
    std::thread worker([&] {
        loop.Send([&] { value = 42; });
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned.load()) << "Send returned before the loop ran the task";
    ASSERT_TRUE(loop.RunUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(value, 42);
}

TEST_F(LoopFixture, SendOnTheLoopThreadRunsInline) {
    int value = 0;
    EXPECT_TRUE(loop.Send([&] { value = 7; }));
    EXPECT_EQ(value, 7);
}

TEST_F(LoopFixture, ACancelledSendReturnsFalseAndNeverRuns) {
    Event stop(Event::Kind::ManualReset);
    std::atomic<int> result{-1};
    bool ran = false;
    std::thread worker([&] { result = loop.Send([&] { ran = true; }, &stop) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.Set();
    worker.join();
    loop.RunPending();
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(ran);
}

TEST_F(LoopFixture, TimersFireInTimeOrderAsTheClockAdvances) {
    loop.SetTimer(&owner, 1, 300, [&] { fired.push_back("a@" + std::to_string(clock.NowMs())); });
    loop.SetTimer(&owner, 2, 200, [&] { fired.push_back("b@" + std::to_string(clock.NowMs())); });
    loop.AdvanceBy(650);
    EXPECT_EQ(fired, (std::vector<std::string>{"b@200", "a@300", "b@400", "a@600", "b@600"}));
    EXPECT_EQ(clock.NowMs(), 650u);
}

TEST_F(LoopFixture, SettingAnIdAgainRestartsIt) {
    loop.SetTimer(&owner, 1055, 400, [&] { fired.push_back("switch"); });
    loop.AdvanceBy(300);
    loop.SetTimer(&owner, 1055, 400, [&] {
        fired.push_back("switch@" + std::to_string(clock.NowMs()));
        loop.KillTimer(&owner, 1055);
    });
    loop.AdvanceBy(399);
    EXPECT_TRUE(fired.empty());
    loop.AdvanceBy(1000);
    EXPECT_EQ(fired, (std::vector<std::string>{"switch@700"}));
    EXPECT_FALSE(loop.HasTimer(&owner, 1055));
}

TEST_F(LoopFixture, TimersAreKeptApartByOwner) {
    int other = 0;
    loop.SetTimer(&owner, 1, 10, [&] { fired.push_back("mine"); });
    loop.SetTimer(&other, 1, 10, [&] { fired.push_back("other"); });
    loop.KillTimers(&owner);
    loop.AdvanceBy(10);
    EXPECT_EQ(fired, (std::vector<std::string>{"other"}));
}

TEST_F(LoopFixture, PostedTasksRunInOrderOnlyWhenPumped) {
    loop.Post([&] { fired.push_back("1"); });
    loop.Post([&] { fired.push_back("2"); });
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(loop.RunPending(), 2);
    EXPECT_EQ(fired, (std::vector<std::string>{"1", "2"}));
}

}  // namespace
}  // namespace omni
