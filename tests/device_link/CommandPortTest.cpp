/*
 * Tests CommandPort over a fake HID backend with a cable and a receiver interface. Both interfaces
 * answer from one in-test Firmware, which echoes each request's header, reads or writes its memory
 * and can have its answers rewritten by a script. A table of commands drives the checks on packet
 * layout, checksums and which lock is held. The other tests cover chunking per transport, refused
 * arguments, mapping of answer status, matching answers to requests, devices that vanish or stay
 * silent, switching transports, the receiver link query, debug dumps, the light stream giving way,
 * and the pause before EndConfig.
 */
#include "device_link/CommandPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <numeric>

#include "tests/device_link/FakeHid.h"
#include "tests/device_link/TestDescriptors.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using namespace std::chrono_literals;
using test::FakeInterface;
using test::Report;

// The device side of the protocol: write commands fill its memory, read
// commands answer from it, every answer echoes the command with status 0.
struct Firmware {
    // SetUp fills this memory with 0, 1, 2 and so on, wrapping at 256, so every read has known
    // content.
    std::vector<uint8_t> memory = std::vector<uint8_t>(4096);
    // Decides byte 8 of the answer to the 0xAA link query.
    bool linkUp = true;
    // Rewrites the answers to one request; it gets the normal answer.
    std::function<std::vector<Report>(const Report& request, Report answer)> script;

    // Bytes 3 to 6 of the answer echo the code, the length and the two offset bytes. The status at
    // byte 7 stays 0, and data starts at byte 8. Codes not listed, such as 0x01, get the bare
    // echo.
    std::vector<Report> Answer(const Report& request) {
        Report answer(64, 0);
        answer[0] = 0x04;
        std::copy(request.begin() + 3, request.begin() + 7, answer.begin() + 3);
        const uint8_t code = request[3];
        const size_t length = request[4];
        // The offset is little-endian, and << binds tighter than |. Request bytes 0x38 and 0x01
        // give 0x138.
        const size_t offset = request[5] | request[6] << 8;
        switch (code) {
            case 0x03:
            case 0x05:
            case 0x07:
            case 0x0A:
            case 0x1A:
            case 0x1B:
                std::copy_n(memory.begin() + offset, length, answer.begin() + 8);
                break;
            case 0x06:
            case 0x09:
            case 0x0B:
            case 0x12:
            case 0x15:
            case 0x17:
                std::copy_n(request.begin() + 8, length, memory.begin() + offset);
                break;
            case 0xAA:
                answer[8] = linkUp ? 0xFF : 0x00;
                break;
        }
        // The script runs after memory has been updated. It may return no answer, which models
        // silence, or several answers.
        if (script) return script(request, answer);
        return {answer};
    }
};

// The port lock a command must hold during its exchange, besides the channel lock.
enum class Lock { Command, Stream, None };

// The checksum sits in bytes 1 and 2, low byte first.
uint16_t Checksum(const Report& packet) {
    return packet[1] | packet[2] << 8;
}

// Sums bytes 3 to 63 in an int and keeps the low 16 bits. A request with no data and code 0x1C
// sums to 0x1C.
uint16_t SumOfBytes3To63(const Report& packet) {
    return static_cast<uint16_t>(std::accumulate(packet.begin() + 3, packet.end(), 0));
}

}  // namespace

// The port's locks, as only a test may see them.
class CommandPortProbe {
public:
    static std::mutex& Command(CommandPort& p) { return p.commandLock_; }
    static std::mutex& Stream(CommandPort& p) { return p.streamLock_; }
    // The channel lock of the cable transport, which guards each single exchange.
    static std::mutex& Exchange(CommandPort& p) { return p.ChannelLock(Transport::Cable); }
};

