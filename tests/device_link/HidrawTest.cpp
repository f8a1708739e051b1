/*
 * Tests the Linux hidraw side of device access: the udev rule that lets the seat user open each
 * supported product; paths that give a hidraw node the vid/pid/mi/col identity of a Windows
 * interface path; and the splitting of one node into one path per top-level collection. It also
 * covers the report filter that keeps only one collection's reports, and HidrawDevice reads,
 * writes, timeouts, aborts and unplug over one end of a Unix packet socket. HidrawBackend is
 * checked for presence tests against a temporary sysfs tree, for refusing to open anything but a
 * hidraw node, and for enumerating the real machine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <csignal>
#include <future>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include "device_link/DeviceRecord.h"
#include "platform/linux/HidrawBackend.h"
#include "platform/linux/HidrawDevice.h"
#include "platform/linux/HidrawInterfaces.h"
#include "tests/device_link/TestDescriptors.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using namespace std::chrono_literals;

// Without a line in the rule, a product needs root: a product added to the
// table must be added to the rule too.
TEST(UdevRule, GrantsTheSeatUserEveryProductTheProgramLooksFor) {
    // OMNI_UDEV_RULE is a build-time macro that holds the rule file's path.
    std::ifstream file(OMNI_UDEV_RULE);
    ASSERT_TRUE(file) << OMNI_UDEV_RULE;
    std::stringstream rule;
    rule << file.rdbuf();
    for (const DeviceRecord& r : SupportedInterfaces()) {
        // 160 bytes hold the fixed text plus two four-digit IDs.
        char line[160];
        // IDs are written as four lower-case hex digits, so the rule must spell them the same way.
        std::snprintf(line, sizeof line,
                      "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04x\", "
                      "ATTRS{idProduct}==\"%04x\", TAG+=\"uaccess\"",
                      r.VendorId, r.ProductId);
        // A substring search, so the rule may hold other lines in any order.
        EXPECT_NE(rule.str().find(line), std::string::npos) << line;
    }
}

TEST(HidrawPath, CarriesTheIdentityOfAWindowsInterfacePath) {
    const struct {
        HidrawNode node;
        size_t collection, count;
        const char* path;
    } cases[] = {
        {{"/dev/hidraw3", 0x320F, 0x505E, 1, {}},
         4,
         4,
         "/dev/hidraw3#vid_320f&pid_505e&mi_01&col04"},
        {{"/dev/hidraw0", 0x0C76, 0x1630, 3, {}}, 1, 1, "/dev/hidraw0#vid_0c76&pid_1630&mi_03"},
        {{"/dev/hidraw7", 0x046D, 0xB023, -1, {}}, 2, 2, "/dev/hidraw7#vid_046d&pid_b023&col02"},
    };
    // mi_ is written only when the interface number is not negative (the third case has -1), and
    // col only when the node has more than one collection. So collection 1 of a one-collection
    // node gets no suffix, and parsing then gives collection 0.
    for (const auto& c : cases) {
        EXPECT_EQ(HidrawInterfacePath(c.node, c.collection, c.count), c.path);
        const auto address = ParseHidrawInterfacePath(c.path);
        ASSERT_TRUE(address) << c.path;
        EXPECT_EQ(address->DevicePath, c.node.DevicePath);
        EXPECT_EQ(address->VendorId, c.node.VendorId);
        EXPECT_EQ(address->ProductId, c.node.ProductId);
        EXPECT_EQ(address->Collection, c.count > 1 ? c.collection : 0);
    }
    // A path with only a vid part still parses, and NodeName is the last component of the device
    // path.
    EXPECT_EQ(ParseHidrawInterfacePath("/dev/hidraw12#vid_320f")->NodeName, "hidraw12");
}

TEST(HidrawPath, OnlyAHidrawNodeIsEverNamed) {
    // Each path is refused: no identity part, a file that is not under /dev/hidraw, a node with no
    // number, trailing letters after the number, a path climbing out of /dev, an empty node, and
    // an empty string.
    for (const char* path : {"/dev/hidraw3", "/etc/passwd#vid_320f&pid_505e", "/dev/hidraw#vid_1",
                             "/dev/hidraw3x#vid_1", "/dev/hidraw/../sda#vid_1", "#vid_320f", ""}) {
        EXPECT_FALSE(ParseHidrawInterfacePath(path)) << path;
    }
}

TEST(HidrawPath, ListsOneInterfacePerTopLevelCollection) {
    const std::vector<HidrawNode> nodes = {
        {"/dev/hidraw3", 0x320F, 0x505E, 1, test::CompositeKeyboardDescriptor()},
        {"/dev/hidraw4", 0x046D, 0xC077, 0, test::FiveButtonMouseDescriptor()},
        {"/dev/hidraw5", 0x1234, 0x5678, 0, {0x05, 0x01, 0xA1, 0x01}},  // unreadable: skipped
        {"/dev/hidraw6", 0x1234, 0x5679, 0, {}},                        // no collection
    };
    const std::vector<std::string> expected = {
        "/dev/hidraw3#vid_320f&pid_505e&mi_01&col01",
        "/dev/hidraw3#vid_320f&pid_505e&mi_01&col02",
        "/dev/hidraw3#vid_320f&pid_505e&mi_01&col03",
        "/dev/hidraw4#vid_046d&pid_c077&mi_00",
    };
    const std::vector<std::string> paths = ListHidrawInterfaces(nodes);
    EXPECT_EQ(paths, expected);
    // Discovery's own path parsing reads what it needs from them.
    EXPECT_EQ(ParseInterfaceNumber(paths[2]), 1);
    EXPECT_EQ(ParseCollectionNumber(paths[2]), 3);
    EXPECT_EQ(ParseCollectionNumber(paths[3]), 0);
}

TEST(HidrawReportFilter, KeepsTheReportsOfItsCollection) {
    // numbered keeps report IDs 3 and 5; unnumbered is for a node without report IDs.
    const HidrawReportFilter numbered(true, {3, 5});
    const HidrawReportFilter unnumbered(false, {});
    const struct {
        const char* name;
        const HidrawReportFilter& filter;
        std::vector<uint8_t> raw;
        size_t room;
        std::vector<uint8_t> delivered;
    } cases[] = {
        {"own report ID", numbered, {0x03, 0x01, 0x04}, 64, {0x03, 0x01, 0x04}},
        {"its other report ID", numbered, {0x05, 0xAA}, 64, {0x05, 0xAA}},
        {"another collection's report", numbered, {0x04, 0x01}, 64, {}},
        {"cut to the room given", numbered, {0x03, 0x01, 0x04}, 2, {0x03, 0x01}},
        {"empty read", numbered, {}, 64, {}},
        {"no IDs: a 0 goes in front", unnumbered, {0x15, 0x05}, 64, {0x00, 0x15, 0x05}},
        {"no IDs, cut", unnumbered, {0x15, 0x05}, 2, {0x00, 0x15}},
    };
    for (const auto& c : cases) {
        // The 0xEE fill would show through if Deliver counted bytes it never wrote; the returned
        // count alone decides what is compared.
        std::vector<uint8_t> out(c.room, 0xEE);
        const size_t n = c.filter.Deliver(c.raw.data(), c.raw.size(), out.data(), out.size());
        out.resize(n);
        EXPECT_EQ(out, c.delivered) << c.name;
    }
}

// A hidraw node stands in as one end of a packet socket: it keeps report
// boundaries, polls and reads like the node, and hangs up like an unplug.
struct HidrawDeviceTest : testing::Test {
    int ends[2] = {-1, -1};
    std::unique_ptr<HidrawDevice> device;
    Event abort;

    void Make(bool numbered, std::vector<uint8_t> inputIds) {
        // With SIGPIPE ignored, writing to a socket whose peer has closed returns an error instead
        // of ending the test process; the unplug test relies on this.
        std::signal(SIGPIPE, SIG_IGN);
        // SOCK_SEQPACKET keeps each write as one packet, the same report boundaries a hidraw node
        // keeps.
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
        // The device takes ownership of ends[0]; the test keeps ends[1] as the device's side.
        device = std::make_unique<HidrawDevice>(ends[0], HidAttributes{0x320F, 0x505E, 0x0102},
                                                test::NotificationCollectionDescriptor(),
                                                HidrawReportFilter(numbered, inputIds));
    }
    void TearDown() override {
        device.reset();  // closes ends[0]
        if (ends[1] >= 0) ::close(ends[1]);
    }
    void DeviceSends(const std::vector<uint8_t>& report) {
        ASSERT_EQ(::write(ends[1], report.data(), report.size()),
                  static_cast<ssize_t>(report.size()));
    }
    std::vector<uint8_t> HostSent() {
        std::vector<uint8_t> report(128);
        // One read returns one whole packet of up to 128 bytes; an error or hang-up gives an empty
        // vector.
        const ssize_t n = ::read(ends[1], report.data(), report.size());
        report.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return report;
    }
    HidIoStatus Read(std::vector<uint8_t>& report, int timeoutMs) {
        // Each read gets a fresh 64-byte buffer, then the vector is cut to the byte count Read
        // reports.
        report.assign(64, 0);
        size_t n = 0;
        const HidIoStatus status = device->Read(report.data(), report.size(), timeoutMs, abort, &n);
        report.resize(n);
        return status;
    }
};

TEST_F(HidrawDeviceTest, ReadsOnlyItsCollectionsReportsWhole) {
    Make(true, {3});
    // Report ID 4 is outside the filter's {3}, so the first read skips it and returns the next
    // report.
    DeviceSends({0x04, 0x01, 0x00, 0x00});  // the control collection's report
    DeviceSends({0x03, 0x01, 0x04});
    DeviceSends({0x03, 0x02, 0x04});
    std::vector<uint8_t> report;
    ASSERT_EQ(Read(report, 1000), HidIoStatus::Ok);
    EXPECT_EQ(report, (std::vector<uint8_t>{0x03, 0x01, 0x04}));
    ASSERT_EQ(Read(report, 1000), HidIoStatus::Ok);
    EXPECT_EQ(report, (std::vector<uint8_t>{0x03, 0x02, 0x04}));
    // Nothing of its own is left, so a zero timeout returns TimedOut at once.
    EXPECT_EQ(Read(report, 0), HidIoStatus::TimedOut);
    EXPECT_EQ(device->Attributes().VersionNumber, 0x0102);
}

TEST_F(HidrawDeviceTest, ReportsOfANodeWithoutIdsGetAZeroInFront) {
    Make(false, {});
    DeviceSends({0x15, 0x05, 0xFB});
    std::vector<uint8_t> report;
    ASSERT_EQ(Read(report, 1000), HidIoStatus::Ok);
    EXPECT_EQ(report, (std::vector<uint8_t>{0x00, 0x15, 0x05, 0xFB}));
}

TEST_F(HidrawDeviceTest, ReadTimesOutWhenNothingOfItsOwnArrives) {
    Make(true, {3});
    DeviceSends({0x04, 0x01});
    std::vector<uint8_t> report;
    const auto start = std::chrono::steady_clock::now();
    // The foreign report keeps arriving data from ending the wait, so the read still takes its
    // full timeout; 95ms leaves room for clock rounding.
    EXPECT_EQ(Read(report, 100), HidIoStatus::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 95ms);
    EXPECT_TRUE(report.empty());
}

TEST_F(HidrawDeviceTest, AbortEndsAReadWaitingWithoutLimit) {
    Make(true, {3});
    auto reader = std::async(std::launch::async, [&] {
        std::vector<uint8_t> report;
        return Read(report, -1);
    });
    // The 20ms sleep gives the reader time to block before the abort is set.
    std::this_thread::sleep_for(20ms);
    abort.Set();
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(reader.get(), HidIoStatus::Aborted);
    // Aborted reads consume the event, so it does not also end the next transfer.
    EXPECT_FALSE(abort.TryConsume());  // the read used the signal up

    abort.Set();  // set before the transfer starts
    std::vector<uint8_t> report;
    EXPECT_EQ(Read(report, -1), HidIoStatus::Aborted);
    uint8_t out[3] = {0x04, 0, 0};
    abort.Set();
    // An abort set before a write starts ends the write the same way.
    EXPECT_EQ(device->Write(out, sizeof out, -1, abort, nullptr), HidIoStatus::Aborted);
}

TEST_F(HidrawDeviceTest, WritesAndOutputReportsReachTheDevice) {
    Make(true, {3});
    const std::vector<uint8_t> request = {0x04, 0x01, 0x00, 0x01};
    size_t written = 0;
    ASSERT_EQ(device->Write(request.data(), request.size(), 1000, abort, &written),
              HidIoStatus::Ok);
    EXPECT_EQ(written, request.size());
    EXPECT_EQ(HostSent(), request);
    // Without the control-pipe request (not a hidraw node here) it goes out as a write.
    const std::vector<uint8_t> leds = {0xFF, 0x22, 0xAA, 0x00, 0x10};
    ASSERT_TRUE(device->SetOutputReport(leds.data(), leds.size()));
    EXPECT_EQ(HostSent(), leds);
}

TEST_F(HidrawDeviceTest, UnplugFailsEveryTransfer) {
    Make(true, {3});
    auto reader = std::async(std::launch::async, [&] {
        std::vector<uint8_t> report;
        return Read(report, -1);
    });
    std::this_thread::sleep_for(20ms);
    ::close(ends[1]);
    ends[1] = -1;
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(reader.get(), HidIoStatus::Failed);
    const uint8_t request[2] = {0x04, 0x01};
    // After the hang-up, writes fail as well.
    EXPECT_EQ(device->Write(request, sizeof request, 1000, abort, nullptr), HidIoStatus::Failed);
}

TEST(HidrawBackend, PresenceComesFromTheNodesSysfsIdentity) {
    test::TempDir sysfs;
    std::filesystem::create_directories(sysfs / "hidraw5/device");
    // Presence is judged from the uevent HID_ID line under the node's sysfs directory, which names
    // vendor 320F and product 505E.
    test::WriteFileBytes(sysfs / "hidraw5/device/uevent",
                         "DRIVER=hid-generic\nHID_ID=0003:0000320F:0000505E\nHID_NAME=kb\n");
    HidrawBackend backend(sysfs.Path().string());
    EXPECT_TRUE(backend.IsPresent("/dev/hidraw5#vid_320f&pid_505e&mi_01&col04"));
    // The node exists but names another product, so the path no longer belongs to it.
    EXPECT_FALSE(backend.IsPresent("/dev/hidraw5#vid_320f&pid_221c&mi_01&col04"));  // reused
    EXPECT_FALSE(backend.IsPresent("/dev/hidraw6#vid_320f&pid_505e&mi_01&col04"));  // gone
    // A path that is not a hidraw node is never present.
    EXPECT_FALSE(backend.IsPresent("/fake/kb#vid_320f&pid_505e"));
}

TEST(HidrawBackend, OpensNothingButAHidrawNode) {
    HidrawBackend backend;
    const HidOpenFlags flags{true, false, true, false};
    // Both fail before any device is touched: one is not a hidraw node, and the other node does
    // not exist.
    EXPECT_EQ(backend.Open("/etc/hostname#vid_320f&pid_505e", flags), nullptr);
    EXPECT_EQ(backend.Open("/dev/hidraw999#vid_320f&pid_505e&mi_01&col04", flags), nullptr);
}

TEST(HidrawBackend, EnumeratesTheMachineWithoutFailingWhenNothingIsAttached) {
    HidrawBackend backend;
    const auto paths = backend.Enumerate();
    // This runs on the real machine, so only the shape of the result is checked: a list, even when
    // empty, whose every path parses.
    ASSERT_TRUE(paths);  // an empty machine is a list, not a failure
    for (const std::string& path : *paths)
        EXPECT_TRUE(ParseHidrawInterfacePath(path)) << path;
}

}  // namespace
}  // namespace omni
