/*
 * Exercises HidChannel against a FakeBackend that holds two fake interfaces of one product: a
 * control collection and a notification collection, each with its own path. Each test gets a fresh
 * fixture and opens one interface with channel.Open and four access flags. It then checks what the
 * channel exposes: attributes and capabilities read on open, interface and collection numbers
 * parsed from the path, and the results of reads, writes, cancels and closes. The fakes count open
 * handles, reads in flight and destroyed devices, so a test can prove the channel let go of what
 * it took. Reads that wait without limit run on a second thread through std::async, and Eventually
 * polls until the fake shows the read has started.
 */
#include "device_link/HidChannel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "tests/device_link/FakeHid.h"
#include "tests/device_link/TestDescriptors.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using test::FakeBackend;
using test::FakeInterface;
using test::ProductPath;

// Member order matters: backend is declared before channel, which is built from it, so it is
// constructed first and destroyed last. Both interfaces are added during construction, and the
// enumeration test expects control to be listed before notification.
struct HidChannelTest : testing::Test {
    FakeBackend backend;
    HidChannel channel{backend};
    // The third ProductPath argument comes back as CollectionNumber after opening: 4 here, and 3
    // for notification in the reopening test.
    FakeInterface& control = backend.Add(ProductPath("kb", 0x505E, 4), 0x320F, 0x505E,
                                         test::ControlCollectionDescriptor());
    FakeInterface& notification = backend.Add(ProductPath("kb", 0x505E, 3), 0x320F, 0x505E,
                                              test::NotificationCollectionDescriptor());

    // The second flag is write access: the read-only case later passes false there, and Write then
    // fails.
    bool OpenControl() { return channel.Open(control.Path(), true, true, true, false); }
};

TEST_F(HidChannelTest, OpenReadsAttributesCapabilitiesAndPathNumbers) {
    ASSERT_TRUE(OpenControl());
    EXPECT_TRUE(channel.IsOpen());
    EXPECT_EQ(channel.Path(), control.Path());
    EXPECT_EQ(channel.Attributes().VendorID, 0x320F);
    EXPECT_EQ(channel.Attributes().ProductID, 0x505E);
    EXPECT_EQ(channel.Capabilities().UsagePage, 0xFF1C);
    EXPECT_EQ(channel.Capabilities().Usage, 0x92);
    EXPECT_EQ(channel.Capabilities().InputReportByteLength, 64);  // 63 bytes and the report ID
    EXPECT_EQ(channel.Capabilities().OutputReportByteLength, 64);
    EXPECT_EQ(channel.InterfaceNumber(), 1);
    EXPECT_EQ(channel.CollectionNumber(), 4);

    // Close releases the fake handle and zeroes the cached capabilities, so nothing from the
    // closed interface can be read back.
    channel.Close();
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(control.OpenHandles(), 0);
    EXPECT_EQ(channel.Capabilities().UsagePage, 0);
    channel.Close();  // closing a closed channel does nothing
}

TEST_F(HidChannelTest, PathNumbersAreZeroWhenThePathHasNone) {
    const struct {
        std::string path;
        uint16_t interface, collection;
    } cases[] = {
        {"/fake/hs#vid_0c76&pid_1630&mi_03", 3, 0},
        {"/fake/pad#vid_320f&pid_1004&col02", 0, 2},
        {"/fake/plain#vid_320f&pid_1004", 0, 0},
    };
    // One channel serves every case, so each Open also closes the interface opened in the round
    // before.
    for (const auto& c : cases) {
        backend.Add(c.path, 0x320F, 0x1004, test::ControlCollectionDescriptor());
        // Read access is enough here because only the parsed path numbers are checked.
        ASSERT_TRUE(channel.Open(c.path, true, false, true, false)) << c.path;
        EXPECT_EQ(channel.InterfaceNumber(), c.interface) << c.path;
        EXPECT_EQ(channel.CollectionNumber(), c.collection) << c.path;
    }
}

TEST_F(HidChannelTest, OpenRefusesAPathLongerThan259Characters) {
    const std::string prefix = "/fake/long#vid_320f&pid_505e&mi_01&col04#";
    // Pads the prefix with 'x' to exactly 259 characters, so fits sits on the limit and tooLong is
    // one past it.
    const std::string fits = prefix + std::string(259 - prefix.size(), 'x');
    const std::string tooLong = fits + "x";
    // Characters, not bytes: 258 two-byte characters fit.
    const std::string wide = prefix + [&] {
        std::string s;
        // Each pass adds one two-byte character, so wide has about as many characters as fits but
        // far more bytes; a byte count would refuse it.
        for (size_t i = prefix.size(); i < 259; ++i)
            s += "\xC3\xA9";
        return s;
    }();
    // All three paths are registered, so a refusal can only come from the length check and not
    // from a missing device.
    for (const std::string& path : {fits, tooLong, wide}) {
        backend.Add(path, 0x320F, 0x505E, test::ControlCollectionDescriptor());
    }
    EXPECT_TRUE(channel.Open(fits, true, true, true, false));
    EXPECT_TRUE(channel.Open(wide, true, true, true, false));
    EXPECT_FALSE(channel.Open(tooLong, true, true, true, false));
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(backend.Find(tooLong)->Opens(), 0);  // refused before touching the device
}

