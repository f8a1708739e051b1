/*
 * Tests that simulated products send notification reports which the host's descriptor decoding
 * turns into the expected code, and which appearance carries them. Each parameterized case plugs
 * one product on one transport, opens a SimLink on that transport's notification path, fires a
 * notification through the backend and decodes the received 3-byte report with DecodeCode. The
 * other tests check that profile and DPI-stage switches also change the simulated device's memory,
 * that every open reader of the collection gets its own copy, and that notifications go only to
 * the active appearance.
 */
#include <gtest/gtest.h>

#include <functional>

#include "device_link/ReportDescriptor.h"
#include "sim/SimBackend.h"
#include "tests/sim/SimTestLink.h"

namespace omni {
namespace {

using test::SimLink;

// The notification code of a report, decoded through the collection's own
// report descriptor the way the host decodes it: the first usage of the first
// input item.
std::optional<uint16_t> DecodeCode(HidDevice& device, const std::vector<uint8_t>& report) {
    const auto descriptor = device.ReportDescriptor();
    const auto parsed = ParseReportDescriptor(descriptor.data(), descriptor.size());
    // Only a descriptor with exactly one collection is decoded; any other shape yields nullopt, so
    // the code comparison in the test fails.
    if (!parsed || parsed->Collections.size() != 1) return std::nullopt;
    std::vector<InputItemSource> sources;
    // MakeInputItems fills `sources` alongside the items it returns, and DecodeInputReport needs
    // both together to place the report's fields into the items.
    auto items = MakeInputItems(parsed->Collections[0], sources);
    if (items.empty() ||
        !DecodeInputReport(parsed->Collections[0], sources, report.data(), report.size(), items)) {
        return std::nullopt;
    }
    // An item with no usages gives nullopt instead of indexing an empty vector.
    if (items[0].Usages.empty()) return std::nullopt;
    return items[0].Usages[0];
}

// One row of the notification table: `name` becomes the test name suffix, `send` reports whether
// the backend sent anything, and `code` is the usage the decoded report must show.
struct NotificationCase {
    const char* name;
    SimProductKind product;
    SimTransport transport;
    std::function<bool(SimBackend&)> send;
    uint16_t code;
};

class Notifications : public testing::TestWithParam<NotificationCase> {};

TEST_P(Notifications, DecodeToTheirCode) {
    const NotificationCase& c = GetParam();
    SimBackend sim;
    SimProduct& product = sim.Product(c.product);
    product.Plug(c.transport);
    SimLink link(sim, product.NotificationPath(c.transport));
    ASSERT_TRUE(link.IsOpen());
    // The send must succeed first; otherwise Receive would wait its full 1000 ms default and
    // return an empty report.
    ASSERT_TRUE(c.send(sim));
    const auto report = link.Receive();
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(DecodeCode(link.Device(), report), c.code);
}

// The codes pair an event with its argument, for example PressKey(0x29) gives 0x0529 and
// ReleaseKey(0xFF) gives 0x06FF; both transports are covered.
INSTANTIATE_TEST_SUITE_P(
    Products, Notifications,
    testing::Values(
        NotificationCase{"KeyPress", SimProductKind::Keyboard, SimTransport::Cable,
                         [](SimBackend& s) { return s.Keyboard().PressKey(0x29); }, 0x0529},
        NotificationCase{"KeyRelease", SimProductKind::Keyboard, SimTransport::Receiver,
                         [](SimBackend& s) { return s.Keyboard().ReleaseKey(0xFF); }, 0x06FF},
        NotificationCase{"KeyboardResync", SimProductKind::Keyboard, SimTransport::Cable,
                         [](SimBackend& s) { return s.Keyboard().RequestResync(); }, 0x0401},
        NotificationCase{"KeyboardReload", SimProductKind::Keyboard, SimTransport::Cable,
                         [](SimBackend& s) { return s.Keyboard().RequestReload(); }, 0x0402},
        NotificationCase{"KeyboardProfile", SimProductKind::Keyboard, SimTransport::Cable,
                         [](SimBackend& s) { return s.Keyboard().SwitchProfile(2); }, 0x1002},
        NotificationCase{"KeyboardProfileAndFlag", SimProductKind::Keyboard, SimTransport::Cable,
                         [](SimBackend& s) { return s.Keyboard().Notify(0x1131); }, 0x1131},
        NotificationCase{"MouseProfile", SimProductKind::Mouse, SimTransport::Receiver,
                         [](SimBackend& s) { return s.Mouse().SwitchProfile(3); }, 0x1003},
        NotificationCase{"MouseDpiStage", SimProductKind::Mouse, SimTransport::Cable,
                         [](SimBackend& s) { return s.Mouse().SwitchDpiStage(2); }, 0x1120},
        NotificationCase{"MouseReactive", SimProductKind::Mouse, SimTransport::Cable,
                         [](SimBackend& s) { return s.Mouse().SendReactiveTrigger(); }, 0x0403},
        NotificationCase{"PadResync", SimProductKind::MousePad, SimTransport::Cable,
                         [](SimBackend& s) { return s.MousePad().RequestResync(); }, 0x0401}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimNotifications, ProfileAndStageSwitchesChangeTheDevicesMemoryToo) {
    SimBackend sim;
    sim.Keyboard().Plug(SimTransport::Cable);
    sim.Mouse().Plug(SimTransport::Cable);
    sim.Keyboard().SwitchProfile(3);
    EXPECT_EQ(sim.Keyboard().CurrentProfile(), 3);
    EXPECT_EQ(sim.Keyboard().Settings(3).red, 255);  // profile 3 is white
    sim.Mouse().SwitchProfile(1);
    sim.Mouse().SwitchDpiStage(4);
    EXPECT_EQ(sim.Mouse().CurrentProfile(), 1);
    // Switching the stage while profile 1 is current changes only profile 1's stored stage;
    // profile 0 keeps stage 1.
    EXPECT_EQ(sim.Mouse().Settings(1).activeStage, 4);
    EXPECT_EQ(sim.Mouse().Settings(0).activeStage, 1);
}

// Two SimLinks are two separate open handles on one path, and each must receive the same report
// rather than only one of them.
TEST(SimNotifications, EveryReaderOfTheCollectionGetsACopy) {
    SimBackend sim;
    sim.Keyboard().Plug(SimTransport::Cable);
    const std::string path = sim.Keyboard().NotificationPath(SimTransport::Cable);
    SimLink cableThread(sim, path);
    SimLink receiverThread(sim, path);  // the same interface bound to both slots
    sim.Keyboard().PressKey(4);
    EXPECT_EQ(cableThread.Receive(), std::vector<uint8_t>({0x03, 0x04, 0x05}));
    EXPECT_EQ(receiverThread.Receive(), std::vector<uint8_t>({0x03, 0x04, 0x05}));
}

TEST(SimNotifications, GoOutOnTheActiveAppearanceOnly) {
    SimBackend sim;
    SimMouse& mouse = sim.Mouse();
    mouse.Plug(SimTransport::Cable);
    mouse.Plug(SimTransport::Receiver);
    SimLink cable(sim, mouse.NotificationPath(SimTransport::Cable));
    SimLink receiver(sim, mouse.NotificationPath(SimTransport::Receiver));

    EXPECT_TRUE(mouse.RequestResync());
    EXPECT_EQ(cable.Receive().size(), 3u);
    // A zero time-out polls without waiting, so an empty result means no report was queued on the
    // receiver.
    EXPECT_TRUE(receiver.Receive(0).empty());

    mouse.Unplug(SimTransport::Cable);
    EXPECT_TRUE(mouse.RequestResync());
    // Once the cable is gone, the receiver appearance becomes the one that carries notifications.
    EXPECT_EQ(receiver.Receive().size(), 3u);

    // With the link down, the receiver appearance can no longer send, so sends report false and
    // queue nothing.
    mouse.SetLinkUp(false);
    EXPECT_FALSE(mouse.RequestResync());
    EXPECT_FALSE(mouse.SendReactiveTrigger());  // cable only, and it is gone
    EXPECT_TRUE(receiver.Receive(0).empty());

    sim.Headset().Plug(SimTransport::Cable);
    EXPECT_FALSE(sim.Headset().RequestResync());  // no notification collection
}

}  // namespace
}  // namespace omni
