/*
 * Tests fault injection on the mouse: the receiver link going down, dropped answers, error
 * statuses on chosen packets, wrong command echoes, delayed answers and short answers. The
 * SimFaults fixture plugs the mouse on both transports and opens one control link on each. Most
 * checks write profile 0's brightness with command 0x06 and then read the mouse's typed settings
 * to see whether the request was applied. Brightness starts at 4 in every test, so a 4 afterwards
 * means nothing was applied. Faults persist until cleared by kind or all together.
 */
#include <gtest/gtest.h>

#include "sim/SimBackend.h"
#include "tests/sim/SimTestLink.h"

namespace omni {
namespace {

using test::Request;
using test::SimLink;

// Returns the backend so the cable link's initializer can plug both transports first; members
// initialise in declaration order, so sim and mouse already exist and receiver opens after the
// plug.
SimBackend& PlugMouse(SimBackend& sim) {
    sim.Mouse().Plug(SimTransport::Cable);
    sim.Mouse().Plug(SimTransport::Receiver);
    return sim;
}

// A mouse on cable and receiver with one link on each.
class SimFaults : public testing::Test {
protected:
    // Writes one byte at offset 2 of profile 0's settings, which Brightness reads back, and
    // returns the whole answer; byte 3 of the answer is the echoed command and byte 7 the status.
    std::vector<uint8_t> WriteBrightness(SimLink& link, uint8_t value) {
        return link.Exchange(Request(0x06, 1, 2, {value}));
    }
    uint8_t Brightness() const { return mouse.Settings(0).brightness; }

    SimBackend sim;
    SimMouse& mouse = sim.Mouse();
    SimLink cable{PlugMouse(sim), mouse.ControlPath(SimTransport::Cable)};
    SimLink receiver{sim, mouse.ControlPath(SimTransport::Receiver)};
};

TEST_F(SimFaults, ReceiverWithTheLinkDownAnswersAAToEveryCommandAndAppliesNothing) {
    // With the link down, the receiver still answers every command, but with 0xAA in the command
    // byte whatever was sent.
    mouse.SetLinkUp(false);
    for (const auto& packet : {Request(0x01), Request(0x03, 24), Request(0x06, 1, 2, {1}),
                               Request(0x1A, 6), Request(0xAA)}) {
        const auto answer = receiver.Exchange(packet);
        ASSERT_EQ(answer.size(), 64u);
        EXPECT_EQ(answer[3], 0xAA) << "command " << int(packet[3]);
        // Byte 8 carries the link query result; 0xFF means up, as checked after SetLinkUp(true).
        EXPECT_NE(answer[8], 0xFF);  // so the link query says "down"
    }
    EXPECT_EQ(Brightness(), 4);
    // The cable does not go through the receiver.
    EXPECT_EQ(WriteBrightness(cable, 2)[3], 0x06);
    EXPECT_EQ(Brightness(), 2);

    mouse.SetLinkUp(true);
    EXPECT_EQ(receiver.Exchange(Request(0xAA))[8], 0xFF);
    // Status 0x00 means the write was accepted, and the brightness below confirms it.
    EXPECT_EQ(WriteBrightness(receiver, 1)[7], 0x00);
    EXPECT_EQ(Brightness(), 1);
}

TEST_F(SimFaults, NoAnswerLeavesTheReadToTimeOutAndTheRequestUnapplied) {
    // NoAnswer drops answers until cleared; the request is still logged, marked unanswered, and
    // its write is not applied.
    mouse.SetFault(SimFault::NoAnswer());
    ASSERT_TRUE(cable.Send(Request(0x06, 1, 2, {1})));
    EXPECT_TRUE(cable.Receive(30).empty());
    EXPECT_EQ(Brightness(), 4);
    const auto log = mouse.Requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].answered);

    // Clearing by kind removes only the NoAnswer fault.
    mouse.ClearFault(SimFaultKind::NoAnswer);
    EXPECT_EQ(WriteBrightness(cable, 1).size(), 64u);
    EXPECT_EQ(Brightness(), 1);
}

TEST_F(SimFaults, ErrorStatusOnTheNthPacketHitsThatPacketOnly) {
    // Status(0xFE, 3) hits only the third packet the mouse receives: it answers 0xFE and skips the
    // write, so brightness goes 1, 2, stays 2, then 4.
    mouse.SetFault(SimFault::Status(0xFE, 3));
    std::vector<uint8_t> statuses, applied;
    for (uint8_t i = 1; i <= 4; ++i) {
        statuses.push_back(WriteBrightness(receiver, i)[7]);
        applied.push_back(Brightness());
    }
    EXPECT_EQ(statuses, std::vector<uint8_t>({0x00, 0x00, 0xFE, 0x00}));
    EXPECT_EQ(applied, std::vector<uint8_t>({1, 2, 2, 4}));
}

TEST_F(SimFaults, ErrorStatusOnEveryPacketRefusesThemAll) {
    // Without a packet number the status applies to every packet on either transport, until
    // ClearFaults removes all faults.
    mouse.SetFault(SimFault::Status(0xFF));
    EXPECT_EQ(WriteBrightness(cable, 1)[7], 0xFF);
    EXPECT_EQ(WriteBrightness(receiver, 2)[7], 0xFF);
    EXPECT_EQ(Brightness(), 4);
    mouse.ClearFaults();
    EXPECT_EQ(WriteBrightness(cable, 1)[7], 0x00);
}

TEST_F(SimFaults, WrongEchoAnswersAnotherCommandByte) {
    // Without arguments every answer echoes a different byte, 0x85 for 0x05 here; WrongEcho(0x03,
    // 2) alters only the second packet counted from when it was set, so the first echo is correct
    // again.
    mouse.SetFault(SimFault::WrongEcho());
    EXPECT_EQ(cable.Exchange(Request(0x05, 1))[3], 0x85);
    mouse.SetFault(SimFault::WrongEcho(0x03, 2));
    EXPECT_EQ(cable.Exchange(Request(0x05, 1))[3], 0x05);
    EXPECT_EQ(cable.Exchange(Request(0x05, 1))[3], 0x03);
}

TEST_F(SimFaults, SlowAnswerArrivesLateAndHoldsBackTheNextOne) {
    // Slow(150, 1) holds the first answer for 150 ms; answers leave in order, so the immediate
    // 0x1A answer queues behind it.
    mouse.SetFault(SimFault::Slow(150, 1));
    ASSERT_TRUE(cable.Send(Request(0x05, 1, 0)));
    EXPECT_TRUE(cable.Receive(10).empty());
    ASSERT_TRUE(cable.Send(Request(0x1A, 6)));  // answered at once, but after the slow one
    const auto first = cable.Receive(2000);
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(first[3], 0x05);
    EXPECT_EQ(cable.Receive(2000)[3], 0x1A);
}

TEST_F(SimFaults, ShortAnswerDeliversFewerBytes) {
    // Short(8) cuts the answer to its first 8 bytes: the header up to the status byte survives,
    // but none of the payload does.
    mouse.SetFault(SimFault::Short(8));
    const auto answer = cable.Exchange(Request(0x03, 8));
    ASSERT_EQ(answer.size(), 8u);
    EXPECT_EQ(answer[3], 0x03);
    EXPECT_EQ(answer[7], 0x00);
}

}  // namespace
}  // namespace omni