namespace {

// The probe runs on a new thread because calling try_lock on a std::mutex the caller already owns
// is undefined. A failed try_lock there means some other thread, here the one running the command,
// holds the mutex.
bool HeldByAnotherThread(std::mutex& mutex) {
    return std::async(std::launch::async,
                      [&] {
                          if (!mutex.try_lock()) return true;
                          mutex.unlock();
                          return false;
                      })
        .get();
}

struct CommandPortTest : testing::Test {
    test::FakeBackend backend;
    ManualClock clock;
    Firmware firmware;
    // Both interfaces share the same ids and descriptor and differ only by path. They are declared
    // after backend, so they are built before port.
    FakeInterface& cable = backend.Add(test::ProductPath("kb", 0x505E, 4), 0x320F, 0x505E,
                                       test::ControlCollectionDescriptor());
    FakeInterface& receiver = backend.Add(test::ProductPath("dongle", 0x505E, 4), 0x320F, 0x505E,
                                          test::ControlCollectionDescriptor());
    std::unique_ptr<CommandPort> port = std::make_unique<CommandPort>(backend, clock);

    void SetUp() override {
        for (FakeInterface* side : {&cable, &receiver}) {
            // Both sides answer from one firmware, so memory is shared whichever transport carries
            // the command.
            side->SetResponder([this](const Report& request) { return firmware.Answer(request); });
        }
        std::iota(firmware.memory.begin(), firmware.memory.end(), 0);
    }

