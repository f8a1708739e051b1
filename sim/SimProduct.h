#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device_link/HidBackend.h"
#include "sim/SimLayouts.h"
#include "sim/SimTypes.h"

namespace omni {

class SimHidDevice;

// One simulated product: its firmware's memory, its appearances (cable and,
// for keyboard and mouse, receiver), the handles open on them, the injected
// faults and a log of what it received.
//
// Contract:
// - A command packet (report 4 on the control collection) reads or writes
//   the memory area its command names at the packet's offset and length and
//   is answered with report 4: the command echoed in byte 3, length and offset
//   in bytes 4 to 6, the status in byte 7 (0 success, 0xFF for a bad checksum,
//   an unknown command, a payload over 56 bytes or a range outside the area)
//   and read data from byte 8. Every open handle of that collection receives
//   its own copy of the answer.
// - A receiver appearance while the link is down answers every command with
//   command byte 0xAA and applies nothing. QueryReceiverLink (0xAA) answers
//   byte 8 = 0xFF while the device is reachable.
// - Faults act on the device's own answers; the receiver's 0xAA answers for
//   an unreachable device are not affected by them.
// - Streamed light frames (0x12) are assembled by offset; a frame counts as
//   complete when its chunks arrived in order from offset 0 up to the frame
//   size of the product.
// - Unplugging an appearance removes its paths at once and fails every
//   transfer of its handles, including one in flight; replugging brings the
//   paths back but not the old handles.
// - Thread-safe: every operation takes the product's lock.
class SimProduct : public std::enable_shared_from_this<SimProduct> {
public:
    virtual ~SimProduct();
    SimProduct(const SimProduct&) = delete;
    SimProduct& operator=(const SimProduct&) = delete;

    SimProductKind Kind() const { return kind_; }

    // Appearances.
    void Plug(SimTransport transport);
    void Unplug(SimTransport transport);
    bool IsPlugged(SimTransport transport) const;
    // Every collection's path of an appearance, present or not.
    std::vector<std::string> Paths(SimTransport transport) const;
    std::string ControlPath(SimTransport transport) const;
    std::string NotificationPath(SimTransport transport) const;  // empty when it has none

    // Who may open the product's interfaces (everyone from the start).
    void SetAccess(SimAccess access);

    // The receiver's link to the device (up from the start).
    void SetLinkUp(bool up);
    bool LinkUp() const;

    // Faults. Setting a fault replaces one of the same kind.
    void SetFault(const SimFault& fault);
    void ClearFault(SimFaultKind kind);
    void ClearFaults();

    // Sends a notification code on the notification collection of the given
    // appearance, or of the active one (the cable when plugged, else the
    // receiver). False when that appearance cannot send: unplugged, its link
    // down, or no notification collection.
    bool Notify(uint16_t code);
    bool Notify(uint16_t code, SimTransport transport);
    bool RequestResync() { return Notify(0x0401); }

    // Device memory, for tests to inspect or prepare.
    std::vector<uint8_t> Memory(SimRegion region) const;
    std::vector<uint8_t> ReadMemory(SimRegion region, size_t offset, size_t count) const;
    void WriteMemory(SimRegion region, size_t offset, std::span<const uint8_t> bytes);

    // Power status: byte 0 battery percent, byte 1 charging state, byte 3 the
    // wireless flag (answered as 1 through the receiver, 0 on the cable).
    void SetBattery(uint8_t percent);
    void SetCharging(SimCharging state);

    // What arrived. The log keeps the latest kRequestLogLimit packets.
    static constexpr size_t kRequestLogLimit = 4096;
    std::vector<SimRequest> Requests() const;
    std::vector<SimRequest> Requests(uint8_t command) const;
    void ClearRequests();
    uint64_t PacketCount() const;  // command packets received since construction
    std::vector<uint8_t> LastFrame() const;
    uint64_t FrameCount() const;
    uint64_t StreamChunkCount() const;
    size_t OpenHandleCount() const;

protected:
    SimProduct(SimProductKind kind, size_t frameBytes);

    // For the constructors of the products, and under Mutex().
    std::vector<uint8_t>& Region(SimRegion region) { return regions_[Index(region)]; }
    const std::vector<uint8_t>& Region(SimRegion region) const { return regions_[Index(region)]; }
    std::mutex& Mutex() const { return mutex_; }

    // An output report other than a command packet, under the lock; false
    // refuses it.
    virtual bool OnOtherOutputReport(SimTransport transport, const uint8_t* report, size_t length);

private:
    friend class SimHidDevice;
    friend class SimBackend;

    struct Appearance {
        const SimAppearanceModel* model = nullptr;
        std::vector<std::string> paths;  // one per collection
        bool plugged = false;
        uint64_t generation = 0;  // changes at every unplug
    };
    struct Answer {
        std::array<uint8_t, kSimPacketSize> bytes{};
        size_t length = kSimPacketSize;
        int delayMs = 0;
    };
    struct ActiveFault {
        SimFault fault;
        uint64_t setAtPacket = 0;
    };

    static size_t Index(SimRegion region) { return static_cast<size_t>(region); }
    int AppearanceIndex(SimTransport transport) const;
    // The collection of an appearance with that role; -1 when it has none.
    int CollectionOf(size_t appearance, SimCollectionRole role) const;

    // Backend side (paths never change, so finding one takes no lock).
    bool FindPath(const std::string& path, size_t* appearance, size_t* collection) const;
    bool IsPathPresent(const std::string& path) const;
    void AppendPresentPaths(std::vector<std::string>& out) const;
    std::unique_ptr<HidDevice> OpenPath(const std::string& path, const HidOpenFlags& flags,
                                        HidOpenError& error);

    // Handle side, under the lock.
    bool IsAliveLocked(size_t appearance, uint64_t generation) const;
    bool HandleOutputLocked(size_t appearance, size_t collection, const uint8_t* report,
                            size_t length);
    void DeliverLocked(size_t appearance, size_t collection, const uint8_t* bytes, size_t length,
                       std::chrono::steady_clock::time_point due);
    void RemoveHandleLocked(SimHidDevice* handle);

    // Firmware, under the lock.
    std::optional<Answer> ProcessCommandLocked(SimTransport transport,
                                               const std::array<uint8_t, kSimPacketSize>& request);
    uint8_t ExecuteLocked(SimTransport transport, const uint8_t* request, uint8_t* answer);
    uint8_t StreamLocked(size_t offset, const uint8_t* payload, size_t length);
    const SimFault* FaultHitLocked(SimFaultKind kind) const;
    void LogLocked(const SimRequest& entry);
    bool NotifyLocked(uint16_t code, int appearance);

    const SimProductKind kind_;
    const size_t frameBytes_;
    mutable std::mutex mutex_;
    std::vector<Appearance> appearances_;
    std::array<std::vector<uint8_t>, static_cast<size_t>(SimRegion::Count)> regions_;
    bool linkUp_ = true;
    SimAccess access_ = SimAccess::Full;
    std::vector<ActiveFault> faults_;
    std::deque<SimRequest> log_;
    uint64_t packetCount_ = 0;
    std::vector<SimHidDevice*> handles_;
    std::chrono::steady_clock::time_point lastAnswerDue_{};

    std::array<uint8_t, 512> frameAssembly_{};
    size_t frameNext_ = 0;
    bool frameIntact_ = false;
    std::vector<uint8_t> lastFrame_;
    uint64_t frameCount_ = 0;
    uint64_t streamChunks_ = 0;
};

}  // namespace omni
