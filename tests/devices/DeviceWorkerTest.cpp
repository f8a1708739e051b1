// A device's worker runs its command sequences in order and tells the loop
// what came of them.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device_link/CommandPort.h"
#include "devices/DeviceWorker.h"
#include "platform/ManualMessageLoop.h"

namespace omni {
namespace {

TEST(DeviceWorker, AFailureOnlyJobTellsTheLoopOfAFailureAlone) {
    for (const auto mode : {DeviceWorker::Mode::Thread, DeviceWorker::Mode::Inline}) {
        SCOPED_TRACE(mode == DeviceWorker::Mode::Thread ? "on its thread" : "inline");
        ManualClock clock{0};
        ManualMessageLoop loop{clock};
        std::vector<int> heard;
        DeviceWorker worker(loop, mode);
        auto hear = [&](int result) { heard.push_back(result); };
        worker.RunForFailure([] { return int{kResultOk}; }, hear);
        worker.RunForFailure([] { return int{kResultWriteFailed}; }, hear);
        worker.Run([] { return int{kResultOk}; }, hear);
        while (!worker.Idle()) std::this_thread::yield();
        const int wakeUps = loop.RunPending();
        EXPECT_EQ(heard, (std::vector<int>{kResultWriteFailed, kResultOk}));
        EXPECT_EQ(wakeUps, mode == DeviceWorker::Mode::Thread ? 2 : 0)
            << "a frame that went out wakes nobody";
    }
}

// A stream's thread sends its frame itself while the worker is idle, in the
// worker's place: the worker's thread is not woken for it, work queued
// meanwhile waits for it, and a busy worker turns the frame away.
TEST(DeviceWorker, RunHereIfIdleRunsOnTheCallerInTheWorkersPlace) {
    ManualClock clock{0};
    ManualMessageLoop loop{clock};
    DeviceWorker worker(loop, DeviceWorker::Mode::Thread);
    std::vector<std::string> order;
    std::mutex orderLock;
    auto note = [&](const std::string& what) {
        std::lock_guard lock(orderLock);
        order.push_back(what);
    };
    std::vector<int> heard;
    auto hear = [&](int result) { heard.push_back(result); };

    std::thread stream([&] {
        const auto caller = std::this_thread::get_id();
        EXPECT_TRUE(worker.RunHereIfIdle(
            [&] {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                worker.Run([&] {
                    note("queued meanwhile");
                    return int{kResultOk};
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                note("frame");
                return int{kResultWriteFailed};
            },
            hear));
    });
    stream.join();
    while (!worker.Idle())
        std::this_thread::yield();
    EXPECT_EQ(order, (std::vector<std::string>{"frame", "queued meanwhile"}));
    EXPECT_EQ(loop.RunPending(), 1);
    EXPECT_EQ(heard, std::vector<int>{kResultWriteFailed}) << "the failure reaches the loop";

    // Busy with other work: the frame is not sent.
    std::atomic<bool> release{false};
    worker.Run([&] {
        while (!release)
            std::this_thread::yield();
        return int{kResultOk};
    });
    bool ran = false;
    EXPECT_FALSE(worker.RunHereIfIdle(
        [&] {
            ran = true;
            return int{kResultOk};
        },
        hear));
    EXPECT_FALSE(ran);
    release = true;
}

}  // namespace
}  // namespace omni