TEST_F(HidChannelTest, FailedOpenLeavesTheChannelClosed) {
    FakeInterface& broken = backend.Add("/fake/broken#vid_320f&pid_505e&mi_01&col04", 0x320F,
                                        0x505E, {0x05, 0x01, 0xA1, 0x01});  // never closed
    // An empty descriptor gives no collection, and Open fails.
    FakeInterface& empty = backend.Add("/fake/empty#vid_320f&pid_505e", 0x320F, 0x505E, {});
    // The control interface is opened first so the test can see that a failed Open still closes
    // it.
    ASSERT_TRUE(OpenControl());

    EXPECT_FALSE(channel.Open(broken.Path(), true, true, true, false));
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(control.OpenHandles(), 0);  // the earlier interface was closed first
    EXPECT_EQ(broken.OpenHandles(), 0);
    EXPECT_FALSE(channel.Open(empty.Path(), true, true, true, false));
    // This path was never added to the backend.
    EXPECT_FALSE(channel.Open("/fake/absent#vid_320f", true, true, true, false));
    // Once the backend refuses every open, even the control interface that opened earlier fails.
    backend.SetOpenRefused(true);
    EXPECT_FALSE(OpenControl());
    EXPECT_FALSE(channel.IsOpen());
}

TEST_F(HidChannelTest, ReopeningClosesTheInterfaceOpenBefore) {
    ASSERT_TRUE(OpenControl());
    ASSERT_TRUE(channel.Open(notification.Path(), true, true, true, false));
    EXPECT_EQ(control.OpenHandles(), 0);
    EXPECT_EQ(notification.OpenHandles(), 1);
    EXPECT_EQ(channel.CollectionNumber(), 3);
}

TEST_F(HidChannelTest, ReadAndWriteMoveWholeReportsAndHonourTheAccessAsked) {
    // The responder echoes each written report with byte 7 set to 0x55, so the read shows both the
    // request's own byte 3 and the responder's mark.
    control.SetResponder([](const test::Report& written) {
        test::Report answer = written;
        answer[7] = 0x55;
        return std::vector<test::Report>{answer};
    });
    ASSERT_TRUE(OpenControl());
    // 64 bytes match OutputReportByteLength, and byte 0 carries report ID 4.
    test::Report request(64, 0);
    request[0] = 4;
    request[3] = 0x01;
    size_t moved = 0;
    ASSERT_TRUE(channel.Write(request.data(), request.size(), &moved, 1000));
    EXPECT_EQ(moved, 64u);
    uint8_t answer[64] = {};
    ASSERT_TRUE(channel.Read(answer, sizeof answer, &moved, 1000));
    EXPECT_EQ(moved, 64u);
    EXPECT_EQ(answer[3], 0x01);
    EXPECT_EQ(answer[7], 0x55);

    ASSERT_TRUE(channel.Open(control.Path(), true, false, true, false));  // read only
    EXPECT_FALSE(channel.Write(request.data(), request.size(), &moved, 1000));
    // A refused write sets the moved count back to 0.
    EXPECT_EQ(moved, 0u);
    channel.Close();
    // With the channel closed, read and SetOutputReport both fail at once, even with a zero
    // timeout.
    EXPECT_FALSE(channel.Read(answer, sizeof answer, &moved, 0));
    EXPECT_FALSE(channel.SetOutputReport(request.data(), 17));
}

TEST_F(HidChannelTest, TimedOutReadFailsAfterItsTimeOutAndLeavesNothingPending) {
    ASSERT_TRUE(OpenControl());
    uint8_t answer[64] = {};
    // moved starts at 99 to prove that a timed-out read writes 0 to it.
    size_t moved = 99;
    const auto start = SteadyClock::now();
    EXPECT_FALSE(channel.Read(answer, sizeof answer, &moved, 1000));
    const auto waited = SteadyClock::now() - start;
    // 990ms rather than 1000ms leaves room for clock rounding, and the 5s ceiling catches a read
    // that never ends.
    EXPECT_GE(waited, 990ms);
    EXPECT_LT(waited, 5s);
    EXPECT_EQ(moved, 0u);
    // No read may stay in flight once the timed-out call returns.
    EXPECT_EQ(control.ReadsInFlight(), 0);

    // A report that comes later is not swallowed by the abandoned read.
    control.PushInput(test::Report(64, 0x42));
    // A zero timeout succeeds when a report is already queued.
    ASSERT_TRUE(channel.Read(answer, sizeof answer, &moved, 0));
    EXPECT_EQ(answer[10], 0x42);
}