    // Opens the channel of a transport as the device manager does; mode 0
    // leaves the transport unset.
    void Connect(int mode) {
        // Mode 2 opens the receiver. Every other mode opens the cable. SetOpen is needed as well,
        // because an open channel alone fails with kResultNotOpen.
        HidChannel& channel = mode == 2 ? port->ReceiverChannel() : port->CableChannel();
        FakeInterface& side = mode == 2 ? receiver : cable;
        ASSERT_TRUE(channel.Open(side.Path(), true, true, true, false));
        port->SetOpen(true);
        if (mode != 0) port->SetTransport(mode == 2 ? Transport::Receiver : Transport::Cable);
    }
};

// One row per command: how to call it and the packets it must send on the
// cable (offset, length), with the lock it holds.
struct CommandCase {
    const char* name;
    uint8_t code;
    // Receives a 200-byte buffer in the table test, which is big enough for every row.
    std::function<int(CommandPort&, uint8_t* buffer)> run;
    // The (offset, length) of each packet, in the order they are sent.
    std::vector<std::pair<uint16_t, uint8_t>> packets;
    Lock lock;
    // When true, the packets carry no data, and the buffer must receive the firmware's memory.
    bool reads;
};

// Chunks are 56 bytes on the cable. ReadParameters with 70 bytes at 0x100 gives 56 at 0x100 and
// then 14 at 0x100+56 = 0x138. The colour page rows start at 2×512 = 1024.
std::vector<CommandCase> CommandTable() {
    // Table size 120 keeps the key commands short: 120 bytes, LED map 40.
    return {
        {"BeginConfig",
         0x01,
         [](CommandPort& p, uint8_t*) { return p.BeginConfig(); },
         {{0, 0}},
         Lock::Command,
         false},
        {"EndConfig",
         0x02,
         [](CommandPort& p, uint8_t*) { return p.EndConfig(); },
         {{0, 0}},
         Lock::Command,
         false},
        {"ReadDeviceInfo",
         0x03,
         [](CommandPort& p, uint8_t* b) { return p.ReadDeviceInfo(b); },
         {{0, 34}},
         Lock::Command,
         true},
        {"ReadParameters",
         0x05,
         [](CommandPort& p, uint8_t* b) { return p.ReadParameters(b, 70, 0x100); },
         {{0x100, 56}, {0x138, 14}},
         Lock::Command,
         true},
        {"WriteParameters",
         0x06,
         [](CommandPort& p, uint8_t* b) { return p.WriteParameters(b, 30, 0x20); },
         {{0x20, 30}},
         Lock::Command,
         false},
        {"ReadKeyTable",
         0x07,
         [](CommandPort& p, uint8_t* b) { return p.ReadKeyTable(b); },
         {{0, 56}, {56, 56}, {112, 8}},
         Lock::Command,
         true},
        {"WriteKeyTable",
         0x09,
         [](CommandPort& p, uint8_t* b) { return p.WriteKeyTable(b, 0); },
         {{0, 56}, {56, 56}, {112, 8}},
         Lock::Command,
         false},
        {"ReadColourPage",
         0x0A,
         [](CommandPort& p, uint8_t* b) { return p.ReadColourPage(b, 60, 2, 512); },
         {{1024, 56}, {1080, 4}},
         Lock::Stream,
         true},
        {"WriteColourPage",
         0x0B,
         [](CommandPort& p, uint8_t* b) { return p.WriteColourPage(b, 60, 2, 512); },
         {{1024, 56}, {1080, 4}},
         Lock::Stream,
         false},
        {"StreamLightFrame",
         0x12,
         [](CommandPort& p, uint8_t* b) { return p.StreamLightFrame(b, 60); },
         {{0, 56}, {56, 4}},
         Lock::Stream,
         false},
        {"WriteMacroData",
         0x15,
         [](CommandPort& p, uint8_t* b) { return p.WriteMacroData(b, 60); },
         {{0, 56}, {56, 4}},
         Lock::Command,
         false},
        {"WriteShootData",
         0x17,
         [](CommandPort& p, uint8_t* b) { return p.WriteShootData(b, 60); },
         {{0, 56}, {56, 4}},
         Lock::None,
         false},
        {"ReadStatus",
         0x1A,
         [](CommandPort& p, uint8_t* b) { return p.ReadStatus(b, 6, 0x10); },
         {{0x10, 6}},
         Lock::Command,
         true},
        {"ReadKeyLedMap",
         0x1B,
         [](CommandPort& p, uint8_t* b) { return p.ReadKeyLedMap(b); },
         {{0, 40}},
         Lock::Command,
         true},
        {"ResumeLighting",
         0x1C,
         [](CommandPort& p, uint8_t*) { return p.ResumeLighting(); },
         {{0, 0}},
         Lock::Command,
         false},
    };
}

// Every packet must have the fixed header, a correct checksum, the right data or zeros, and the
// expected effect on memory. The locks are sampled at the moment the packet is written.
TEST_F(CommandPortTest, EveryCommandSendsItsPacketsUnderItsLock) {
    Connect(1);
    ASSERT_TRUE(port->SetTableSize(120));
    struct Held {
        bool command, stream, exchange;
    };
    std::vector<Held> held;
    // The hook runs on the thread that writes the packet, in the middle of the exchange.
    cable.SetWriteHook([&](const Report&) {
        held.push_back({HeldByAnotherThread(CommandPortProbe::Command(*port)),
                        HeldByAnotherThread(CommandPortProbe::Stream(*port)),
                        HeldByAnotherThread(CommandPortProbe::Exchange(*port))});
    });
    for (const CommandCase& c : CommandTable()) {
        SCOPED_TRACE(c.name);
        cable.ClearWritten();
        held.clear();
        std::vector<uint8_t> buffer(200);
        // The bytes count up from 0xA0, wrapping at 256, so data sent from the wrong position
        // shows up.
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = static_cast<uint8_t>(0xA0 + i);
        const std::vector<uint8_t> data = buffer;

        ASSERT_EQ(c.run(*port, buffer.data()), kResultOk);
        const std::vector<Report> sent = cable.Written();
        ASSERT_EQ(sent.size(), c.packets.size());
        size_t position = 0;
        for (size_t k = 0; k < sent.size(); ++k) {
            const Report& packet = sent[k];
            const auto [offset, length] = c.packets[k];
            ASSERT_EQ(packet.size(), 64u);
            EXPECT_EQ(packet[0], 0x04);
            EXPECT_EQ(packet[3], c.code);
            EXPECT_EQ(packet[4], length);
            EXPECT_EQ(packet[5] | packet[6] << 8, offset);
            EXPECT_EQ(packet[7], 0);
            EXPECT_EQ(Checksum(packet), SumOfBytes3To63(packet));
            const bool carriesData = !c.reads && length > 0;
            for (size_t i = 8; i < 64; ++i) {
                // position is the amount of data earlier packets of this command have already
                // used. For ReadParameters the second packet starts at position 56.
                const uint8_t expected = carriesData && i - 8 < length ? data[position + i - 8] : 0;
                ASSERT_EQ(packet[i], expected) << "packet " << k << " byte " << i;
            }
            if (c.reads) {
                for (size_t i = 0; i < length; ++i) {
                    ASSERT_EQ(buffer[position + i], firmware.memory[offset + i]);
                }
            } else if (length > 0) {
                ASSERT_TRUE(std::equal(data.begin() + position, data.begin() + position + length,
                                       firmware.memory.begin() + offset));
            }
            position += length;

            // The channel lock is held for every packet. WriteShootData holds neither port lock.
            EXPECT_TRUE(held[k].exchange);
            EXPECT_EQ(held[k].command, c.lock == Lock::Command);
            EXPECT_EQ(held[k].stream, c.lock == Lock::Stream);
        }
    }
}

TEST_F(CommandPortTest, ClosedPortFailsEveryCommandWithoutTraffic) {
    ASSERT_TRUE(port->CableChannel().Open(cable.Path(), true, true, true, false));
    // The transport is set while the port's open flag stays off.
    port->SetTransport(Transport::Cable);  // channel open, but the port's open flag is not set
    for (const CommandCase& c : CommandTable()) {
        // 600 bytes covers the 512-byte default key table.
        uint8_t buffer[600] = {};
        EXPECT_EQ(c.run(*port, buffer), kResultNotOpen) << c.name;
    }
    EXPECT_TRUE(cable.Written().empty());
    // A refused command leaves the port not busy.
    EXPECT_FALSE(port->IsBusy());
}

// With no data, the only nonzero byte in 3 to 63 is the code, so the checksum equals the code.
TEST_F(CommandPortTest, EmptyRequestChecksumEqualsTheCommandCode) {
    Connect(1);
    port->BeginConfig();
    port->EndConfig();
    port->ResumeLighting();
    const std::vector<Report> sent = cable.Written();
    ASSERT_EQ(sent.size(), 3u);
    for (const Report& packet : sent) {
        EXPECT_EQ(Checksum(packet), packet[3]);
        EXPECT_TRUE(
            std::all_of(packet.begin() + 4, packet.end(), [](uint8_t b) { return b == 0; }));
    }
}

// The default table is 512 bytes. On the cable that is nine chunks of 56 (504 bytes) plus 8, which
// makes 10 packets. On the receiver it is 21 chunks of 24 (504 bytes) plus 8, which makes 22. With
// no transport set, the cable is used, but with 24-byte chunks.
TEST_F(CommandPortTest, KeyTableIsCutIntoTheChunksOfTheTransport) {
    const struct {
        const char* name;
        int mode;  // 0: never set
        bool onReceiver;
        size_t chunk, packets;
    } cases[] = {
        {"cable", 1, false, 56, 10},
        {"receiver", 2, true, 24, 22},
        {"transport never set", 0, false, 24, 22},
    };
    std::vector<uint8_t> table(512);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t>(i * 7 + 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new port for each case, so the previous case's transport does not carry over.
        port = std::make_unique<CommandPort>(backend, clock);
        Connect(c.mode);
        FakeInterface& side = c.onReceiver ? receiver : cable;
        side.ClearWritten();
        ASSERT_EQ(port->WriteKeyTable(table.data(), 0), kResultOk);
        const std::vector<Report> sent = side.Written();
        ASSERT_EQ(sent.size(), c.packets);
        for (size_t k = 0; k < sent.size(); ++k) {
            EXPECT_EQ(sent[k][5] | sent[k][6] << 8, k * c.chunk);
            EXPECT_EQ(sent[k][4], k + 1 < sent.size() ? c.chunk : 8u);
        }
        EXPECT_TRUE(std::equal(table.begin(), table.end(), firmware.memory.begin()));

        std::vector<uint8_t> readBack(512);
        ASSERT_EQ(port->ReadKeyTable(readBack.data()), kResultOk);
        EXPECT_EQ(readBack, table);
        // Zeroing memory means the next case's comparison can only pass if its own writes landed.
        std::fill(firmware.memory.begin(), firmware.memory.end(), 0);
    }
}

// Shoot data keeps 56-byte chunks even on the receiver: 120 bytes go as 56, 56 and 8, and the
// second packet starts at offset 56.
TEST_F(CommandPortTest, ShootDataGoesInFiftySixByteChunksThroughTheReceiverToo) {
    Connect(2);
    std::vector<uint8_t> script(120, 0x5A);
    ASSERT_EQ(port->WriteShootData(script.data(), script.size()), kResultOk);
    const std::vector<Report> sent = receiver.Written();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0][4], 56);
    EXPECT_EQ(sent[1][5], 56);
    EXPECT_EQ(sent[2][4], 8);
    EXPECT_TRUE(cable.Written().empty());
}

