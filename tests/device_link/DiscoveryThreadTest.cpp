/*
 * Drives DiscoveryThread against a FakeBackend, either one pass at a time on the test thread or as
 * a started thread, and records every message it posts to the loop with the slot index in wParam.
 * The tests cover the once-only first-scan message, twin slots bound on successive scans, one slot
 * per product and transport, and interfaces probed but never bound. They also cover a failed
 * enumeration and stopping while a message still waits for the loop.
 */
#include "device_link/DiscoveryThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ManualMessageLoop.h"
#include "tests/device_link/FakeHid.h"
#include "tests/device_link/TestDescriptors.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using namespace std::chrono_literals;
using test::FakeInterface;
using test::ProductPath;

// Message posted once after the first scan, with wParam 0.
constexpr uint32_t kFirstScan = 0xC000;
// Debug text expected in the captured output only when a running thread is stopped on request.
constexpr char kStopText[] = "抓取设备线程设定退出";

struct DiscoveryTest : testing::Test {
    test::FakeBackend backend;
    DeviceRecordList slots;
    ManualClock clock;
    ManualMessageLoop loop{clock};
    std::vector<std::pair<uint32_t, uintptr_t>> messages;  // on the loop thread only
    // Members are built in declaration order, so backend, slots, loop and messages exist before
    // this thread takes them; the fixture's own thread is started only in the failed-enumeration
    // test.
    DiscoveryThread discovery{backend, slots, loop,
                              [this](uint32_t message, uintptr_t wParam, intptr_t) {
                                  messages.emplace_back(message, wParam);
                              },
                              kFirstScan};
    Event stop{Event::Kind::ManualReset};

    // Control paths use collection 4 and Notification paths collection 3, both on interface 1 of
    // the given product.
    FakeInterface& Control(const std::string& name, uint16_t product, uint8_t usage = 0x92) {
        return backend.Add(ProductPath(name, product, 4), 0x320F, product,
                           test::ControlCollectionDescriptor(usage));
    }
    FakeInterface& Notification(const std::string& name, uint16_t product) {
        return backend.Add(ProductPath(name, product, 3), 0x320F, product,
                           test::NotificationCollectionDescriptor());
    }

    // Runs one pass synchronously with the stop event unset, then delivers what it posted; a pass
    // returning false, as on failed enumeration, fails the test.
    void Pass() {
        ASSERT_TRUE(discovery.RunPass(stop));
        loop.RunPending();
    }
    // Keeps posting order, so tests can check which slots arrived and in what sequence.
    std::vector<uintptr_t> Sent(uint32_t kind) const {
        std::vector<uintptr_t> slotsSent;
        for (const auto& [message, wParam] : messages) {
            if (message == kind) slotsSent.push_back(wParam);
        }
        return slotsSent;
    }
    std::vector<uintptr_t> Arrivals() const { return Sent(WM_DEVICE_ARRIVED); }
    std::vector<uintptr_t> Losses() const { return Sent(WM_DEVICE_LOST); }
};

TEST_F(DiscoveryTest, FirstScanMessageIsPostedOnceEvenWithNothingAttached) {
    // A different vendor and product in its path mean no row fits, so discovery never opens it.
    FakeInterface& unrelated = backend.Add("/fake/other#vid_046d&pid_c52b&mi_01&col04", 0x046D,
                                           0xC52B, test::ControlCollectionDescriptor());
    for (int pass = 0; pass < 3; ++pass)
        Pass();
    EXPECT_EQ(messages, (std::vector<std::pair<uint32_t, uintptr_t>>{{kFirstScan, 0}}));
    EXPECT_EQ(unrelated.Opens(), 0);  // its path text rules it out
}

TEST_F(DiscoveryTest, TwinSlotsBindOnSuccessiveScansAndAreLostInOnePass) {
    FakeInterface& keyboard = Control("kb", 0x505E);

    // The first pass binds slot 0 through a read-only probe and closes the probe handle
    // afterwards.
    Pass();
    EXPECT_EQ(Arrivals(), (std::vector<uintptr_t>{0}));
    EXPECT_EQ(slots.PathOf(0), keyboard.Path());
    EXPECT_TRUE(keyboard.LastFlags().readAccess);
    EXPECT_FALSE(keyboard.LastFlags().writeAccess);  // probes only read
    EXPECT_EQ(keyboard.OpenHandles(), 0);

    Pass();  // slot 2 has the same match values and is still free
    EXPECT_EQ(Arrivals(), (std::vector<uintptr_t>{0, 2}));
    EXPECT_EQ(slots.PathOf(2), keyboard.Path());

    Pass();  // no free slot fits it any more: not even opened
    EXPECT_EQ(keyboard.Opens(), 2);
    EXPECT_TRUE(Losses().empty());

    // One pass after the interface vanishes frees both slots, reported in slot order.
    keyboard.Vanish();
    Pass();
    EXPECT_EQ(Losses(), (std::vector<uintptr_t>{0, 2}));
    EXPECT_TRUE(slots.IsFree(0));
    EXPECT_TRUE(slots.IsFree(2));
    Pass();
    EXPECT_EQ(Losses().size(), 2u);  // one loss per slot
}