TEST_F(HidChannelTest, CloseFromAnotherThreadEndsAReadWaitingWithoutLimit) {
    ASSERT_TRUE(channel.Open(notification.Path(), true, true, true, false));
    // The linger makes the abort arrive while the device is still inside its transfer.
    notification.SetAbortLinger(50ms);  // the transfer still runs after Close returned
    const int destroyedBefore = test::FakeHidDevice::destroyed;
    auto reader = std::async(std::launch::async, [&] {
        uint8_t report[64];
        return channel.Read(report, sizeof report, nullptr, -1);
    });
    // Close must not run before Read has started a transfer; otherwise the test would only see a
    // read on a closed channel.
    ASSERT_TRUE(test::Eventually([&] { return notification.ReadsInFlight() != 0; }));
    channel.Close();
    EXPECT_FALSE(channel.IsOpen());
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(reader.get());
    // The device stayed alive until its transfer returned, then went.
    EXPECT_EQ(test::FakeHidDevice::destroyed, destroyedBefore + 1);
    // destroyedInTransfer stays 0: the device object outlived its running transfer.
    EXPECT_EQ(test::FakeHidDevice::destroyedInTransfer, 0);

    // The abort was used up: a reopened channel reads normally.
    notification.SetAbortLinger(0ms);
    ASSERT_TRUE(channel.Open(notification.Path(), true, true, true, false));
    notification.PushInput({0x03, 0x01, 0x04});
    uint8_t report[3];
    EXPECT_TRUE(channel.Read(report, sizeof report, nullptr, 1000));
}

// A manual-reset event stays set after Set, which is why the second read below ends at once.
TEST_F(HidChannelTest, ACancelEventEndsAReadWaitingWithoutLimitAndTheChannelStaysOpen) {
    ASSERT_TRUE(channel.Open(notification.Path(), true, true, true, false));
    Event stop(Event::Kind::ManualReset);
    auto reader = std::async(std::launch::async, [&] {
        uint8_t report[64];
        return channel.Read(report, sizeof report, nullptr, -1, &stop);
    });
    ASSERT_TRUE(test::Eventually([&] { return notification.ReadsInFlight() != 0; }));
    stop.Set();
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(reader.get());
    // A cancel only ends the read; unlike Close, it leaves the interface open.
    EXPECT_TRUE(channel.IsOpen());
    // A cancel already set ends the next read at once; without one it reads.
    uint8_t report[3];
    EXPECT_FALSE(channel.Read(report, sizeof report, nullptr, -1, &stop));
    notification.PushInput({0x03, 0x01, 0x04});
    EXPECT_TRUE(channel.Read(report, sizeof report, nullptr, 1000));
}

TEST_F(HidChannelTest, ReadFailsAtOnceWhenTheDeviceVanishes) {
    ASSERT_TRUE(OpenControl());
    auto reader = std::async(std::launch::async, [&] {
        uint8_t report[64];
        return channel.Read(report, sizeof report, nullptr, -1);
    });
    ASSERT_TRUE(test::Eventually([&] { return control.ReadsInFlight() != 0; }));
    control.Vanish();
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(reader.get());
    uint8_t report[64] = {};
    // After the vanish, writes fail as well as reads.
    EXPECT_FALSE(channel.Write(report, sizeof report, nullptr, 1000));
}

TEST_F(HidChannelTest, DecodeInputGivesTheNotificationCodeAsFirstUsage) {
    ASSERT_TRUE(channel.Open(notification.Path(), true, true, true, false));
    // The notification collection yields exactly one input item, and its first usage reads 0 until
    // something is decoded.
    ASSERT_EQ(channel.InputItems().size(), 1u);
    EXPECT_EQ(channel.FirstInputUsage(), 0);
    const uint8_t resync[] = {0x03, 0x01, 0x04};
    // After report ID 3, the bytes 0x01 and 0x04 are read low byte first, which gives usage
    // 0x0401.
    ASSERT_TRUE(channel.DecodeInput(resync, sizeof resync));
    EXPECT_EQ(channel.FirstInputUsage(), 0x0401);
    const uint8_t other[] = {0x09, 0x00, 0x05};  // another report ID: success, nothing changes
    EXPECT_TRUE(channel.DecodeInput(other, sizeof other));
    EXPECT_EQ(channel.FirstInputUsage(), 0x0401);
    channel.Close();
    // Decoding needs an open channel.
    EXPECT_FALSE(channel.DecodeInput(resync, sizeof resync));
}

TEST_F(HidChannelTest, EnumerationListsPathsOnceThroughTheCursor) {
    // Enumerate fills a path list and resets the cursor; each NextPath hands out one path and
    // returns nullopt past the end.
    ASSERT_TRUE(channel.Enumerate());
    EXPECT_EQ(channel.NextPath(), control.Path());
    EXPECT_EQ(channel.NextPath(), notification.Path());
    EXPECT_EQ(channel.NextPath(), std::nullopt);
    ASSERT_TRUE(channel.Enumerate());  // starts over
    EXPECT_EQ(channel.NextPath(), control.Path());
    // ReleasePaths empties the list, so the cursor has nothing left.
    channel.ReleasePaths();
    EXPECT_EQ(channel.NextPath(), std::nullopt);

    backend.SetEnumerationFails(true);
    EXPECT_FALSE(channel.Enumerate());
    // A failed enumeration leaves no paths behind from the earlier successful one.
    EXPECT_EQ(channel.NextPath(), std::nullopt);
}

}  // namespace
}  // namespace omni
