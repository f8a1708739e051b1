/*
 * Frames device commands as 64-byte reports and trades each one for an answer over the cable or
 * the receiver HID channel. A command method hands its buffer to Transfer, which cuts it into
 * chunks of maxPayload_ bytes. SendPacket checksums each chunk and exchanges it under the command
 * lock or the stream lock. Transact writes it and reads the answer, holding the channel's own lock
 * for each of those steps. Connect picks the channel, and SetTransport picks the chunk size. While
 * any exchange is running, the busy_ counter lets the lighting stream drop its chunks.
 */
#include "device_link/CommandPort.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/DebugOutput.h"

namespace omni {

namespace {

constexpr uint8_t kReportId = 0x04;
// SetTransport picks the chunk size: 56 payload bytes a packet on the cable, 24 through the
// receiver.
constexpr size_t kCableChunk = 56;
constexpr size_t kReceiverChunk = 24;
// ReadStatus uses this as its limit, because one answer carries at most 56 payload bytes, in bytes
// 8 to 63.
constexpr size_t kMaxPayload = 56;  // bytes 8 to 63
// Used for each write and for each answer read in Transact, so one exchange can take up to three
// of these periods.
constexpr int kCableTimeoutMs = 1000;
constexpr int kReceiverTimeoutMs = 5000;
// SetTableSize rejects any size above this.
constexpr uint16_t kMaxTableSize = 512;
// Byte 7 of an answer is a status; these two values turn an exchange that succeeded into
// kResultStatusFF or kResultStatusFE.
constexpr uint8_t kStatusFF = 0xFF;
constexpr uint8_t kStatusFE = 0xFE;
// QueryReceiverLink compares byte 8 of the link answer with this value.
constexpr uint8_t kReceiverLinkUp = 0xFF;

using Packet = std::array<uint8_t, kPacketSize>;

// Prints 32 bytes as one line in groups of four, so p must point at 32 readable bytes.
void DumpHalf(const uint8_t* p) {
    DebugOutput::Writef(
        "%02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x  "
        "%02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x",
        p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13],
        p[14], p[15], p[16], p[17], p[18], p[19], p[20], p[21], p[22], p[23], p[24], p[25], p[26],
        p[27], p[28], p[29], p[30], p[31]);
}

// Writes the title, then bytes 0-31 and bytes 32-63 as two lines.
void Dump(const char* title, const Packet& packet) {
    DebugOutput::Write(title);
    DumpHalf(packet.data());
    DumpHalf(packet.data() + 32);
}

// Builds the header only; SendPacket fills the checksum in bytes 1-2 later. Only the low 8 bits of
// length and the low 16 bits of offset are sent, little-endian. Example: length 56 at offset
// 0x0138 gives byte 4 = 0x38, byte 5 = 0x38, byte 6 = 0x01.
Packet Request(uint8_t command, size_t length, uint32_t offset) {
    Packet packet{};
    packet[0] = kReportId;
    packet[3] = command;
    packet[4] = static_cast<uint8_t>(length);
    packet[5] = static_cast<uint8_t>(offset);
    packet[6] = static_cast<uint8_t>(offset >> 8);
    return packet;
}

// Counts an exchange as in progress from Transact's first line to every one of its returns, so
// IsBusy sees it while a write or read is waiting.
class BusyScope {
public:
    explicit BusyScope(std::atomic<int>& busy) : busy_(busy) { ++busy_; }
    ~BusyScope() { --busy_; }

private:
    std::atomic<int>& busy_;
};

}  // namespace

CommandPort::CommandPort(HidBackend& backend, Clock& clock)
    : clock_(clock), cable_(backend), receiverChannel_(backend) {}

CommandPort::~CommandPort() = default;

// Adds bytes 3-63 modulo 65536 and stores the sum low byte first. Byte 0 and the checksum bytes
// take no part. Because the payload is summed too, call this only after the payload is written.
// Example: command 0x06 with length 0x38 and no other bytes set gives 0x3E in byte 1 and 0 in byte
// 2.
void CommandPort::SetChecksum(uint8_t* packet) {
    uint16_t sum = 0;
    for (size_t i = 3; i < kPacketSize; ++i)
        sum = static_cast<uint16_t>(sum + packet[i]);
    packet[1] = static_cast<uint8_t>(sum);
    packet[2] = static_cast<uint8_t>(sum >> 8);
}