TEST_F(CommandPortTest, RefusedArgumentsSendNothing) {
    Connect(1);
    uint8_t table[512] = {};
    EXPECT_EQ(port->WriteKeyTable(table, 1), kResultRefused);
    uint8_t status[64] = {};
    // A single answer has 56 data bytes, so reading 57 is refused.
    EXPECT_EQ(port->ReadStatus(status, 57, 0), kResultRefused);  // more than one answer holds
    EXPECT_TRUE(cable.Written().empty());

    // 513 is refused, the size stays at its default of 512, and 512 itself is accepted.
    EXPECT_FALSE(port->SetTableSize(513));
    EXPECT_EQ(port->TableSize(), 512);
    EXPECT_TRUE(port->SetTableSize(512));
}

// Only the statuses 0xFE and 0xFF fail a command. Every other status counts as success.
TEST_F(CommandPortTest, AnswerStatusMapsToTheResult) {
    Connect(1);
    const struct {
        uint8_t status;
        int result;
    } cases[] = {{0x00, kResultOk}, {0x01, kResultOk},       {0x80, kResultOk},
                 {0xFD, kResultOk}, {0xFE, kResultStatusFE}, {0xFF, kResultStatusFF}};
    for (const auto& c : cases) {
        firmware.script = [&](const Report&, Report answer) {
            answer[7] = c.status;
            return std::vector<Report>{answer};
        };
        EXPECT_EQ(port->BeginConfig(), c.result) << int(c.status);
    }
}

