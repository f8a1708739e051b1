/*
 * Exercises the simulated HID backend the way discovery sees it. A product shows up only once one
 * of its transports, cable or receiver, is plugged. Each listed path then opens to a device whose
 * attributes and report descriptor match a row of the supported-interface table, and unplugging
 * removes the paths and permanently fails handles opened before. The tests also cover read
 * timeouts, aborts and unplug wake-ups, per-handle report copies, read-only handles and silent
 * foreign devices. Each test builds its own SimBackend and talks through raw Open handles or
 * SimLink, which sends request packets and collects the answers.
 */
#include "sim/SimBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "device_link/DeviceRecord.h"
#include "device_link/ReportDescriptor.h"
#include "tests/sim/SimTestLink.h"

namespace omni {
namespace {

using test::Request;
using test::SimLink;
using namespace std::chrono_literals;

// Plugs all four product kinds on both transports, eight appearances in all, so Enumerate lists
// every collection the simulator can present.
void PlugEverything(SimBackend& sim) {
    for (auto kind : {SimProductKind::Keyboard, SimProductKind::Mouse, SimProductKind::MousePad,
                      SimProductKind::Headset}) {
        for (auto transport : {SimTransport::Cable, SimTransport::Receiver}) {
            sim.Product(kind).Plug(transport);
        }
    }
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(SimBackend, ListsNothingUntilAnAppearanceIsPlugged) {
    SimBackend sim;
    // Enumerate returns an optional; an empty backend still succeeds and yields an empty list
    // rather than no value.
    const auto paths = sim.Enumerate();
    ASSERT_TRUE(paths.has_value());
    EXPECT_TRUE(paths->empty());
    // ControlPath can be asked for before plugging: the path string exists, but IsPresent and Open
    // treat it as absent until Plug.
    const std::string path = sim.Mouse().ControlPath(SimTransport::Cable);
    EXPECT_FALSE(sim.IsPresent(path));
    EXPECT_EQ(sim.Open(path, {}), nullptr);

    sim.Mouse().Plug(SimTransport::Cable);
    EXPECT_TRUE(Contains(*sim.Enumerate(), path));
    EXPECT_TRUE(sim.IsPresent(path));
    // The opened handle is a temporary destroyed at the end of this statement, which is why the
    // next line expects no handles left open.
    EXPECT_NE(sim.Open(path, {}), nullptr);
    EXPECT_EQ(sim.Mouse().OpenHandleCount(), 0u);  // closed again with the handle
    // Plugging one transport leaves the other transport of the same product absent.
    EXPECT_FALSE(sim.IsPresent(sim.Mouse().ControlPath(SimTransport::Receiver)));
}

// Every row of the supported-interface table is found the way discovery finds
// it: by the identity in the path, then by the attributes and the top-level
// usage of the opened collection.
TEST(SimBackend, EverySupportedInterfaceIsFoundWithItsAttributesAndUsage) {
    SimBackend sim;
    PlugEverything(sim);
    const auto paths = *sim.Enumerate();
    // Matching uses only the four fields parsed from the path (vendor, product, interface and
    // collection numbers), just as discovery does before opening anything.
    for (const DeviceRecord& row : SupportedInterfaces()) {
        SCOPED_TRACE(testing::Message()
                     << "row type " << row.DeviceType << " link " << row.LinkKind);
        int matches = 0;
        for (const std::string& path : paths) {
            if (ParseVendorId(path) != row.VendorId || ParseProductId(path) != row.ProductId ||
                ParseInterfaceNumber(path) != row.InterfaceNumber ||
                ParseCollectionNumber(path) != row.CollectionNumber) {
                continue;
            }
            ++matches;
            auto device = sim.Open(path, {});
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(device->Attributes().VendorID, row.VendorId);
            EXPECT_EQ(device->Attributes().ProductID, row.ProductId);
            const auto descriptor = device->ReportDescriptor();
            const auto parsed = ParseReportDescriptor(descriptor.data(), descriptor.size());
            ASSERT_TRUE(parsed.has_value());
            ASSERT_EQ(parsed->Collections.size(), 1u);
            const TopLevelCollection& top = parsed->Collections[0];
            EXPECT_EQ(top.UsagePage, row.UsagePage);
            EXPECT_EQ(top.Usage, row.Usage);
            // Control collections carry 64-byte reports in both directions; the other link kind
            // only has a 3-byte input report.
            if (row.LinkKind == kControlLink) {
                EXPECT_EQ(top.InputReportByteLength, 64);
                EXPECT_EQ(top.OutputReportByteLength, 64);
            } else {
                EXPECT_EQ(top.InputReportByteLength, 3);  // report ID and a 16-bit code
            }
        }
        // The keyboard's cable and receiver look alike, so its rows match both.
        EXPECT_EQ(matches, row.ProductId == 0x505E ? 2 : 1);
    }
}

TEST(SimBackend, EveryCollectionHasADescriptorTheHostParses) {
    SimBackend sim;
    PlugEverything(sim);
    // One foreign device is added so its descriptor is parsed too; it must also yield exactly one
    // top-level collection.
    sim.SetForeignDeviceCount(1);
    const auto paths = *sim.Enumerate();
    for (const std::string& path : paths) {
        auto device = sim.Open(path, {});
        ASSERT_NE(device, nullptr) << path;
        const auto descriptor = device->ReportDescriptor();
        const auto parsed = ParseReportDescriptor(descriptor.data(), descriptor.size());
        ASSERT_TRUE(parsed.has_value()) << path;
        EXPECT_EQ(parsed->Collections.size(), 1u) << path;
    }
}

TEST(SimBackend, UnplugTakesThePathsAwayAtOnceAndFailsOldHandlesForGood) {
    SimBackend sim;
    SimMouse& mouse = sim.Mouse();
    mouse.Plug(SimTransport::Cable);
    const std::string path = mouse.ControlPath(SimTransport::Cable);
    // Opened before the unplug; the link object stays open, but every later operation on it must
    // fail.
    SimLink old(sim, path);
    ASSERT_TRUE(old.IsOpen());

    mouse.Unplug(SimTransport::Cable);
    EXPECT_FALSE(sim.IsPresent(path));
    EXPECT_TRUE(sim.Enumerate()->empty());
    EXPECT_EQ(sim.Open(path, {}), nullptr);
    // Receive(0) polls without waiting, so an empty result means nothing is queued and nothing
    // will arrive.
    EXPECT_FALSE(old.Send(Request(0x01)));
    EXPECT_TRUE(old.Receive(0).empty());

    mouse.Plug(SimTransport::Cable);
    EXPECT_TRUE(sim.IsPresent(path));
    // Re-plugging restores the path but not the old handle, which stays tied to the appearance it
    // was opened on; only a freshly opened link gets answers.
    EXPECT_FALSE(old.Send(Request(0x01)));
    SimLink fresh(sim, path);
    EXPECT_EQ(fresh.Exchange(Request(0x01)).size(), 64u);
}

TEST(SimBackend, UnplugFailsAReadWaitingWithoutLimit) {
    SimBackend sim;
    sim.Keyboard().Plug(SimTransport::Receiver);
    // The notification collection on the receiver is used because nothing is ever queued on it
    // unasked, so the read below can only end through the unplug.
    auto device = sim.Open(sim.Keyboard().NotificationPath(SimTransport::Receiver), {});
    ASSERT_NE(device, nullptr);
    Event abort;
    auto read = std::async(std::launch::async, [&] {
        uint8_t buffer[3];
        return device->Read(buffer, sizeof buffer, -1, abort, nullptr);
    });
    // A 30 ms timeout shows the read is really blocked, so the Failed status later comes from the
    // unplug and not from an early return.
    EXPECT_EQ(read.wait_for(30ms), std::future_status::timeout);
    sim.Keyboard().Unplug(SimTransport::Receiver);
    ASSERT_EQ(read.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(read.get(), HidIoStatus::Failed);
}

TEST(SimBackend, AbortEndsAWaitingReadAndAnUnansweredReadTimesOut) {
    SimBackend sim;
    sim.Mouse().Plug(SimTransport::Cable);
    auto device = sim.Open(sim.Mouse().ControlPath(SimTransport::Cable), {});
    Event abort;
    uint8_t buffer[64];
    size_t n = 99;
    // n starts at 99 so the test can see that a timed-out read writes 0 into it rather than
    // leaving it alone.
    EXPECT_EQ(device->Read(buffer, sizeof buffer, 20, abort, &n), HidIoStatus::TimedOut);
    EXPECT_EQ(n, 0u);

    auto read = std::async(std::launch::async,
                           [&] { return device->Read(buffer, sizeof buffer, -1, abort, nullptr); });
    // The abort may be set before or after the async read begins waiting; either way the read must
    // return Aborted, so the event has to stay set until a read consumes it.
    abort.Set();
    ASSERT_EQ(read.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(read.get(), HidIoStatus::Aborted);
    EXPECT_FALSE(abort.IsSet());  // the signal was consumed
}

TEST(SimBackend, EveryHandleOfACollectionGetsItsOwnCopyOfEachReport) {
    SimBackend sim;
    sim.Keyboard().Plug(SimTransport::Cable);
    SimLink first(sim, sim.Keyboard().ControlPath(SimTransport::Cable));
    SimLink second(sim, sim.Keyboard().ControlPath(SimTransport::Cable));
    SimLink notifications(sim, sim.Keyboard().NotificationPath(SimTransport::Cable));

    // Two handles on the control collection and one on the notification collection.
    EXPECT_EQ(sim.Keyboard().OpenHandleCount(), 3u);
    // The answer to a request sent on one handle is queued on every handle of that control
    // collection, but not on the keyboard's other collection.
    ASSERT_TRUE(first.Send(Request(0x03, 8)));
    const auto a = first.Receive();
    const auto b = second.Receive();
    ASSERT_EQ(a.size(), 64u);
    EXPECT_EQ(a, b);
    // Each handle gets one copy only: after its single Receive, the sending handle's queue is
    // empty.
    EXPECT_TRUE(first.Receive(0).empty());
    EXPECT_TRUE(notifications.Receive(0).empty());
}

TEST(SimBackend, AHandleOpenedForReadingOnlyCannotWrite) {
    SimBackend sim;
    sim.MousePad().Plug(SimTransport::Cable);
    // writeAccess false opens the path for reading only; Send fails and the product never sees the
    // packet, as PacketCount shows.
    SimLink probe(sim, sim.MousePad().ControlPath(SimTransport::Cable), /*writeAccess=*/false);
    ASSERT_TRUE(probe.IsOpen());
    EXPECT_FALSE(probe.Send(Request(0x01)));
    EXPECT_EQ(sim.MousePad().PacketCount(), 0u);
}

TEST(SimBackend, ForeignDevicesAreListedOpenableAndSilent) {
    SimBackend sim;
    sim.Headset().Plug(SimTransport::Cable);
    // Foreign devices are numbered from 0 through ForeignPath; the headset cable adds one path, so
    // four are listed in all.
    sim.SetForeignDeviceCount(3);
    const auto paths = *sim.Enumerate();
    ASSERT_EQ(paths.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        const std::string path = SimBackend::ForeignPath(i);
        ASSERT_TRUE(Contains(paths, path));
        EXPECT_TRUE(sim.IsPresent(path));
        // No foreign path may share a vendor and product pair with any supported row, so discovery
        // can never claim one.
        for (const DeviceRecord& row : SupportedInterfaces()) {
            EXPECT_FALSE(ParseVendorId(path) == row.VendorId &&
                         ParseProductId(path) == row.ProductId);
        }
        SimLink link(sim, path);
        ASSERT_TRUE(link.IsOpen());
        // Foreign handles open but accept no writes and never produce reports.
        EXPECT_FALSE(link.Send(Request(0x01)));
        EXPECT_TRUE(link.Receive(0).empty());
    }
    // Index 3 is past the count of three, so that path is absent.
    EXPECT_FALSE(sim.IsPresent(SimBackend::ForeignPath(3)));
}

}  // namespace
}  // namespace omni
