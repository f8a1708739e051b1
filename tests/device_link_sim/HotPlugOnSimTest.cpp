#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "device_link/CommandPort.h"
#include "device_link/DiscoveryThread.h"
#include "platform/ManualMessageLoop.h"
#include "sim/SimBackend.h"

namespace omni {
namespace {

using Message = std::pair<uint32_t, uintptr_t>;

constexpr size_t kMouseControlSlot = 4;

// Discovery and a command port over one simulated machine: what the device
// manager builds on when a device comes, goes and comes back.
TEST(HotPlugOnSim, PortReachesTheDeviceOnlyThroughAChannelOpenedAfterItsLatestArrival) {
    SimBackend sim;
    SimMouse& mouse = sim.Mouse();
    DeviceRecordList slots;
    ManualClock clock;
    ManualMessageLoop loop(clock);
    std::vector<Message> messages;
    DiscoveryThread discovery(
        sim, slots, loop,
        [&](uint32_t message, uintptr_t wParam, intptr_t) {
            messages.emplace_back(message, wParam);
        },
        0xC000);
    Event stop(Event::Kind::ManualReset);
    CommandPort port(sim);
    std::array<uint8_t, kDeviceInfoSize> info{};
    const auto openPort = [&] {
        ASSERT_TRUE(
            port.CableChannel().Open(slots.PathOf(kMouseControlSlot), true, true, true, false));
        port.SetOpen(true);
        port.SetTransport(Transport::Cable);
    };

    mouse.Plug(SimTransport::Cable);
    ASSERT_TRUE(discovery.RunPass(stop));
    loop.RunPending();
    ASSERT_EQ(messages,
              (std::vector<Message>{{WM_DEVICE_ARRIVED, 5}, {WM_DEVICE_ARRIVED, 4}, {0xC000, 0}}));
    openPort();
    ASSERT_EQ(port.ReadDeviceInfo(info.data()), kResultOk);
    EXPECT_EQ(info[5], 11);  // the mouse's button count

    mouse.Unplug(SimTransport::Cable);
    EXPECT_EQ(port.ReadDeviceInfo(info.data()), kResultWriteFailed);
    ASSERT_TRUE(discovery.RunPass(stop));
    loop.RunPending();
    EXPECT_EQ(std::vector<Message>(messages.begin() + 3, messages.end()),
              (std::vector<Message>{{WM_DEVICE_LOST, 4}, {WM_DEVICE_LOST, 5}}));

    // Back on the same path, but the handle opened before the loss stays dead.
    mouse.Plug(SimTransport::Cable);
    ASSERT_TRUE(discovery.RunPass(stop));
    loop.RunPending();
    EXPECT_EQ(std::vector<Message>(messages.begin() + 5, messages.end()),
              (std::vector<Message>{{WM_DEVICE_ARRIVED, 5}, {WM_DEVICE_ARRIVED, 4}}));
    EXPECT_EQ(slots.PathOf(kMouseControlSlot), mouse.ControlPath(SimTransport::Cable));
    EXPECT_EQ(port.ReadDeviceInfo(info.data()), kResultWriteFailed);
    EXPECT_FALSE(port.IsBusy());

    openPort();
    EXPECT_EQ(port.ReadDeviceInfo(info.data()), kResultOk);
    EXPECT_EQ(mouse.OpenHandleCount(), 1u);  // only the port's; the old handle went on reopen
}

}  // namespace
}  // namespace omni