// Changes the receiver flag and the chunk size together; no channel is opened or closed here.
void CommandPort::SetTransport(Transport transport) {
    receiver_ = transport == Transport::Receiver;
    maxPayload_ = receiver_ ? kReceiverChunk : kCableChunk;
}

// open_ is cleared first, so exchanges that start during the reopen return kResultNotOpen. Only
// this transport's lock is taken. If opening fails, the port stays closed and the earlier
// transport setting remains.
bool CommandPort::Connect(Transport transport, const std::string& path, HidOpenError* why) {
    std::lock_guard<std::mutex> lock(ChannelLock(transport));
    open_ = false;
    HidChannel& channel = Channel(transport);
    channel.Close();
    const bool opened = channel.Open(path, true, true, true, false);
    if (why) *why = opened ? HidOpenError::None : channel.LastOpenError();
    if (!opened) return false;
    SetTransport(transport);
    open_ = true;
    return true;
}

// Clears open_ before taking any lock, so no new exchange starts. The two channels are then closed
// one after the other, each under its own lock.
void CommandPort::Disconnect() {
    open_ = false;
    for (Transport transport : {Transport::Cable, Transport::Receiver}) {
        std::lock_guard<std::mutex> lock(ChannelLock(transport));
        Channel(transport).Close();
    }
}

// Leaves open_ and the transport alone, unlike Connect.
bool CommandPort::OpenChannel(Transport transport, const std::string& path) {
    std::lock_guard<std::mutex> lock(ChannelLock(transport));
    HidChannel& channel = Channel(transport);
    channel.Close();
    return channel.Open(path, true, true, true, false);
}

void CommandPort::CloseChannel(Transport transport) {
    std::lock_guard<std::mutex> lock(ChannelLock(transport));
    Channel(transport).Close();
}

// Sizes 0 through 512 are accepted; 513 or more returns false and keeps the old size.
bool CommandPort::SetTableSize(uint16_t bytes) {
    if (bytes > kMaxTableSize) return false;
    tableSize_ = bytes;
    return true;
}

int CommandPort::Exchange(const uint8_t* request, size_t requestLength, uint8_t* answer,
                          size_t answerLength) {
    return Transact(request, requestLength, answer, answerLength, true);
}

int CommandPort::ExchangeQuiet(const uint8_t* request, size_t requestLength, uint8_t* answer,
                               size_t answerLength) {
    return Transact(request, requestLength, answer, answerLength, false);
}

// A request shorter than 64 bytes is sent zero-padded, and a longer one is cut at 64. receiver_ is
// read once, so the write and the read go to the same channel even if SetTransport runs in
// between.
int CommandPort::Transact(const uint8_t* request, size_t requestLength, uint8_t* answer,
                          size_t answerLength, bool dump) {
    BusyScope busy(busy_);
    if (!open_) return kResultNotOpen;

    Packet packet{};
    if (request) std::memcpy(packet.data(), request, std::min(requestLength, kPacketSize));
    if (dump) Dump("命令", packet);

    const bool receiver = receiver_;
    const Transport transport = receiver ? Transport::Receiver : Transport::Cable;
    HidChannel& channel = Channel(transport);
    const int timeoutMs = receiver ? kReceiverTimeoutMs : kCableTimeoutMs;
    {
        // The channel lock is released between the write and the read, so opening or closing can
        // get in between the two.
        std::lock_guard<std::mutex> lock(ChannelLock(transport));
        if (!channel.Write(packet.data(), packet.size(), nullptr, timeoutMs)) {
            return kResultWriteFailed;
        }
    }

    // The device may still be answering an earlier command: one more read
    // waits for the echo of this one.
    Packet reply{};
    int result = kResultNotOpen;
    {
        std::lock_guard<std::mutex> lock(ChannelLock(transport));
        // An answerLength below 64 reads that many bytes and leaves the rest of reply at zero.
        const size_t readLength = std::min(answerLength, kPacketSize);
        // The answer belongs to this command when its byte 3 repeats the command byte; otherwise
        // one more read is tried. If neither read matches, the result and the bytes come from the
        // second read.
        for (int attempt = 0; attempt < 2; ++attempt) {
            reply.fill(0);
            const bool ok = channel.Read(reply.data(), readLength, nullptr, timeoutMs);
            if (!ok) reply.fill(0);  // a failed read left no answer to look at
            result = ok ? kResultOk : kResultNotOpen;
            if (reply[3] == packet[3]) break;
            // On the receiver, an answer carrying the link-query command byte instead of this
            // command's byte is reported as no link.
            if (receiver && reply[3] == kCmdQueryReceiverLink) {
                result = kResultReceiverNoLink;
                break;
            }
        }
    }
    if (dump) Dump("返回", reply);
    // The answer is copied even on failure, in which case it holds zeros.
    if (answer) std::memcpy(answer, reply.data(), std::min(answerLength, kPacketSize));
    return result;
}

