#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "device_link/HidChannel.h"
#include "platform/Clock.h"

namespace omni {

// Result codes of device operations.
enum Result : int {
    kResultOk = 1,
    kResultNotOpen = 0,  // port not open, or reading the answer failed
    kResultWriteFailed = -1,
    kResultReceiverNoLink = -101,
    kResultStatusFF = -102,
    kResultStatusFE = -103,
    kResultRefused = -201,
};

// Command codes of the report protocol.
enum Command : uint8_t {
    kCmdBeginConfig = 0x01,
    kCmdEndConfig = 0x02,
    kCmdReadDeviceInfo = 0x03,
    kCmdReadParameters = 0x05,
    kCmdWriteParameters = 0x06,
    kCmdReadKeyTable = 0x07,
    kCmdWriteKeyTable = 0x09,
    kCmdReadColourPage = 0x0A,
    kCmdWriteColourPage = 0x0B,
    kCmdStreamLightFrame = 0x12,
    kCmdWriteMacroData = 0x15,
    kCmdWriteShootData = 0x17,
    kCmdReadStatus = 0x1A,
    kCmdReadKeyLedMap = 0x1B,
    kCmdResumeLighting = 0x1C,
    kCmdQueryReceiverLink = 0xAA,
};

// Which channel carries the commands.
enum class Transport { Cable, Receiver };

constexpr size_t kPacketSize = 64;
constexpr size_t kDeviceInfoSize = 34;

// The protocol object of one product: its cable and receiver channels, the
// transport in use and one operation per command.
//
// Contract:
// - Every command returns a Result: it fails with 0 and no traffic while the
//   port is not open, stops a chunked transfer at the first packet that is
//   not a success, and never retries.
// - Packets of one command never overlap packets of another: configuration
//   commands hold the command lock, lighting commands (0x0A, 0x0B, 0x12) the
//   stream lock, and every write and answer read holds the lock of the
//   channel it goes through, which also guards opening and closing that
//   channel. Opening one channel never waits for an answer owed on the other,
//   so switching away from a receiver that waits out its time-out is at once.
//   The locks are the port's own: callers open, close and switch through
//   Connect, Disconnect, OpenChannel and CloseChannel, which take them.
// - Every packet and answer is dumped to the debug output as "命令"/"返回"
//   and two hexadecimal lines, except the lighting stream, which is quiet and
//   drops a chunk (writing "放弃灯光数据") while another exchange is busy.
class CommandPort {
public:
    explicit CommandPort(HidBackend& backend, Clock& clock = SystemClock::Instance());
    ~CommandPort();

    // Low level.
    int Exchange(const uint8_t* request, size_t requestLength, uint8_t* answer,
                 size_t answerLength);
    int ExchangeQuiet(const uint8_t* request, size_t requestLength, uint8_t* answer,
                      size_t answerLength);
    // Opens `transport`'s channel on `path` for commands (closing it first)
    // and makes it the port's transport; the port is open only when this
    // returns true. `why` says what failed.
    bool Connect(Transport transport, const std::string& path, HidOpenError* why = nullptr);
    // Closes both channels; the port is closed.
    void Disconnect();
    // A channel used on its own (the notification port): opened read-write
    // (closing it first) or closed under its lock; the transport is untouched.
    bool OpenChannel(Transport transport, const std::string& path);
    void CloseChannel(Transport transport);
    void SetTransport(Transport transport);
    bool SetTableSize(uint16_t bytes);
    uint16_t TableSize() const { return tableSize_; }
    uint8_t MaxPayload() const { return maxPayload_; }
    bool OnReceiver() const { return receiver_; }
    bool IsOpen() const { return open_; }
    void SetOpen(bool open) { open_ = open; }
    bool IsBusy() const { return busy_ > 0; }
    bool SyncLighting() const { return syncLighting_; }
    void SetSyncLighting(bool on) { syncLighting_ = on; }

    HidChannel& CableChannel() { return cable_; }
    HidChannel& ReceiverChannel() { return receiverChannel_; }
    HidChannel& Channel(Transport t) { return t == Transport::Receiver ? receiverChannel_ : cable_; }

    // Commands.
    int BeginConfig();
    int EndConfig();
    int ReadDeviceInfo(uint8_t* out /* kDeviceInfoSize bytes */);
    int ReadParameters(uint8_t* out, size_t count, uint16_t base);
    int WriteParameters(const uint8_t* data, size_t count, uint16_t base);
    int ReadKeyTable(uint8_t* out /* TableSize() bytes */);
    int WriteKeyTable(const uint8_t* data, int bank);
    int ReadColourPage(uint8_t* out, size_t count, int page, int pageSize);
    int WriteColourPage(const uint8_t* data, size_t count, int page, int pageSize);
    int StreamLightFrame(const uint8_t* data, size_t count);
    int WriteMacroData(const uint8_t* data, size_t count);
    int WriteShootData(const uint8_t* data, size_t count);
    int ReadStatus(uint8_t* out, size_t count, uint16_t offset);
    int ReadKeyLedMap(uint8_t* out /* TableSize() / 3 bytes */);
    int ResumeLighting();
    bool QueryReceiverLink();

    // Fills bytes 1-2 of a 64-byte request with the checksum of bytes 3-63.
    static void SetChecksum(uint8_t* packet);

private:
    friend class CommandPortProbe;  // tests look at which locks a command holds
    std::mutex& ChannelLock(Transport t) {
        return t == Transport::Receiver ? receiverLock_ : cableLock_;
    }
    int Transact(const uint8_t* request, size_t requestLength, uint8_t* answer, size_t answerLength,
                 bool dump);
    // The chunk loop: `total` bytes from `data` (writes) or into `out` (reads)
    // at base + position, `chunk` bytes a packet, each exchanged under `lock`.
    int Transfer(uint8_t command, const uint8_t* data, uint8_t* out, size_t total, uint32_t base,
                 size_t chunk, std::mutex* lock, bool stream);
    int SendEmpty(uint8_t command);
    // One packet of kPacketSize bytes out and its answer back: checksum, the
    // exchange under `lock` (none when null), quiet for the light stream, and
    // the answer's status as a result.
    int SendPacket(uint8_t* request, uint8_t* answer, std::mutex* lock, bool quiet);

    Clock& clock_;
    std::atomic<uint16_t> tableSize_{512};
    std::atomic<int> busy_{0};  // exchanges in progress
    std::atomic<bool> open_{false};
    std::atomic<bool> syncLighting_{false};
    HidChannel cable_;
    HidChannel receiverChannel_;
    std::mutex cableLock_;
    std::mutex receiverLock_;
    std::mutex commandLock_;
    std::mutex streamLock_;
    std::atomic<bool> receiver_{false};
    std::atomic<uint8_t> maxPayload_{24};
};

}  // namespace omni
