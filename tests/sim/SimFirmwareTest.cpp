/*
 * Tests the simulated firmware's command set through control links. It covers chunked reads of
 * info blocks, settings, key and button tables, LED maps and colour pages, and writes that must
 * land in the product's memory and typed settings views. It also checks refused requests, the
 * answer header, the request log, macro and shooting images decoded by SimImage, streamed frames,
 * power status, the receiver link query and headset LED output reports. Request takes command,
 * length, offset and payload, and ReadChunked and WriteChunked split a transfer into packets of at
 * most the given chunk size, 56 bytes by default.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "sim/SimBackend.h"
#include "sim/SimImage.h"
#include "tests/sim/SimTestLink.h"

namespace omni {
namespace {

using test::Request;
using test::SimLink;

// One product and transport whose 34-byte info block is read in the given chunk size; bytes pins
// values at chosen offsets.
struct InfoCase {
    const char* name;
    SimProductKind product;
    SimTransport transport;
    size_t chunk;
    std::vector<std::pair<size_t, uint8_t>> bytes;  // offset, expected value
};

class InfoBlock : public testing::TestWithParam<InfoCase> {};

TEST_P(InfoBlock, IsReadInChunksFromItsMemory) {
    const InfoCase& c = GetParam();
    SimBackend sim;
    SimProduct& product = sim.Product(c.product);
    product.Plug(c.transport);
    SimLink link(sim, product.ControlPath(c.transport));
    // 34 bytes take one packet with 56-byte chunks and two with 24-byte chunks; either way the
    // result must equal the product's Info memory.
    const auto info = link.ReadChunked(0x03, 34, 0, c.chunk);
    ASSERT_EQ(info.size(), 34u);
    EXPECT_EQ(info, product.Memory(SimRegion::Info));
    // The pinned values are checked on top of the memory comparison, so a wrong memory image fails
    // even when the transfer is faithful.
    for (const auto& [offset, value] : c.bytes)
        EXPECT_EQ(info[offset], value) << "byte " << offset;
}

// Each case's name field becomes its test name through the naming lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    Products, InfoBlock,
    testing::Values(
        InfoCase{"KeyboardCable",
                 SimProductKind::Keyboard,
                 SimTransport::Cable,
                 56,
                 {{5, 126}, {18, 32}}},
        InfoCase{"KeyboardReceiver",
                 SimProductKind::Keyboard,
                 SimTransport::Receiver,
                 24,
                 {{5, 126}, {18, 32}}},
        InfoCase{"MouseCable",
                 SimProductKind::Mouse,
                 SimTransport::Cable,
                 56,
                 {{5, 11}, {6, 16}, {9, 0x25}, {10, 0x33}, {11, 100}, {12, 108}, {14, 200}}},
        InfoCase{"MouseReceiver", SimProductKind::Mouse, SimTransport::Receiver, 24, {{5, 11}}},
        InfoCase{"MousePad", SimProductKind::MousePad, SimTransport::Cable, 24, {}},
        InfoCase{"Headset", SimProductKind::Headset, SimTransport::Cable, 24, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// base is the offset the transfer starts at; writeBytes never exceeds readBytes, so the bytes past
// the written ones can be checked as unchanged.
struct RoundTripCase {
    const char* name;
    SimProductKind product;
    SimTransport transport;
    uint16_t base;
    size_t writeBytes;
    size_t readBytes;
    size_t chunk;
};

class SettingsRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(SettingsRoundTrip, WhatIsWrittenReadsBackAndTheRestStays) {
    const RoundTripCase& c = GetParam();
    SimBackend sim;
    SimProduct& product = sim.Product(c.product);
    product.Plug(c.transport);
    SimLink link(sim, product.ControlPath(c.transport));
    const auto before = link.ReadChunked(0x05, c.readBytes, c.base, c.chunk);
    ASSERT_EQ(before.size(), c.readBytes);

    std::vector<uint8_t> written(c.writeBytes);
    // iota fills 0x40, 0x41 and so on, so a byte landing at the wrong offset shows up in the
    // comparison.
    std::iota(written.begin(), written.end(), uint8_t{0x40});
    ASSERT_TRUE(link.WriteChunked(0x06, written, c.base, c.chunk));

    // expected is the earlier read with only its first writeBytes bytes replaced; for the mouse
    // block, 66 of 71 bytes are written and the last 5 must read as before.
    auto expected = before;
    std::copy(written.begin(), written.end(), expected.begin());
    EXPECT_EQ(link.ReadChunked(0x05, c.readBytes, c.base, c.chunk), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Products, SettingsRoundTrip,
    testing::Values(
        RoundTripCase{"KeyboardProfile0", SimProductKind::Keyboard, SimTransport::Cable, 0, 30, 30,
                      56},
        RoundTripCase{"KeyboardProfile2OnReceiver", SimProductKind::Keyboard,
                      SimTransport::Receiver, 58, 30, 30, 24},
        RoundTripCase{"MouseBlock", SimProductKind::Mouse, SimTransport::Cable, 0, 66, 71, 56},
        RoundTripCase{"MouseBlockOnReceiver", SimProductKind::Mouse, SimTransport::Receiver, 128,
                      66, 71, 24},
        RoundTripCase{"MousePadBlock", SimProductKind::MousePad, SimTransport::Cable, 0, 21, 30,
                      24},
        RoundTripCase{"HeadsetBlock", SimProductKind::Headset, SimTransport::Cable, 0, 21, 30, 24}),
    [](const auto& info) { return std::string(info.param.name); });

// What a user sets lands in the keyboard's parameter memory, where the typed
// view finds it.
TEST(SimKeyboard, ParametersWrittenShowInItsSettings) {
    SimBackend sim;
    SimKeyboard& keyboard = sim.Keyboard();
    keyboard.Plug(SimTransport::Cable);
    SimLink link(sim, keyboard.ControlPath(SimTransport::Cable));
    std::vector<uint8_t> record(30, 0);
    // Record offsets map to typed fields: 1 is the mode code, 2 brightness, 3 speed, 6 to 8 red,
    // green and blue, then 21 and 22 as marked.
    record[1] = 0xFE;  // host-rendered mode
    record[2] = 3;
    record[3] = 1;
    record[6] = 10;
    record[7] = 20;
    record[8] = 30;
    record[21] = 1;  // Windows-key lock
    record[22] = 2;  // polling rate
    ASSERT_TRUE(link.WriteChunked(0x06, record, 0));

    const SimKeyboardSettings s = keyboard.Settings(0);
    EXPECT_EQ(s.modeCode, 0xFE);
    EXPECT_EQ(s.brightness, 3);
    EXPECT_EQ(s.speed, 1);
    EXPECT_EQ(s.red, 10);
    EXPECT_EQ(s.green, 20);
    EXPECT_EQ(s.blue, 30);
    EXPECT_EQ(s.winLock, 1);
    EXPECT_EQ(s.pollingRate, 2);
    // Writing the parameters does not change the current profile.
    EXPECT_EQ(keyboard.CurrentProfile(), 0);
    // Profile 1's record starts right after profile 0's and is untouched.
    EXPECT_EQ(keyboard.Settings(1).green, 255);
}

TEST(SimMouse, SettingsBlockWrittenShowsItsStages) {
    SimBackend sim;
    SimMouse& mouse = sim.Mouse();
    mouse.Plug(SimTransport::Receiver);
    SimLink link(sim, mouse.ControlPath(SimTransport::Receiver));
    // Starts from the mouse's own block so only the four edited bytes differ; stage 4, left alone,
    // must keep its X of 55.
    auto block = mouse.SettingsBlock(0);
    block[12] = 4;       // active stage
    block[14 + 9] = 0;   // stage 1 off
    block[14 + 11] = 7;  // stage 1 X index, low byte
    block[64] = 9;
    // Sent through the receiver in 24-byte chunks, so the block arrives over several packets
    // before Settings decodes it.
    ASSERT_TRUE(link.WriteChunked(0x06, block, 0, 24));
    const SimMouseSettings s = mouse.Settings(0);
    EXPECT_EQ(s.activeStage, 4);
    EXPECT_EQ(s.stages[1].enabled, 0);
    EXPECT_EQ(s.stages[1].x, 7);
    EXPECT_EQ(s.stages[4].x, 55);
    EXPECT_EQ(s.correctionMinSq, 9);
}

TEST(SimKeyboard, ChunkedKeyTableReadsReturnTheFactoryCodesAndEveryKeyHasAnLed) {
    for (auto [transport, chunk] : {std::pair{SimTransport::Cable, size_t{56}},
                                    std::pair{SimTransport::Receiver, size_t{24}}}) {
        SimBackend sim;
        SimKeyboard& keyboard = sim.Keyboard();
        keyboard.Plug(transport);
        SimLink link(sim, keyboard.ControlPath(transport));
        // 126 keys of 3 bytes each make 378 bytes: seven packets over cable, sixteen over the
        // receiver.
        const auto table = link.ReadChunked(0x07, 3 * 126, 0, chunk);
        ASSERT_EQ(table.size(), 3u * 126);
        for (size_t k = 0; k < 126; ++k) {
            const auto& code = SimKeyboard::FactoryKeyCodes()[k];
            EXPECT_TRUE(std::equal(code.begin(), code.end(), table.begin() + 3 * k)) << k;
        }
        EXPECT_EQ(table[0], 0x20);
        EXPECT_EQ(table[2], 0x29);            // position 0
        EXPECT_EQ(table[3 * 110], 0xA0);      // the Fn key
        EXPECT_EQ(table[3 * 124 + 2], 0x05);  // last of the D0 A2 row

        // One LED byte per key; all 126 values must differ, so no two keys share an LED.
        const auto leds = link.ReadChunked(0x1B, 126, 0, chunk);
        ASSERT_EQ(leds.size(), 126u);
        EXPECT_EQ(std::set<uint8_t>(leds.begin(), leds.end()).size(), 126u);
        EXPECT_EQ(leds, keyboard.KeyLedMap());
    }
}

TEST(SimMouse, ButtonTableHoldsEachFactoryCodeOnce) {
    SimBackend sim;
    sim.Mouse().Plug(SimTransport::Cable);
    SimLink link(sim, sim.Mouse().ControlPath(SimTransport::Cable));
    // Default offset and chunk size; the mouse table holds 11 buttons of 3 bytes each.
    const auto table = link.ReadChunked(0x07, 33);
    ASSERT_EQ(table.size(), 33u);
    std::set<std::vector<uint8_t>> codes;
    for (size_t k = 0; k < 11; ++k)
        codes.insert({table.begin() + 3 * k, table.begin() + 3 * k + 3});
    EXPECT_EQ(codes.size(), 11u);
    EXPECT_TRUE(codes.count({0x14, 0x78, 0x02}));  // fire
    EXPECT_TRUE(codes.count({0xA0, 0x1B, 0x00}));  // game mode
}

TEST(SimKeyboard, KeyTableWriteChangesTheTable) {
    SimBackend sim;
    SimKeyboard& keyboard = sim.Keyboard();
    keyboard.Plug(SimTransport::Cable);
    SimLink link(sim, keyboard.ControlPath(SimTransport::Cable));
    // auto takes a copy, so the edit below reaches the keyboard only through the write.
    auto table = keyboard.KeyTable();
    table[3 * 5] = 0x70;  // key 5 plays macro slot 0
    table[3 * 5 + 1] = 0;
    table[3 * 5 + 2] = 0;
    ASSERT_TRUE(link.WriteChunked(0x09, table));
    EXPECT_EQ(keyboard.KeyTable(), table);
}

// Requests the firmware refuses: status 0xFF and nothing changes.
struct RefusedCase {
    const char* name;
    test::Packet packet;
};

// Byte 1 is the checksum's low byte, so flipping one bit there leaves the rest of the packet
// intact and only the checksum check can refuse it.
test::Packet BadChecksum() {
    auto p = Request(0x06, 1, 0, {0x33});
    p[1] ^= 1;
    return p;
}

class Refused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, IsAnsweredWithStatusFFAndChangesNothing) {
    SimBackend sim;
    SimKeyboard& keyboard = sim.Keyboard();
    keyboard.Plug(SimTransport::Cable);
    SimLink link(sim, keyboard.ControlPath(SimTransport::Cable));
    // Both regions are snapshotted so any partial write by a refused request would show up.
    const auto parameters = keyboard.Memory(SimRegion::Parameters);
    const auto keys = keyboard.Memory(SimRegion::KeyTable);
    const auto answer = link.Exchange(GetParam().packet);
    ASSERT_EQ(answer.size(), 64u);
    // A refused request still echoes its own command byte; only the status carries the refusal.
    EXPECT_EQ(answer[3], GetParam().packet[3]);
    EXPECT_EQ(answer[7], 0xFF);
    EXPECT_EQ(keyboard.Memory(SimRegion::Parameters), parameters);
    EXPECT_EQ(keyboard.Memory(SimRegion::KeyTable), keys);
}

// The cases cover a bad checksum, an unknown command, a mouse-only command on the keyboard, a
// payload over 56 bytes, a key table offset of 512, and a write and a read that run past the end
// of the parameter memory.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, Refused,
    testing::Values(RefusedCase{"BadChecksum", BadChecksum()},
                    RefusedCase{"UnknownCommand", Request(0x44, 4)},
                    RefusedCase{"ShootingOnAKeyboard", Request(0x17, 4, 0, {1, 2, 3, 4})},
                    RefusedCase{"PayloadOver56", Request(0x06, 57)},
                    RefusedCase{"KeyTableBank1", Request(0x09, 3, 512, {1, 2, 3})},
                    RefusedCase{"ParametersPastTheEnd", Request(0x06, 8, 508, {1})},
                    RefusedCase{"ReadPastTheEnd", Request(0x05, 8, 510)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimProduct, AnswerEchoesCommandLengthAndOffsetWithAValidChecksum) {
    SimBackend sim;
    sim.Keyboard().Plug(SimTransport::Cable);
    SimLink link(sim, sim.Keyboard().ControlPath(SimTransport::Cable));
    // Reads 4 bytes at offset 31, which is byte 2 of profile 1's record since that record starts
    // at 29.
    const auto answer = link.Exchange(Request(0x05, 4, 31));
    ASSERT_EQ(answer.size(), 64u);
    EXPECT_EQ(answer[0], 0x04);
    EXPECT_EQ(answer[3], 0x05);
    EXPECT_EQ(answer[4], 4);
    EXPECT_EQ(answer[5], 31);
    EXPECT_EQ(answer[6], 0);
    EXPECT_EQ(answer[7], 0x00);
    // The checksum sits little-endian in bytes 1 and 2 and must equal SimChecksum computed over
    // the answer.
    EXPECT_EQ(answer[1] | (answer[2] << 8), SimChecksum(answer.data()));
    // Profile 1's transfer starts at 29: bytes 2 to 5 are brightness, speed,
    // direction and multi-colour.
    EXPECT_EQ(std::vector<uint8_t>(answer.begin() + 8, answer.begin() + 12),
              std::vector<uint8_t>({4, 2, 0, 1}));
}

TEST(SimProduct, RequestsAreLoggedAsReceived) {
    SimBackend sim;
    SimMousePad& pad = sim.MousePad();
    pad.Plug(SimTransport::Cable);
    SimLink link(sim, pad.ControlPath(SimTransport::Cable));
    link.Exchange(Request(0x01));
    link.Exchange(Request(0x06, 3, 64, {7, 8, 9}));
    link.Exchange(Request(0x02));
    const auto log = pad.Requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].Command(), 0x06);
    EXPECT_EQ(log[1].Offset(), 64);
    EXPECT_EQ(log[1].Payload(), std::vector<uint8_t>({7, 8, 9}));
    EXPECT_TRUE(log[1].checksumOk);
    EXPECT_TRUE(log[1].answered);
    // Requests with a command filters the log to that command byte.
    EXPECT_EQ(pad.Requests(0x02).size(), 1u);
    pad.ClearRequests();
    EXPECT_TRUE(pad.Requests().empty());
    // ClearRequests empties the log, but PacketCount keeps counting all three packets received.
    EXPECT_EQ(pad.PacketCount(), 3u);
}

TEST(SimKeyboard, ColourPagesAreAddressedByPageTimes512) {
    SimBackend sim;
    SimKeyboard& keyboard = sim.Keyboard();
    keyboard.Plug(SimTransport::Receiver);
    SimLink link(sim, keyboard.ControlPath(SimTransport::Receiver));
    std::vector<uint8_t> page(3 * 126);
    std::iota(page.begin(), page.end(), uint8_t{1});
    // Page 3 starts at 3 * 512 = 1536; its 378 bytes go in 24-byte chunks.
    ASSERT_TRUE(link.WriteChunked(0x0B, page, 3 * 512, 24));
    EXPECT_TRUE(std::equal(page.begin(), page.end(), keyboard.ColourPage(3).begin()));
    // Page 2 was never written, so it is still zero.
    EXPECT_EQ(keyboard.ColourPage(2)[0], 0);
    EXPECT_EQ(link.ReadChunked(0x0A, page.size(), 3 * 512, 24), page);
}

// Builds an image with a 16-byte header: AA 55 at bytes 0 and 1, the total size little-endian at 2
// and 3, the block count at 4. A 2-byte offset per block follows from 16, then each block as a
// 4-byte head starting with its event count, plus 4 bytes per event. Two blocks of 2 and 1 events
// give 16 + 12 + 12 = 40 bytes, with offsets 20 and 32.
std::vector<uint8_t> MacroImage(const std::vector<std::vector<std::array<uint8_t, 4>>>& blocks) {
    size_t events = 0;
    for (const auto& b : blocks)
        events += b.size();
    // Each block costs 2 bytes of offset table and 4 of head, each event 4 more.
    const size_t total = 16 + 6 * blocks.size() + 4 * events;
    std::vector<uint8_t> image(total, 0);
    image[0] = 0xAA;
    image[1] = 0x55;
    image[2] = total & 0xFF;
    image[3] = total >> 8;
    image[4] = static_cast<uint8_t>(blocks.size());
    size_t at = 16 + 2 * blocks.size();
    for (size_t b = 0; b < blocks.size(); ++b) {
        image[16 + 2 * b] = at & 0xFF;
        image[17 + 2 * b] = at >> 8;
        image[at] = static_cast<uint8_t>(blocks[b].size());
        at += 4;
        for (const auto& e : blocks[b]) {
            std::copy(e.begin(), e.end(), image.begin() + at);
            at += 4;
        }
    }
    return image;
}

TEST(SimMouse, MacroAndShootingImagesLandInTheirMemory) {
    SimBackend sim;
    SimMouse& mouse = sim.Mouse();
    mouse.Plug(SimTransport::Receiver);
    SimLink link(sim, mouse.ControlPath(SimTransport::Receiver));
    const std::vector<std::vector<std::array<uint8_t, 4>>> macros = {
        {{10, 0, 0x81, 4}, {0, 0, 0x01, 4}}, {{5, 0, 0x82, 1}}};
    ASSERT_TRUE(link.WriteChunked(0x15, MacroImage(macros), 0, 24));
    // Four shooting blocks of one event each, sent in 56-byte chunks rather than the receiver's
    // usual 24.
    const std::vector<std::vector<std::array<uint8_t, 4>>> guns(4, {{10, 0, 0x81, 1}});
    ASSERT_TRUE(link.WriteChunked(0x17, MacroImage(guns), 0, 56));

    const auto macro = SimImage::Decode(mouse.MacroMemory());
    ASSERT_TRUE(macro.has_value());
    EXPECT_EQ(macro->totalSize, 16 + 12 + 12);
    EXPECT_EQ(macro->blocks, macros);
    const auto shoot = SimImage::Decode(mouse.ShootMemory());
    ASSERT_TRUE(shoot.has_value());
    EXPECT_EQ(shoot->blocks, guns);
}

TEST(SimMouse, MacroWriteBeyondItsCapacityIsRefused) {
    SimBackend sim;
    sim.Mouse().Plug(SimTransport::Cable);
    SimLink link(sim, sim.Mouse().ControlPath(SimTransport::Cable));
    // Capacity is 2048: a write ending exactly there is accepted, while one ending 4 bytes past it
    // is refused.
    const uint16_t capacity = 16 * 128;
    EXPECT_EQ(link.Exchange(Request(0x15, 8, capacity - 8, std::vector<uint8_t>(8, 1)))[7], 0x00);
    EXPECT_EQ(link.Exchange(Request(0x15, 8, capacity - 4, std::vector<uint8_t>(8, 1)))[7], 0xFF);
}

TEST(SimImage, RejectsAWrongMagicOrOffsetsOutside) {
    auto image = MacroImage({{{1, 0, 0x81, 4}}});
    EXPECT_TRUE(SimImage::Decode(image).has_value());
    auto badMagic = image;
    badMagic[1] = 0x54;
    EXPECT_FALSE(SimImage::Decode(badMagic).has_value());
    auto badOffset = image;
    // Block 0's offset becomes 0xF0 = 240, past the end of the 26-byte image.
    badOffset[16] = 0xF0;
    EXPECT_FALSE(SimImage::Decode(badOffset).has_value());
    // Four bytes are too short to hold the header at all.
    EXPECT_FALSE(SimImage::Decode(std::vector<uint8_t>(4, 0)).has_value());
}

TEST(SimProduct, StreamedFramesCountOnlyWhenEveryChunkArrived) {
    SimBackend sim;
    SimKeyboard& keyboard = sim.Keyboard();
    keyboard.Plug(SimTransport::Cable);
    SimLink link(sim, keyboard.ControlPath(SimTransport::Cable));
    std::vector<uint8_t> frame(3 * 126);
    std::iota(frame.begin(), frame.end(), uint8_t{0});
    // 378 bytes in 56-byte chunks arrive as seven chunks, and the frame counts once all of them
    // are in.
    ASSERT_TRUE(link.WriteChunked(0x12, frame));
    EXPECT_EQ(keyboard.FrameCount(), 1u);
    EXPECT_EQ(keyboard.LastFrame(), frame);
    EXPECT_EQ(keyboard.StreamChunkCount(), 7u);

    // The host dropped the second chunk of the next frame.
    std::vector<uint8_t> next(frame.size(), 0x11);
    // Sends the chunks at 0, 112, 168, 224, 280 and 336 but skips 56: six more chunks make 13,
    // while the frame count and last frame stay as before.
    for (size_t at = 0; at < next.size(); at += 56) {
        if (at == 56) continue;
        const size_t n = std::min<size_t>(56, next.size() - at);
        link.Exchange(Request(0x12, static_cast<uint8_t>(n), static_cast<uint16_t>(at),
                              std::vector<uint8_t>(n, 0x11)));
    }
    EXPECT_EQ(keyboard.FrameCount(), 1u);
    EXPECT_EQ(keyboard.LastFrame(), frame);
    EXPECT_EQ(keyboard.StreamChunkCount(), 13u);

    // A mouse frame is its 15 LEDs, one chunk.
    sim.Mouse().Plug(SimTransport::Cable);
    SimLink mouse(sim, sim.Mouse().ControlPath(SimTransport::Cable));
    // 45 bytes fit in one chunk, so a single write completes a mouse frame.
    ASSERT_TRUE(mouse.WriteChunked(0x12, std::vector<uint8_t>(45, 9)));
    EXPECT_EQ(sim.Mouse().LastFrame(), std::vector<uint8_t>(45, 9));
}

TEST(SimProduct, PowerStatusCarriesBatteryChargingAndTheTransport) {
    SimBackend sim;
    SimMouse& mouse = sim.Mouse();
    mouse.Plug(SimTransport::Cable);
    mouse.Plug(SimTransport::Receiver);
    mouse.SetBattery(37);
    mouse.SetCharging(SimCharging::Charging);
    SimLink cable(sim, mouse.ControlPath(SimTransport::Cable));
    SimLink receiver(sim, mouse.ControlPath(SimTransport::Receiver));
    // In the 6 bytes, byte 0 is the battery level and byte 1 the charging state, and byte 3 tells
    // the transport: 0 over cable, 1 over the receiver.
    const auto viaCable = cable.ReadChunked(0x1A, 6);
    const auto viaReceiver = receiver.ReadChunked(0x1A, 6);
    ASSERT_EQ(viaCable.size(), 6u);
    ASSERT_EQ(viaReceiver.size(), 6u);
    EXPECT_EQ(viaCable[0], 37);
    EXPECT_EQ(viaCable[1], 1);
    EXPECT_EQ(viaCable[3], 0);
    EXPECT_EQ(viaReceiver[3], 1);
}

TEST(SimProduct, QueryReceiverLinkAnswersFFWhileTheDeviceIsReachable) {
    SimBackend sim;
    sim.Keyboard().Plug(SimTransport::Receiver);
    SimLink link(sim, sim.Keyboard().ControlPath(SimTransport::Receiver));
    // With the keyboard reachable, the query answers status 0x00 and 0xFF at byte 8.
    const auto answer = link.Exchange(Request(0xAA));
    ASSERT_EQ(answer.size(), 64u);
    EXPECT_EQ(answer[3], 0xAA);
    EXPECT_EQ(answer[7], 0x00);
    EXPECT_EQ(answer[8], 0xFF);
}

// Builds a 17-byte LED output report: 0xFF at byte 0, the bank at 1, the group at 2, byte 3 zero,
// then the values from byte 4.
std::vector<uint8_t> LedReport(uint8_t bank, uint8_t group, std::vector<uint8_t> values) {
    std::vector<uint8_t> report(17, 0);
    report[0] = 0xFF;
    report[1] = bank;
    report[2] = group;
    std::copy(values.begin(), values.end(), report.begin() + 4);
    return report;
}

TEST(SimHeadset, KeepsTheLastLedReportOfEachBankAndGroup) {
    SimBackend sim;
    SimHeadset& headset = sim.Headset();
    headset.Plug(SimTransport::Cable);
    auto device = sim.Open(headset.ControlPath(SimTransport::Cable), {});
    ASSERT_NE(device, nullptr);
    const auto greenHigh = LedReport(0x44, 0xAE, {1, 2, 3, 4, 5, 6});
    // LED reports go through SetOutputReport rather than the command protocol.
    EXPECT_TRUE(device->SetOutputReport(greenHigh.data(), greenHigh.size()));
    const auto redLow = LedReport(0x44, 0xAA, {9, 9, 9, 9, 9, 9, 7});
    EXPECT_TRUE(device->SetOutputReport(redLow.data(), redLow.size()));
    const auto wrongBank = LedReport(0x33, 0xAA, {1});
    // A report for bank 0x33 is refused and not stored, so only two reports are kept.
    EXPECT_FALSE(device->SetOutputReport(wrongBank.data(), wrongBank.size()));

    const auto kept = headset.LedReport(0x44, 0xAE);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(std::equal(kept->begin(), kept->end(), greenHigh.begin()));
    EXPECT_FALSE(headset.LedReport(0x22, 0xAE).has_value());
    EXPECT_EQ(headset.LedReportCount(), 2u);
    // Red is at index 0 and green at 1; group 0xAE carried green for LEDs 7 to 12, values 1 to 6,
    // and group 0xAA carried red for LEDs 0 to 6, so LED 6's red is the seventh value, 7.
    const auto colours = headset.LedColours(0x44);
    EXPECT_EQ(colours[6][0], 7);   // red of LED 6
    EXPECT_EQ(colours[7][1], 1);   // green of LED 7
    EXPECT_EQ(colours[12][1], 6);  // green of LED 12
    EXPECT_EQ(colours[12][0], 0);  // red of LEDs 7-12 never sent
    // The LED reports are not command packets.
    EXPECT_EQ(headset.PacketCount(), 0u);
}

}  // namespace
}  // namespace omni
