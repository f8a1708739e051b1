/*
 * Drives CommandPort against the simulated keyboard through a CountingBackend, so each test can
 * check both what reached the device (its recorded requests and memory regions) and how many reads
 * and writes the host made. Every test builds its own KeyboardPort, connects it on the cable or
 * the receiver, and then checks result codes, packets and device memory. The cases cover key-table
 * chunking per transport, refused banks, error statuses part-way through a write, a receiver whose
 * device is out of range, light frames dropped while the port is busy, answers that arrive late,
 * and a device vanishing mid-transfer.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <vector>

#include "device_link/CommandPort.h"
#include "sim/SimBackend.h"
#include "tests/device_link_sim/CountingBackend.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// The keyboard with its command port opened on one appearance, as the device
// manager opens it.
struct KeyboardPort {
    SimBackend sim;
    // Members are built in declaration order, so sim must come before the counting wrapper that
    // forwards to it, and the wrapper before the port that sends through it.
    test::CountingBackend backend{sim};
    CommandPort port{backend};
    SimKeyboard& keyboard = sim.Keyboard();

    // Plugs the keyboard in, opens the port's channel for that transport on the keyboard's control
    // path, and only then marks the port open with its transport; if the open fails it returns
    // false and leaves the port unmarked.
    bool Connect(SimTransport transport) {
        keyboard.Plug(transport);
        const bool receiver = transport == SimTransport::Receiver;
        HidChannel& channel = receiver ? port.ReceiverChannel() : port.CableChannel();
        if (!channel.Open(keyboard.ControlPath(transport), true, true, true, false)) return false;
        port.SetOpen(true);
        port.SetTransport(receiver ? Transport::Receiver : Transport::Cable);
        return true;
    }
};

// Byte i is (seed + 7i) mod 256, so each byte's position can be told from its value; with seed 3
// the bytes run 3, 10, 17, … and byte 37 wraps to 262 − 256 = 6.
Bytes Pattern(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// A 512-byte table in 56-byte cable chunks is 9 full chunks (504 bytes) plus 8, which makes 10
// packets; in 24-byte receiver chunks it is 21 full chunks plus 8, which makes 22 packets.
TEST(CommandPortOnSim, KeyTableTravelsInTheChunksOfItsTransport) {
    const struct {
        const char* name;
        SimTransport transport;
        size_t packets, chunk;
    } cases[] = {
        {"cable", SimTransport::Cable, 10, 56},
        {"receiver", SimTransport::Receiver, 22, 24},
    };
    const Bytes table = Pattern(512, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardPort link;
        ASSERT_TRUE(link.Connect(c.transport));
        ASSERT_EQ(link.port.WriteKeyTable(table.data(), 0), kResultOk);

        const std::vector<SimRequest> sent = link.keyboard.Requests(kCmdWriteKeyTable);
        ASSERT_EQ(sent.size(), c.packets);
        for (size_t k = 0; k < sent.size(); ++k) {
            SCOPED_TRACE(k);
            const size_t offset = k * c.chunk;
            // Both transports leave 8 bytes for the last packet: 512 − 9·56 = 8 and 512 − 21·24 =
            // 8.
            const size_t length = k + 1 < sent.size() ? c.chunk : 8;
            EXPECT_EQ(sent[k].transport, c.transport);
            EXPECT_EQ(sent[k].Offset(), offset);
            EXPECT_EQ(sent[k].Length(), length);
            EXPECT_TRUE(sent[k].checksumOk);
            EXPECT_EQ(sent[k].status, kSimStatusOk);
            EXPECT_EQ(sent[k].Payload(),
                      Bytes(table.begin() + offset, table.begin() + offset + length));
        }
        EXPECT_EQ(link.keyboard.Memory(SimRegion::KeyTable), table);

        Bytes readBack(512);
        ASSERT_EQ(link.port.ReadKeyTable(readBack.data()), kResultOk);
        EXPECT_EQ(readBack, table);
        // Reading the table back uses the same chunking, so it takes as many packets as the write
        // did.
        EXPECT_EQ(link.keyboard.Requests(kCmdReadKeyTable).size(), c.packets);
    }
}

TEST(CommandPortOnSim, KeyTableBankOtherThanZeroIsRefusedBeforeAnythingIsSent) {
    KeyboardPort link;
    ASSERT_TRUE(link.Connect(SimTransport::Cable));
    const Bytes factory = link.keyboard.Memory(SimRegion::KeyTable);
    const Bytes table = Pattern(512, 1);
    for (int bank : {1, 2, -1})
        EXPECT_EQ(link.port.WriteKeyTable(table.data(), bank), kResultRefused) << bank;
    // A backend write count of zero shows that the port itself refuses the bank, before any HID
    // write happens.
    EXPECT_EQ(link.backend.Writes(), 0);
    EXPECT_EQ(link.keyboard.PacketCount(), 0u);
    EXPECT_EQ(link.keyboard.Memory(SimRegion::KeyTable), factory);
}

TEST(CommandPortOnSim, ErrorStatusOnTheThirdChunkStopsTheWrite) {
    const struct {
        uint8_t status;
        int result;
    } cases[] = {{kSimStatusFE, kResultStatusFE}, {kSimStatusFF, kResultStatusFF}};
    const Bytes table = Pattern(512, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.status));
        KeyboardPort link;
        ASSERT_TRUE(link.Connect(SimTransport::Cable));
        const Bytes factory = link.keyboard.Memory(SimRegion::KeyTable);
        // The fault answers the third packet with the chosen status, so the write stops there.
        link.keyboard.SetFault(SimFault::Status(c.status, 3));

        EXPECT_EQ(link.port.WriteKeyTable(table.data(), 0), c.result);
        // The device saw exactly three packets, which shows the port sends no further chunks once
        // one is refused.
        EXPECT_EQ(link.keyboard.PacketCount(), 3u);  // chunks 4 onwards never reach it
        // The first two chunks landed; the refused one and the rest did not.
        Bytes expected(table.begin(), table.begin() + 112);
        expected.insert(expected.end(), factory.begin() + 112, factory.end());
        EXPECT_EQ(link.keyboard.Memory(SimRegion::KeyTable), expected);
        // The port must not stay busy after a failed transfer, or every later command would be
        // held up.
        EXPECT_FALSE(link.port.IsBusy());
    }
}

TEST(CommandPortOnSim, UnreachableDeviceBehindTheReceiverFailsAfterOneRead) {
    KeyboardPort link;
    ASSERT_TRUE(link.Connect(SimTransport::Receiver));
    link.keyboard.SetLinkUp(false);
    const Bytes factory = link.keyboard.Memory(SimRegion::Parameters);
    const Bytes parameters = Pattern(30, 0x40);

    // The read count is taken here so that reads made while connecting are not counted.
    const int readsBefore = link.backend.Reads();
    EXPECT_EQ(link.port.WriteParameters(parameters.data(), parameters.size(), 0),
              kResultReceiverNoLink);
    EXPECT_EQ(link.backend.Reads() - readsBefore, 1);
    const std::vector<SimRequest> sent = link.keyboard.Requests();
    ASSERT_EQ(sent.size(), 1u);  // the first chunk's failure ends the transfer
    // The one recorded request was answered as a receiver-link query, which is how the port learns
    // the device behind the receiver is unreachable.
    EXPECT_EQ(sent[0].answerCommand, kCmdQueryReceiverLink);
    EXPECT_EQ(link.keyboard.Memory(SimRegion::Parameters), factory);

    std::array<uint8_t, kDeviceInfoSize> info;
    // The buffer is filled with 0xEE first, so any byte the port copied from the failed answer
    // would show up.
    info.fill(0xEE);
    EXPECT_EQ(link.port.ReadDeviceInfo(info.data()), kResultReceiverNoLink);
    EXPECT_EQ(info[5], 0xEE);  // nothing copied from the receiver's answer

    // The device comes back in range: the same port reaches it again.
    link.keyboard.SetLinkUp(true);
    EXPECT_EQ(link.port.WriteParameters(parameters.data(), parameters.size(), 0), kResultOk);
    EXPECT_EQ(link.keyboard.ReadMemory(SimRegion::Parameters, 0, 30), parameters);
}

TEST(CommandPortOnSim, QueryReceiverLinkFollowsTheLink) {
    KeyboardPort cable;
    ASSERT_TRUE(cable.Connect(SimTransport::Cable));
    cable.keyboard.SetLinkUp(false);
    // Over the cable the port answers true on its own, even with the link down, and sends nothing.
    EXPECT_TRUE(cable.port.QueryReceiverLink());
    EXPECT_EQ(cable.keyboard.PacketCount(), 0u);  // the cable is never asked

    KeyboardPort receiver;
    ASSERT_TRUE(receiver.Connect(SimTransport::Receiver));
    EXPECT_TRUE(receiver.port.QueryReceiverLink());
    receiver.keyboard.SetLinkUp(false);
    EXPECT_FALSE(receiver.port.QueryReceiverLink());
    receiver.keyboard.SetLinkUp(true);
    EXPECT_TRUE(receiver.port.QueryReceiverLink());
    // On the receiver, each of the three calls sends its own query; none of them reuses an earlier
    // answer.
    EXPECT_EQ(receiver.keyboard.Requests(kCmdQueryReceiverLink).size(), 3u);
}

TEST(CommandPortOnSim, BusyPortDropsLightFrameChunksAndStillSucceeds) {
    KeyboardPort link;
    ASSERT_TRUE(link.Connect(SimTransport::Cable));
    const Bytes frame = Pattern(3 * SimKeyboard::kKeyCount, 0x21);  // seven chunks
    const Bytes parameters = Pattern(30, 0x50);

    // A configuration write whose answer takes a while keeps the port busy.
    link.keyboard.SetFault(SimFault::Slow(600, 1));
    // The write runs on another thread so that this thread can stream while the port is busy.
    auto config = std::async(std::launch::async, [&] {
        return link.port.WriteParameters(parameters.data(), parameters.size(), 0);
    });
    ASSERT_TRUE(test::Eventually([&] { return link.port.IsBusy(); }));
    {
        test::DebugCapture capture;
        EXPECT_EQ(link.port.StreamLightFrame(frame.data(), frame.size()), kResultOk);
        // The captured debug output has one line for each dropped chunk.
        const int dropped = capture.Count("放弃灯光数据");
        EXPECT_GT(dropped, 0);
        // Each of the seven chunks is either dropped or reaches the device, never both; because
        // some were dropped, the device never puts together a whole frame.
        EXPECT_EQ(dropped + static_cast<int>(link.keyboard.StreamChunkCount()), 7);
        EXPECT_EQ(link.keyboard.FrameCount(), 0u);
    }
    // get() waits for the configuration write, so the port is idle before the second frame is
    // streamed.
    EXPECT_EQ(config.get(), kResultOk);

    // Idle again: the next frame arrives whole.
    EXPECT_EQ(link.port.StreamLightFrame(frame.data(), frame.size()), kResultOk);
    EXPECT_EQ(link.keyboard.FrameCount(), 1u);
    EXPECT_EQ(link.keyboard.LastFrame(), frame);
}

TEST(CommandPortOnSim, AnswerThatComesTooLateIsNotTakenForTheNextCommand) {
    KeyboardPort link;
    ASSERT_TRUE(link.Connect(SimTransport::Cable));
    link.keyboard.SetFault(SimFault::Slow(2500, 1));
    // The delay outlasts both of the command's reads, so it fails and its answer stays queued.
    ASSERT_EQ(link.port.BeginConfig(), kResultNotOpen);  // both reads timed out

    // The late answer is waiting now; the next command reads past it to its own.
    std::array<uint8_t, kDeviceInfoSize> info{};
    ASSERT_EQ(link.port.ReadDeviceInfo(info.data()), kResultOk);
    // The data must match the Info region; if the stale answer had been taken, it would not.
    EXPECT_EQ(Bytes(info.begin(), info.end()),
              link.keyboard.ReadMemory(SimRegion::Info, 0, kDeviceInfoSize));
}

TEST(CommandPortOnSim, DeviceVanishingMidTransferEndsTheCommandBeforeItsTimeOut) {
    KeyboardPort link;
    // The receiver allows 5000 ms per packet, and the fault's delay on the third packet is longer
    // than that, so only the unplug can end the command early.
    ASSERT_TRUE(link.Connect(SimTransport::Receiver));  // 5000 ms a packet
    link.keyboard.SetFault(SimFault::Slow(10000, 3));
    const Bytes table = Pattern(512, 5);
    auto write =
        std::async(std::launch::async, [&] { return link.port.WriteKeyTable(table.data(), 0); });
    // The unplug waits until the third packet has reached the device, so it lands while that
    // packet's answer is awaited.
    ASSERT_TRUE(test::Eventually([&] { return link.keyboard.PacketCount() == 3; }));

    link.keyboard.Unplug(SimTransport::Receiver);
    // Three seconds is far below the packet timeout, so a ready future shows that the unplug, not
    // the timeout, ended the command.
    ASSERT_EQ(write.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(write.get(), kResultNotOpen);  // its answer can no longer be read
    EXPECT_EQ(link.keyboard.PacketCount(), 3u);
    EXPECT_FALSE(link.port.IsBusy());

    // The port's handle is dead: the next command fails on its write at once.
    EXPECT_EQ(link.port.BeginConfig(), kResultWriteFailed);
}

}  // namespace
}  // namespace omni