// Sends total bytes in packets of chunk bytes at offset base + position. Example: 34 bytes with
// chunk 24 go as 24 bytes at offset 0 and 10 at offset 24; with chunk 56 they go in one packet.
// When total is 0, nothing is sent and the result is ok. The first failure stops the loop, and
// chunks already sent stay written.
int CommandPort::Transfer(uint8_t command, const uint8_t* data, uint8_t* out, size_t total,
                          uint32_t base, size_t chunk, std::mutex* lock, bool stream) {
    for (size_t position = 0; position < total; position += chunk) {
        const size_t length = std::min(chunk, total - position);
        // A dropped stream chunk still advances position, and the call can return ok with every
        // chunk dropped.
        if (stream && IsBusy()) {
            // Configuration traffic goes first; a lost frame chunk is redrawn soon.
            DebugOutput::Write("放弃灯光数据");
            continue;
        }
        Packet request = Request(command, length, base + static_cast<uint32_t>(position));
        // The payload starts at byte 8, after the header and the status byte.
        if (data) std::memcpy(request.data() + 8, data + position, length);
        Packet answer{};
        const int result = SendPacket(request.data(), answer.data(), lock, stream);
        if (result != kResultOk) return result;
        if (out) std::memcpy(out + position, answer.data() + 8, length);
    }
    return kResultOk;
}

// When lock is null, the unique_lock owns no mutex, so only the channel locks inside Transact
// apply. The status byte is checked only after an exchange succeeds.
int CommandPort::SendPacket(uint8_t* request, uint8_t* answer, std::mutex* lock, bool quiet) {
    SetChecksum(request);
    int result;
    {
        std::unique_lock<std::mutex> held =
            lock ? std::unique_lock<std::mutex>(*lock) : std::unique_lock<std::mutex>();
        result = quiet ? ExchangeQuiet(request, kPacketSize, answer, kPacketSize)
                       : Exchange(request, kPacketSize, answer, kPacketSize);
    }
    if (result != kResultOk) return result;
    if (answer[7] == kStatusFF) return kResultStatusFF;
    if (answer[7] == kStatusFE) return kResultStatusFE;
    return kResultOk;
}

// A header-only command with length 0 at offset 0, sent under the command lock.
int CommandPort::SendEmpty(uint8_t command) {
    Packet request = Request(command, 0, 0);
    Packet answer{};
    return SendPacket(request.data(), answer.data(), &commandLock_, false);
}

int CommandPort::BeginConfig() {
    return SendEmpty(kCmdBeginConfig);
}

int CommandPort::EndConfig() {
    // Waits 10 ms before sending.
    clock_.SleepMs(10);
    return SendEmpty(kCmdEndConfig);
}

// 34 bytes: one packet on the cable, two on the receiver (24 + 10).
int CommandPort::ReadDeviceInfo(uint8_t* out) {
    return Transfer(kCmdReadDeviceInfo, nullptr, out, kDeviceInfoSize, 0, maxPayload_,
                    &commandLock_, false);
}