TEST_F(DiscoveryTest, EachProductAndTransportBindsItsOwnSlots) {
    Control("mouse", 0x221C);
    Notification("mouse", 0x221C);
    Control("dongle", 0x221D);
    Notification("dongle", 0x221D);
    backend.Add("/fake/hs#vid_0c76&pid_1630&mi_03", 0x0C76, 0x1630,
                test::NotificationCollectionDescriptor());  // no "&col": only row 10 fits
    Pass();
    Pass();
    // Two passes bind exactly these five slots and no others, so the second pass found no further
    // free slot that fits.
    EXPECT_EQ(Arrivals(), (std::vector<uintptr_t>{4, 5, 6, 7, 10}));
    for (size_t i : {0, 1, 2, 3, 8, 9})
        EXPECT_TRUE(slots.IsFree(i)) << i;
}

TEST_F(DiscoveryTest, InterfaceThatMatchesOnlyByPathIsProbedEveryScanAndNeverBound) {
    FakeInterface& wrongUsage = Control("kb", 0x505E, 0x93);
    // Path says keyboard, the device says another product.
    FakeInterface& wrongProduct = backend.Add(ProductPath("pad", 0x1004, 4), 0x320F, 0x1234,
                                              test::ControlCollectionDescriptor());
    // Their paths fit a row, so each pass opens them, finds a mismatch, closes the handle and
    // leaves the slot free.
    for (int pass = 0; pass < 3; ++pass)
        Pass();
    EXPECT_TRUE(Arrivals().empty());
    for (FakeInterface* probed : {&wrongUsage, &wrongProduct}) {
        EXPECT_EQ(probed->Opens(), 3);
        EXPECT_EQ(probed->OpenHandles(), 0);
    }
}

TEST_F(DiscoveryTest, FailedEnumerationEndsTheThreadWithoutTheStopText) {
    test::DebugCapture capture;
    backend.SetEnumerationFails(true);
    // RunPass reports a failed enumeration by returning false.
    EXPECT_FALSE(discovery.RunPass(stop));
    const int before = backend.Enumerations();
    discovery.Start();
    ASSERT_TRUE(test::Eventually([&] { return backend.Enumerations() != before; }));
    // A running thread would list again every 100 ms; this one has ended.
    std::this_thread::sleep_for(350ms);
    // Exactly one listing after Start shows the thread gave up at its first failure.
    EXPECT_EQ(backend.Enumerations(), before + 1);
    EXPECT_EQ(discovery.Stop(1000), WorkerThread::StopResult::Exited);
    loop.RunPending();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(capture.Contains(kStopText));
}

TEST_F(DiscoveryTest, RunningThreadReportsArrivalsOnTheLoopThreadAndStops) {
    test::DebugCapture capture;
    Control("kb", 0x505E);
    Notification("kb", 0x505E);
    const auto loopThread = std::this_thread::get_id();
    std::thread::id sinkThread;
    // A separate thread with its own sink records which thread delivers each message.
    DiscoveryThread threaded(
        backend, slots, loop,
        [&](uint32_t message, uintptr_t wParam, intptr_t) {
            sinkThread = std::this_thread::get_id();
            messages.emplace_back(message, wParam);
        },
        kFirstScan);
    threaded.Start();
    ASSERT_TRUE(loop.RunUntil([&] { return Arrivals().size() == 4; }, 5000));
    EXPECT_EQ(Arrivals(), (std::vector<uintptr_t>{0, 1, 2, 3}));
    EXPECT_EQ(sinkThread, loopThread);
    // The first-scan message must also reach the loop before the thread is stopped.
    ASSERT_TRUE(loop.RunUntil([&] { return !Sent(kFirstScan).empty(); }, 5000));

    EXPECT_EQ(threaded.Stop(1000), WorkerThread::StopResult::Exited);
    EXPECT_TRUE(capture.Contains(kStopText));
}

TEST_F(DiscoveryTest, StoppingWhileAnArrivalWaitsForTheLoopNeverHangs) {
    Control("kb", 0x505E);
    DiscoveryThread threaded(
        backend, slots, loop,
        [&](uint32_t message, uintptr_t wParam, intptr_t) {
            messages.emplace_back(message, wParam);
        },
        kFirstScan);
    threaded.Start();
    ASSERT_TRUE(test::Eventually([&] { return slots.IsBound(0); }));  // now blocked in Send
    EXPECT_EQ(threaded.Stop(1000), WorkerThread::StopResult::Exited);
    // Running the loop after Stop shows the abandoned arrival is dropped, not delivered late.
    loop.RunPending();
    EXPECT_TRUE(Arrivals().empty());  // given up, never delivered
}

}  // namespace
}  // namespace omni