TEST_F(CommandPortTest, FailedChunkStopsTheTransferAndIsNotCopied) {
    Connect(1);
    int packet = 0;
    firmware.script = [&](const Report&, Report answer) {
        // The failure comes on the third packet.
        if (++packet == 3) answer[7] = 0xFE;
        return std::vector<Report>{answer};
    };
    uint8_t table[512] = {};
    EXPECT_EQ(port->WriteKeyTable(table, 0), kResultStatusFE);
    EXPECT_EQ(cable.Written().size(), 3u);  // chunks 4 onwards never sent

    packet = 0;
    firmware.script = [&](const Report&, Report answer) {
        if (++packet == 2) answer[7] = 0xFF;
        return std::vector<Report>{answer};
    };
    std::vector<uint8_t> out(70, 0xEE);
    // The second answer fails, so only the first chunk's 56 bytes are copied into out.
    EXPECT_EQ(port->ReadParameters(out.data(), out.size(), 0), kResultStatusFF);
    // out[55] must be 55, the value SetUp stored at memory[55].
    EXPECT_EQ(out[55], firmware.memory[55]);
    EXPECT_EQ(out[56], 0xEE);
}

// An answer that does not echo the command code leads to one more read, and the second answer is
// taken whatever it echoes. On the receiver, an echo of 0xAA means there is no link to the device.
// Answers under another report ID, or too short to hold the echo, still complete the command.
TEST_F(CommandPortTest, AnswerReadingRules) {
    const auto answerWith = [](uint8_t code, uint8_t status) {
        Report answer(64, 0);
        answer[0] = 0x04;
        answer[3] = code;
        answer[7] = status;
        return answer;
    };
    const struct {
        const char* name;
        int mode;
        std::vector<Report> answers;  // to the one request
        int result;
        int reads;
    } cases[] = {
        {"stale answer first, then the echo",
         1,
         {answerWith(0x07, 0), answerWith(0x01, 0)},
         kResultOk,
         2},
        {"wrong echo twice: the second answer's status decides",
         1,
         {answerWith(0x07, 0), answerWith(0x09, 0xFF)},
         kResultStatusFF,
         2},
        {"wrong echo twice with a good status",
         1,
         {answerWith(0x07, 0), answerWith(0x09, 0)},
         kResultOk,
         2},
        {"receiver cannot reach the device", 2, {answerWith(0xAA, 0)}, kResultReceiverNoLink, 1},
        {"0xAA on the cable is just a wrong echo",
         1,
         {answerWith(0xAA, 0), answerWith(0x01, 0)},
         kResultOk,
         2},
        {"answer under another report ID", 1, {{0x07, 0, 0, 0x01, 0, 0, 0, 0}}, kResultOk, 1},
        {"short answer with the echo", 1, {{0x04, 0, 0, 0x01}}, kResultOk, 1},
        {"answers too short to echo", 1, {{0x04, 0}, {0x04}}, kResultOk, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port = std::make_unique<CommandPort>(backend, clock);
        Connect(c.mode);
        FakeInterface& side = c.mode == 2 ? receiver : cable;
        // All of a case's answers are queued at once, whatever the request was.
        firmware.script = [&](const Report&, Report) { return c.answers; };
        const int readsBefore = side.Reads();
        EXPECT_EQ(port->BeginConfig(), c.result);
        EXPECT_EQ(side.Reads() - readsBefore, c.reads);
        port.reset();  // drops what was left unread
    }
}

TEST_F(CommandPortTest, DeviceThatVanishesOrNeverAnswersFailsTheCommand) {
    Connect(1);
    // The first command returns kResultNotOpen and the next one kResultWriteFailed, and the port
    // is not left busy.
    cable.SetWriteHook([&](const Report&) { cable.Vanish(); });  // gone after taking the request
    EXPECT_EQ(port->BeginConfig(), kResultNotOpen);
    EXPECT_EQ(port->BeginConfig(), kResultWriteFailed);
    EXPECT_FALSE(port->IsBusy());

    port = std::make_unique<CommandPort>(backend, clock);
    FakeInterface& silent = receiver;  // on the cable transport here
    // The silent device never answers.
    firmware.script = [](const Report&, Report) { return std::vector<Report>{}; };
    ASSERT_TRUE(port->CableChannel().Open(silent.Path(), true, true, true, false));
    port->SetOpen(true);
    port->SetTransport(Transport::Cable);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port->BeginConfig(), kResultNotOpen);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 1900ms);  // two reads of one second each
    EXPECT_LT(waited, 10s);
    // No read is left pending once the command has given up.
    EXPECT_EQ(silent.ReadsInFlight(), 0);
}