int CommandPort::ReadParameters(uint8_t* out, size_t count, uint16_t base) {
    return Transfer(kCmdReadParameters, nullptr, out, count, base, maxPayload_, &commandLock_,
                    false);
}

int CommandPort::WriteParameters(const uint8_t* data, size_t count, uint16_t base) {
    return Transfer(kCmdWriteParameters, data, nullptr, count, base, maxPayload_, &commandLock_,
                    false);
}

// With the default 512 bytes: 10 packets on the cable (9 × 56 + 8) and 22 on the receiver (21 × 24
// + 8).
int CommandPort::ReadKeyTable(uint8_t* out) {
    return Transfer(kCmdReadKeyTable, nullptr, out, tableSize_, 0, maxPayload_, &commandLock_,
                    false);
}

int CommandPort::WriteKeyTable(const uint8_t* data, int bank) {
    // Any bank other than 0 is refused without traffic.
    if (bank != 0) return kResultRefused;
    return Transfer(kCmdWriteKeyTable, data, nullptr, tableSize_, 0, maxPayload_, &commandLock_,
                    false);
}

int CommandPort::ReadColourPage(uint8_t* out, size_t count, int page, int pageSize) {
    // The page start is the base offset, for example page 3 of 128 bytes starts at 384. The
    // product is computed in 32 bits, but Request sends only its low 16 bits.
    const auto base = static_cast<uint32_t>(page) * static_cast<uint32_t>(pageSize);
    return Transfer(kCmdReadColourPage, nullptr, out, count, base, maxPayload_, &streamLock_,
                    false);
}

int CommandPort::WriteColourPage(const uint8_t* data, size_t count, int page, int pageSize) {
    const auto base = static_cast<uint32_t>(page) * static_cast<uint32_t>(pageSize);
    return Transfer(kCmdWriteColourPage, data, nullptr, count, base, maxPayload_, &streamLock_,
                    false);
}

int CommandPort::StreamLightFrame(const uint8_t* data, size_t count) {
    // The only caller of Transfer in stream mode, so it is the only command that is quiet and
    // drops chunks while the port is busy.
    return Transfer(kCmdStreamLightFrame, data, nullptr, count, 0, maxPayload_, &streamLock_, true);
}

int CommandPort::WriteMacroData(const uint8_t* data, size_t count) {
    return Transfer(kCmdWriteMacroData, data, nullptr, count, 0, maxPayload_, &commandLock_, false);
}

int CommandPort::WriteShootData(const uint8_t* data, size_t count) {
    // Always uses 56-byte chunks, whatever the transport, and takes no command or stream lock.
    return Transfer(kCmdWriteShootData, data, nullptr, count, 0, kCableChunk, nullptr, false);
}

int CommandPort::ReadStatus(uint8_t* out, size_t count, uint16_t offset) {
    // A single packet; out is written only on success.
    if (count > kMaxPayload) return kResultRefused;  // more than one answer holds
    Packet request = Request(kCmdReadStatus, count, offset);
    Packet answer{};
    const int result = SendPacket(request.data(), answer.data(), &commandLock_, false);
    if (result == kResultOk) std::memcpy(out, answer.data() + 8, count);
    return result;
}

int CommandPort::ReadKeyLedMap(uint8_t* out) {
    // Reads a third of the table size, 170 bytes for the default 512.
    return Transfer(kCmdReadKeyLedMap, nullptr, out, tableSize_ / 3, 0, maxPayload_, &commandLock_,
                    false);
}

int CommandPort::ResumeLighting() {
    return SendEmpty(kCmdResumeLighting);
}

bool CommandPort::QueryReceiverLink() {
    // On the cable, reports a link without sending anything. On the receiver, the link is up only
    // when the exchange succeeds and byte 8 of the answer is 0xFF.
    if (!receiver_) return true;
    Packet request = Request(kCmdQueryReceiverLink, 0, 0);
    Packet answer{};
    return SendPacket(request.data(), answer.data(), &commandLock_, false) == kResultOk &&
           answer[8] == kReceiverLinkUp;
}

}  // namespace omni
