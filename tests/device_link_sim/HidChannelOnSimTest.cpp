/*
 * Runs HidChannel against a SimBackend. It checks three things: notification reports decode to the
 * code each simulated product sent, a timed read that gets no answer fails after its time-out
 * without taking the next answer, and a read with no limit ends when its wait is cut short. Each
 * test plugs a simulated product, opens the channel on one of that product's paths, makes the
 * product send through the sim, then reads and decodes through the channel. The fixture holds one
 * backend and one channel bound to it. The last test builds a fresh backend and reader for each
 * case, because a case can leave its channel closed or its device unplugged.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "device_link/CommandPort.h"
#include "device_link/HidChannel.h"
#include "sim/SimBackend.h"

namespace omni {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Builds a 64-byte request with the command in byte 3. SetChecksum is called last, once the other
// bytes are in place.
std::array<uint8_t, 64> Packet(uint8_t command) {
    std::array<uint8_t, 64> packet{};
    packet[0] = 0x04;
    packet[3] = command;
    CommandPort::SetChecksum(packet.data());
    return packet;
}

// Members are built in declaration order, so sim exists before channel is bound to it. Swapping
// the two lines would hand the channel a backend that is not yet constructed.
struct HidChannelOnSim : testing::Test {
    SimBackend sim;
    HidChannel channel{sim};
};

TEST_F(HidChannelOnSim, NotificationCodesDecodeToTheCodeTheDeviceSent) {
    const struct {
        const char* name;
        SimProductKind product;
        SimTransport transport;
        std::function<bool(SimBackend&)> send;
        uint16_t code;
    } cases[] = {
        {"key press on the cable", SimProductKind::Keyboard, SimTransport::Cable,
         [](SimBackend& s) { return s.Keyboard().PressKey(0x29); }, 0x0529},
        {"resync through the receiver", SimProductKind::Keyboard, SimTransport::Receiver,
         [](SimBackend& s) { return s.Keyboard().RequestResync(); }, 0x0401},
        {"mouse DPI stage", SimProductKind::Mouse, SimTransport::Cable,
         [](SimBackend& s) { return s.Mouse().SwitchDpiStage(2); }, 0x1120},
        {"highest code the collection carries", SimProductKind::MousePad, SimTransport::Cable,
         [](SimBackend& s) { return s.MousePad().Notify(0x7FFF); }, 0x7FFF},
    };
    // Each case plugs one product on one transport, opens its notification path and makes the
    // product send. It then expects the first input usage of the decoded report to equal the code
    // that was sent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Product returns a reference into the fixture's sim, so Plug and Unplug act on the same
        // product the channel opens.
        SimProduct& product = sim.Product(c.product);
        product.Plug(c.transport);
        // As a notification reader opens it: reading only.
        ASSERT_TRUE(channel.Open(product.NotificationPath(c.transport), true, false, true, false));
        // The read buffer below is sized from the length the opened collection reports, which is 3
        // bytes for every product here.
        const size_t length = channel.Capabilities().InputReportByteLength;
        ASSERT_EQ(length, 3u);
        ASSERT_TRUE(c.send(sim));

        std::vector<uint8_t> report(length);
        size_t read = 0;
        // Waits at most 1000 ms; read receives the number of bytes the report filled.
        ASSERT_TRUE(channel.Read(report.data(), report.size(), &read, 1000));
        EXPECT_EQ(read, length);
        ASSERT_TRUE(channel.DecodeInput(report.data(), read));
        EXPECT_EQ(channel.FirstInputUsage(), c.code);
        // Closing and unplugging at the end of each case lets the next case open the channel
        // afresh on another product or transport.
        channel.Close();
        product.Unplug(c.transport);
    }
}

TEST_F(HidChannelOnSim, UnansweredReadFailsAfterItsTimeOutAndLeavesNothingPending) {
    SimKeyboard& keyboard = sim.Keyboard();
    keyboard.Plug(SimTransport::Cable);
    ASSERT_TRUE(channel.Open(keyboard.ControlPath(SimTransport::Cable), true, true, true, false));
    // NoAnswer(1) leaves the request written next unanswered. The second request, further down, is
    // answered.
    keyboard.SetFault(SimFault::NoAnswer(1));
    const auto request = Packet(kCmdBeginConfig);
    ASSERT_TRUE(channel.Write(request.data(), request.size(), nullptr, 1000));

    std::array<uint8_t, 64> answer{};
    // Starts at 99 so the check below shows that the failed Read sets the count to 0, rather than
    // leaving it alone.
    size_t read = 99;
    const auto start = SteadyClock::now();
    EXPECT_FALSE(channel.Read(answer.data(), answer.size(), &read, 1000));
    const auto waited = SteadyClock::now() - start;
    // A read that returns before its 1000 ms time-out fails the lower bound. The 5 s bound catches
    // a read that ignores its time-out.
    EXPECT_GE(waited, 990ms);
    EXPECT_LT(waited, 5s);
    EXPECT_EQ(read, 0u);

    // The next answer goes to the next read: the abandoned one took nothing.
    const auto next = Packet(kCmdEndConfig);
    // If the failed read had still been pending, it could have taken this answer, and the read
    // below would not see the EndConfig reply.
    ASSERT_TRUE(channel.Write(next.data(), next.size(), nullptr, 1000));
    ASSERT_TRUE(channel.Read(answer.data(), answer.size(), &read, 1000));
    EXPECT_EQ(read, 64u);
    EXPECT_EQ(answer[3], kCmdEndConfig);
}

TEST_F(HidChannelOnSim, ReadWithoutLimitEndsPromptlyWhenItsWaitIsCutShort) {
    const struct {
        const char* name;
        std::function<void(HidChannel&, Event& stop, SimKeyboard&)> cut;
        bool readsOn;  // the channel still reads what the device sends next
    } cases[] = {
        {"another thread closes the channel",
         [](HidChannel& ch, Event&, SimKeyboard&) { ch.Close(); }, false},
        {"the reader's stop event is set",
         [](HidChannel&, Event& stop, SimKeyboard&) { stop.Set(); }, true},
        {"the device is unplugged",
         [](HidChannel&, Event&, SimKeyboard& kb) { kb.Unplug(SimTransport::Cable); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh backend and reader for each case, since closing or unplugging in one case would
        // spoil the next.
        SimBackend fresh;
        SimKeyboard& keyboard = fresh.Keyboard();
        keyboard.Plug(SimTransport::Cable);
        HidChannel reader(fresh);
        ASSERT_TRUE(
            reader.Open(keyboard.NotificationPath(SimTransport::Cable), true, false, true, false));
        // A manual-reset event stays set once set, so the reader sees the stop however late it
        // checks.
        Event stop(Event::Kind::ManualReset);
        // The read runs on its own thread with time-out -1, meaning no limit, and the stop event,
        // so this thread can cut its wait.
        auto waiting = std::async(std::launch::async, [&] {
            uint8_t report[3];
            return reader.Read(report, sizeof report, nullptr, -1, &stop);
        });
        ASSERT_EQ(waiting.wait_for(50ms), std::future_status::timeout);  // it is waiting

        c.cut(reader, stop, keyboard);
        const bool ended = waiting.wait_for(2s) == std::future_status::ready;
        if (!ended) {
            stop.Set();  // release the reader, or the failure would hang here
            keyboard.Unplug(SimTransport::Cable);
        }
        ASSERT_TRUE(ended);
        EXPECT_FALSE(waiting.get());

        // RequestReload makes the keyboard send a notification. Only a channel that still reads
        // receives it, and it decodes to 0x0402.
        keyboard.RequestReload();
        uint8_t report[3] = {};
        EXPECT_EQ(reader.Read(report, sizeof report, nullptr, 1000), c.readsOn);
        if (c.readsOn) {
            ASSERT_TRUE(reader.DecodeInput(report, sizeof report));
            EXPECT_EQ(reader.FirstInputUsage(), 0x0402);
        }
    }
}

}  // namespace
}  // namespace omni