// The receiver never answers by itself. Switching to the cable must return while the receiver's
// command still waits. The echo pushed later completes that command, and new commands then go out
// over the cable.
TEST_F(CommandPortTest, SwitchingToTheCableDoesNotWaitForTheReceiversAnswer) {
    receiver.SetResponder([](const Report&) { return std::vector<Report>{}; });
    ASSERT_TRUE(port->Connect(Transport::Receiver, receiver.Path()));
    auto owed = std::async(std::launch::async, [&] { return port->BeginConfig(); });
    ASSERT_TRUE(test::Eventually([&] { return receiver.ReadsInFlight() == 1; }));

    ASSERT_TRUE(port->Connect(Transport::Cable, cable.Path()));
    EXPECT_FALSE(port->OnReceiver());
    EXPECT_EQ(receiver.ReadsInFlight(), 1);  // the receiver's answer is still owed

    Report echo(64, 0);
    echo[0] = 0x04;
    echo[3] = kCmdBeginConfig;
    receiver.PushInput(echo);
    EXPECT_EQ(owed.get(), kResultOk);
    cable.ClearWritten();
    EXPECT_EQ(port->BeginConfig(), kResultOk);
    EXPECT_EQ(cable.Written().size(), 1u);
}

TEST_F(CommandPortTest, QueryReceiverLinkAsksOnlyTheReceiver) {
    Connect(1);
    // On the cable transport the query succeeds without sending anything.
    EXPECT_TRUE(port->QueryReceiverLink());
    EXPECT_TRUE(cable.Written().empty());

    port = std::make_unique<CommandPort>(backend, clock);
    EXPECT_TRUE(port->ReceiverChannel().Open(receiver.Path(), true, true, true, false));
    port->SetTransport(Transport::Receiver);
    // The channel is open, but the port's open flag is not, so the query fails.
    EXPECT_FALSE(port->QueryReceiverLink());  // not open
    port->SetOpen(true);
    EXPECT_TRUE(port->QueryReceiverLink());
    // The link query uses code 0xAA and carries no data.
    const Report query = receiver.Written().back();
    EXPECT_EQ(query[3], 0xAA);
    EXPECT_EQ(query[4], 0);

    // An answer byte of 0x00 means the link is down. A status of 0xFE fails the query even when
    // the link is up.
    firmware.linkUp = false;
    EXPECT_FALSE(port->QueryReceiverLink());
    firmware.linkUp = true;
    firmware.script = [](const Report&, Report answer) {
        answer[7] = 0xFE;
        return std::vector<Report>{answer};
    };
    EXPECT_FALSE(port->QueryReceiverLink());
}

