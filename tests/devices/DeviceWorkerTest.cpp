// A device's worker runs its command sequences in order and tells the loop
// what came of them.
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

}  // namespace
}  // namespace omni