// A header line comes before each packet, followed by 32 bytes per line in lowercase hex. In the
// request, the checksum 01 00 is followed by the code 01. In the answer, byte 7 is the status 01
// and byte 63 is the ab at the end.
TEST_F(CommandPortTest, PacketsAreDumpedAsTwoLinesOf32Bytes) {
    Connect(1);
    test::DebugCapture capture;
    firmware.script = [](const Report&, Report answer) {
        answer[7] = 0x01;
        answer[63] = 0xAB;
        return std::vector<Report>{answer};
    };
    port->BeginConfig();
    const std::string zeros4 = "00 00 00 00";
    // Four-byte groups are separated by three spaces after the first three groups and by two
    // spaces after groups 4 to 7.
    const std::string zeroLine = zeros4 + "   " + zeros4 + "   " + zeros4 + "   " + zeros4 + "  " +
                                 zeros4 + "  " + zeros4 + "  " + zeros4 + "  " + zeros4;
    const std::string requestFirst = "04 01 00 01   " + zeros4 + "   " + zeros4 + "   " + zeros4 +
                                     "  " + zeros4 + "  " + zeros4 + "  " + zeros4 + "  " + zeros4;
    const std::string answerFirst = "04 00 00 01   00 00 00 01   " + zeros4 + "   " + zeros4 +
                                    "  " + zeros4 + "  " + zeros4 + "  " + zeros4 + "  " + zeros4;
    const std::string answerSecond = zeros4 + "   " + zeros4 + "   " + zeros4 + "   " + zeros4 +
                                     "  " + zeros4 + "  " + zeros4 + "  " + zeros4 +
                                     "  00 00 00 ab";
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"命令", requestFirst, zeroLine, "返回",
                                                         answerFirst, answerSecond}));
}

TEST_F(CommandPortTest, LightStreamIsQuietAndGivesWayToABusyPort) {
    Connect(1);
    test::DebugCapture capture;
    // 150 bytes at 56 per chunk gives chunks of 56, 56 and 38.
    std::vector<uint8_t> frame(150, 0x11);  // three chunks
    ASSERT_EQ(port->StreamLightFrame(frame.data(), frame.size()), kResultOk);
    EXPECT_EQ(cable.Written().size(), 3u);
    EXPECT_TRUE(capture.Lines().empty());  // no dumps for the stream

    // A configuration write stalls inside its exchange.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The shared_future is captured by value, so the hook keeps its own handle on the shared
    // state.
    cable.SetWriteHook([released](const Report& packet) {
        if (packet[3] == kCmdWriteParameters) released.wait();
    });
    uint8_t parameters[30] = {};
    auto config =
        std::async(std::launch::async, [&] { return port->WriteParameters(parameters, 30, 0); });
    ASSERT_TRUE(test::Eventually([&] { return port->IsBusy(); }));
    cable.ClearWritten();
    // While the port is busy, the frame is dropped chunk by chunk. The call still returns
    // kResultOk, logs one line per chunk and sends nothing.
    EXPECT_EQ(port->StreamLightFrame(frame.data(), frame.size()), kResultOk);
    EXPECT_EQ(capture.Count("放弃灯光数据"), 3);
    EXPECT_TRUE(cable.Written().empty());
    release.set_value();
    EXPECT_EQ(config.get(), kResultOk);
    EXPECT_FALSE(port->IsBusy());
}

TEST_F(CommandPortTest, EndConfigPausesTenMillisecondsFirst) {
    Connect(1);
    std::vector<uint64_t> sentAt;
    cable.SetWriteHook([&](const Report&) { sentAt.push_back(clock.NowMs()); });
    const uint64_t start = clock.NowMs();
    port->BeginConfig();
    port->EndConfig();
    // The port waits on the injected clock, so the two packets are exactly 10 ms apart without any
    // real waiting.
    EXPECT_EQ(sentAt, (std::vector<uint64_t>{start, start + 10}));
}

}  // namespace
}  // namespace omni
