/*
 * Implements the firmware and plumbing shared by every simulated HID product: appearances with
 * their paths and plug state, memory regions, faults, a request log and streamed light frames, all
 * guarded by one mutex. Backend calls find and open paths and create SimHidDevice handles, which
 * are recorded in handles_. A handle's output report enters HandleOutputLocked, which runs
 * ProcessCommandLocked for logging, faults and the checksum and ExecuteLocked for the command
 * table. It then queues the answer through DeliverLocked to every live handle of that collection.
 * Unplugging bumps the appearance's generation, which marks its existing handles dead, and the
 * Locked methods expect the caller to hold mutex_.
 */
#include "sim/SimProduct.h"

#include <algorithm>
#include <cstring>

#include "sim/SimHidDevice.h"

namespace omni {
namespace {

// Control and LinkQuery touch no memory, Read and Write copy between the packet and a region, and
// Stream feeds the light frame assembler.
enum class Access { Control, LinkQuery, Read, Write, Stream };

struct CommandRule {
    uint8_t command;
    Access access;
    // SimRegion::Count marks a rule with no region; ExecuteLocked returns before indexing regions_
    // for those.
    SimRegion region;
};

// Which memory each command of the protocol reads or writes.
constexpr CommandRule kCommandRules[] = {
    {0x01, Access::Control, SimRegion::Count},                   // begin configuration
    {0x02, Access::Control, SimRegion::Count},                   // end configuration
    {0x03, Access::Read, SimRegion::Info},                       // device information
    {0x05, Access::Read, SimRegion::Parameters},                 // parameters / settings
    {0x06, Access::Write, SimRegion::Parameters},                //
    {0x07, Access::Read, SimRegion::KeyTable},                   // key or button table
    {0x09, Access::Write, SimRegion::KeyTable},                  //
    {0x0A, Access::Read, SimRegion::ColourPages},                // per-key colour pages
    {0x0B, Access::Write, SimRegion::ColourPages},               //
    {0x12, Access::Stream, SimRegion::Count},                    // streamed light frame
    {0x15, Access::Write, SimRegion::Macro},                     // macro image
    {0x17, Access::Write, SimRegion::Shoot},                     // shooting image
    {0x1A, Access::Read, SimRegion::Status},                     // power status
    {0x1B, Access::Read, SimRegion::KeyLedMap},                  // key-LED map
    {0x1C, Access::Control, SimRegion::Count},                   // resume lighting
    {kSimLinkDownCommand, Access::LinkQuery, SimRegion::Count},  // receiver link query
};

// Linear scan that returns the first match; an unknown command gets null, which ExecuteLocked
// answers with status 0xFF.
const CommandRule* FindRule(uint8_t command) {
    for (const CommandRule& rule : kCommandRules) {
        if (rule.command == command) return &rule;
    }
    return nullptr;
}

// Index in the status region whose read-back is replaced by the transport in use.
constexpr size_t kWirelessFlagByte = 3;

// Stores the sum low byte first in bytes 1 and 2, so it has to run after every other answer byte
// is final.
void SetAnswerChecksum(uint8_t* answer) {
    const uint16_t sum = SimChecksum(answer);
    answer[1] = static_cast<uint8_t>(sum & 0xFF);
    answer[2] = static_cast<uint8_t>(sum >> 8);
}

}  // namespace

// The frame size is capped at the 512-byte assembly buffer. One appearance is built per model of
// this kind with one path per collection in collection order, so a collection index doubles as a
// path index; each starts unplugged.
SimProduct::SimProduct(SimProductKind kind, size_t frameBytes)
    : kind_(kind), frameBytes_(std::min(frameBytes, frameAssembly_.size())) {
    for (const SimAppearanceModel& model : SimAppearancesOf(kind)) {
        Appearance appearance;
        appearance.model = &model;
        for (const SimCollectionModel& collection : model.collections) {
            appearance.paths.push_back(SimInterfacePath(model, collection));
        }
        appearances_.push_back(std::move(appearance));
    }
}

SimProduct::~SimProduct() = default;

// First appearance whose model uses that transport; -1 when the product has none.
int SimProduct::AppearanceIndex(SimTransport transport) const {
    for (size_t i = 0; i < appearances_.size(); ++i) {
        if (appearances_[i].model->transport == transport) return static_cast<int>(i);
    }
    return -1;
}

int SimProduct::CollectionOf(size_t appearance, SimCollectionRole role) const {
    const auto& collections = appearances_[appearance].model->collections;
    for (size_t c = 0; c < collections.size(); ++c) {
        if (collections[c].role == role) return static_cast<int>(c);
    }
    return -1;
}

// Plugging leaves the generation as it is, so handles invalidated by an earlier unplug stay dead.
void SimProduct::Plug(SimTransport transport) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int a = AppearanceIndex(transport);
    if (a >= 0) appearances_[a].plugged = true;
}

void SimProduct::Unplug(SimTransport transport) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int a = AppearanceIndex(transport);
    // An unknown transport or a second unplug does nothing, so the generation moves once per real
    // unplug.
    if (a < 0 || !appearances_[a].plugged) return;
    appearances_[a].plugged = false;
    ++appearances_[a].generation;
    // Wakes each handle of that appearance so one blocked in a transfer can notice the appearance
    // is gone.
    for (SimHidDevice* handle : handles_) {
        if (handle->appearance_ == static_cast<size_t>(a)) handle->WakeLocked();
    }
}

bool SimProduct::IsPlugged(SimTransport transport) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const int a = AppearanceIndex(transport);
    return a >= 0 && appearances_[a].plugged;
}

// No lock: appearances_ and their paths are fixed after construction; the plug state is not
// consulted.
std::vector<std::string> SimProduct::Paths(SimTransport transport) const {
    const int a = AppearanceIndex(transport);
    return a < 0 ? std::vector<std::string>{} : appearances_[a].paths;
}

// Empty string when the transport or its control collection is missing.
std::string SimProduct::ControlPath(SimTransport transport) const {
    const int a = AppearanceIndex(transport);
    const int c = a < 0 ? -1 : CollectionOf(static_cast<size_t>(a), SimCollectionRole::Control);
    return c < 0 ? std::string{} : appearances_[a].paths[c];
}

std::string SimProduct::NotificationPath(SimTransport transport) const {
    const int a = AppearanceIndex(transport);
    const int c =
        a < 0 ? -1 : CollectionOf(static_cast<size_t>(a), SimCollectionRole::Notification);
    return c < 0 ? std::string{} : appearances_[a].paths[c];
}

void SimProduct::SetLinkUp(bool up) {
    std::lock_guard<std::mutex> lock(mutex_);
    linkUp_ = up;
}

bool SimProduct::LinkUp() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return linkUp_;
}

// The fault keeps packetCount_ from the moment it is set, so onlyPacket counts packets from here.
void SimProduct::SetFault(const SimFault& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(faults_, [&](const ActiveFault& f) { return f.fault.kind == fault.kind; });
    faults_.push_back({fault, packetCount_});
}

void SimProduct::ClearFault(SimFaultKind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(faults_, [&](const ActiveFault& f) { return f.fault.kind == kind; });
}

void SimProduct::ClearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

// onlyPacket 0 fires on every packet; otherwise the fault fires only on the Nth packet after
// SetFault. Example: set when packetCount_ is 10 with onlyPacket 3, it fires while packet 13 is
// processed, because ProcessCommandLocked increments the count first.
const SimFault* SimProduct::FaultHitLocked(SimFaultKind kind) const {
    for (const ActiveFault& f : faults_) {
        if (f.fault.kind != kind) continue;
        if (f.fault.onlyPacket == 0 || packetCount_ - f.setAtPacket == f.fault.onlyPacket) {
            return &f.fault;
        }
    }
    return nullptr;
}

// Prefers the cable. When the cable is absent or unplugged it takes the receiver index, even if
// that is unplugged too, and NotifyLocked then returns false.
bool SimProduct::Notify(uint16_t code) {
    std::lock_guard<std::mutex> lock(mutex_);
    int a = AppearanceIndex(SimTransport::Cable);
    if (a < 0 || !appearances_[a].plugged) a = AppearanceIndex(SimTransport::Receiver);
    return NotifyLocked(code, a);
}

bool SimProduct::Notify(uint16_t code, SimTransport transport) {
    std::lock_guard<std::mutex> lock(mutex_);
    return NotifyLocked(code, AppearanceIndex(transport));
}

bool SimProduct::NotifyLocked(uint16_t code, int a) {
    if (a < 0 || !appearances_[a].plugged) return false;
    // A receiver whose link is down cannot carry the device's notification.
    if (appearances_[a].model->transport == SimTransport::Receiver && !linkUp_) return false;
    const int c = CollectionOf(static_cast<size_t>(a), SimCollectionRole::Notification);
    if (c < 0) return false;
    // The code goes low byte first: 0x0401 becomes report ID, 0x01, 0x04. It is due now, not
    // queued behind lastAnswerDue_.
    const uint8_t report[] = {kSimNotificationReportId, static_cast<uint8_t>(code & 0xFF),
                              static_cast<uint8_t>(code >> 8)};
    DeliverLocked(static_cast<size_t>(a), static_cast<size_t>(c), report, sizeof report,
                  std::chrono::steady_clock::now());
    return true;
}

std::vector<uint8_t> SimProduct::Memory(SimRegion region) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Region(region);
}

// Clamps to the region: an offset at or past the end gives an empty vector, and the count is cut
// to what remains; 16 bytes, offset 14, count 5 gives 2 bytes.
std::vector<uint8_t> SimProduct::ReadMemory(SimRegion region, size_t offset, size_t count) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::vector<uint8_t>& memory = Region(region);
    if (offset >= memory.size()) return {};
    const size_t n = std::min(count, memory.size() - offset);
    return {memory.begin() + static_cast<std::ptrdiff_t>(offset),
            memory.begin() + static_cast<std::ptrdiff_t>(offset + n)};
}

// Same clamping as ReadMemory: bytes past the region's end are dropped and the region never grows.
void SimProduct::WriteMemory(SimRegion region, size_t offset, std::span<const uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint8_t>& memory = Region(region);
    if (offset >= memory.size()) return;
    const size_t n = std::min(bytes.size(), memory.size() - offset);
    std::copy_n(bytes.begin(), n, memory.begin() + static_cast<std::ptrdiff_t>(offset));
}

void SimProduct::SetBattery(uint8_t percent) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint8_t>& status = Region(SimRegion::Status);
    // Values over 100 are stored as 100; an empty status region is left alone.
    if (!status.empty()) status[0] = std::min<uint8_t>(percent, 100);
}

void SimProduct::SetCharging(SimCharging state) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint8_t>& status = Region(SimRegion::Status);
    if (status.size() > 1) status[1] = static_cast<uint8_t>(state);
}

std::vector<SimRequest> SimProduct::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {log_.begin(), log_.end()};
}

// Copies the log entries whose Command() matches, oldest first.
std::vector<SimRequest> SimProduct::Requests(uint8_t command) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<SimRequest> out;
    for (const SimRequest& r : log_) {
        if (r.Command() == command) out.push_back(r);
    }
    return out;
}

void SimProduct::ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

uint64_t SimProduct::PacketCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return packetCount_;
}

std::vector<uint8_t> SimProduct::LastFrame() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastFrame_;
}

uint64_t SimProduct::FrameCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frameCount_;
}

uint64_t SimProduct::StreamChunkCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return streamChunks_;
}

size_t SimProduct::OpenHandleCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handles_.size();
}

// The default refuses every report that is not a command packet; a product overrides this to
// accept its own.
bool SimProduct::OnOtherOutputReport(SimTransport, const uint8_t*, size_t) {
    return false;
}

// Backend side.

bool SimProduct::FindPath(const std::string& path, size_t* appearance, size_t* collection) const {
    // Searches every appearance, plugged or not, without the lock because paths never change.
    for (size_t a = 0; a < appearances_.size(); ++a) {
        const auto& paths = appearances_[a].paths;
        for (size_t c = 0; c < paths.size(); ++c) {
            if (paths[c] == path) {
                *appearance = a;
                *collection = c;
                return true;
            }
        }
    }
    return false;
}

bool SimProduct::IsPathPresent(const std::string& path) const {
    size_t a = 0, c = 0;
    // The lock is taken only after the lock-free lookup, to read the plug flag.
    if (!FindPath(path, &a, &c)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return appearances_[a].plugged;
}

void SimProduct::AppendPresentPaths(std::vector<std::string>& out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Appearance& appearance : appearances_) {
        if (appearance.plugged)
            out.insert(out.end(), appearance.paths.begin(), appearance.paths.end());
    }
}

void SimProduct::SetAccess(SimAccess access) {
    std::lock_guard<std::mutex> lock(mutex_);
    access_ = access;
}

// A path belonging to no appearance returns null without touching error. A known but unplugged
// path reports NotFound, and access None, or ReadOnly with write access requested, reports
// PermissionDenied.
std::unique_ptr<HidDevice> SimProduct::OpenPath(const std::string& path, const HidOpenFlags& flags,
                                                HidOpenError& error) {
    size_t a = 0, c = 0;
    if (!FindPath(path, &a, &c)) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    error = HidOpenError::NotFound;
    if (!appearances_[a].plugged) return nullptr;
    if (access_ == SimAccess::None || (access_ == SimAccess::ReadOnly && flags.writeAccess)) {
        error = HidOpenError::PermissionDenied;
        return nullptr;
    }
    // The handle is bound to the current generation, so a later unplug kills it even after a
    // replug. shared_from_this requires the product to be owned by a shared_ptr, and handles_
    // keeps only the raw pointer, which RemoveHandleLocked drops.
    auto handle =
        std::make_unique<SimHidDevice>(shared_from_this(), a, c, appearances_[a].generation, flags);
    handles_.push_back(handle.get());
    return handle;
}

// Handle side.

bool SimProduct::IsAliveLocked(size_t appearance, uint64_t generation) const {
    // A handle is alive only while its appearance is plugged and has not been unplugged since the
    // handle opened.
    const Appearance& a = appearances_[appearance];
    return a.plugged && a.generation == generation;
}

void SimProduct::RemoveHandleLocked(SimHidDevice* handle) {
    std::erase(handles_, handle);
}

void SimProduct::DeliverLocked(size_t appearance, size_t collection, const uint8_t* bytes,
                               size_t length, std::chrono::steady_clock::time_point due) {
    // Handles from an earlier plug cycle carry an older generation and are skipped.
    const uint64_t generation = appearances_[appearance].generation;
    for (SimHidDevice* handle : handles_) {
        if (handle->appearance_ == appearance && handle->collection_ == collection &&
            handle->generation_ == generation) {
            handle->EnqueueLocked(bytes, length, due);
        }
    }
}

bool SimProduct::HandleOutputLocked(size_t appearance, size_t collection, const uint8_t* report,
                                    size_t length) {
    const SimAppearanceModel& model = *appearances_[appearance].model;
    // Only the control collection takes output reports, and an empty report is refused.
    if (model.collections[collection].role != SimCollectionRole::Control || length == 0) {
        return false;
    }
    if (report[0] != kSimControlReportId) {
        return OnOtherOutputReport(model.transport, report, length);
    }
    // A command packet longer than kSimPacketSize is refused; a shorter one is zero-padded by the
    // copy below.
    if (length > kSimPacketSize) return false;
    std::array<uint8_t, kSimPacketSize> request{};
    std::memcpy(request.data(), report, length);
    const std::optional<Answer> answer = ProcessCommandLocked(model.transport, request);
    if (answer) {
        // The firmware answers in order: a slow answer holds back the ones after it.
        const auto due = std::max(lastAnswerDue_, std::chrono::steady_clock::now() +
                                                      std::chrono::milliseconds(answer->delayMs));
        // Example: a 500 ms slow answer sets lastAnswerDue_ to now + 500 ms, and an instant answer
        // to the next packet gets that same due time instead of now.
        lastAnswerDue_ = due;
        DeliverLocked(appearance, collection, answer->bytes.data(), answer->length, due);
    }
    return true;
}

// Firmware.

void SimProduct::LogLocked(const SimRequest& entry) {
    // Drops the oldest entry once kRequestLogLimit are held, so the log stays bounded.
    if (log_.size() >= kRequestLogLimit) log_.pop_front();
    log_.push_back(entry);
}

std::optional<SimProduct::Answer> SimProduct::ProcessCommandLocked(
    SimTransport transport, const std::array<uint8_t, kSimPacketSize>& request) {
    // Counted first, including packets lost to NoAnswer and packets sent while the link is down.
    ++packetCount_;
    SimRequest entry;
    entry.transport = transport;
    entry.packet = request;
    // The checksum field is read low byte first from bytes 1 and 2.
    entry.checksumOk = SimChecksum(request.data()) == (request[1] | (request[2] << 8));

    Answer answer;
    answer.bytes[0] = kSimControlReportId;
    std::copy_n(request.begin() + 4, 3, answer.bytes.begin() + 4);  // length and offset

    // Byte 7 stays 0 from the zeroed answer, nothing is executed and no fault is consulted.
    if (transport == SimTransport::Receiver && !linkUp_) {
        // The receiver answers for a device it cannot reach.
        answer.bytes[3] = kSimLinkDownCommand;
    } else {
        // A dropped answer is still logged, before answered is set.
        if (FaultHitLocked(SimFaultKind::NoAnswer)) {
            LogLocked(entry);
            return std::nullopt;
        }
        // Precedence: an ErrorStatus fault wins and the command is not executed, so a write is not
        // applied. A bad checksum also skips execution and keeps 0xFF.
        uint8_t status = kSimStatusFF;
        if (const SimFault* f = FaultHitLocked(SimFaultKind::ErrorStatus)) {
            status = f->status;
        } else if (entry.checksumOk) {
            status = ExecuteLocked(transport, request.data(), answer.bytes.data());
        }
        answer.bytes[3] = request[3];
        answer.bytes[7] = status;
        if (const SimFault* f = FaultHitLocked(SimFaultKind::WrongEcho)) {
            // Without an explicit echo the top bit is flipped, so 0x05 becomes 0x85.
            answer.bytes[3] = f->echo != 0 ? f->echo : static_cast<uint8_t>(request[3] ^ 0x80);
        }
        if (const SimFault* f = FaultHitLocked(SimFaultKind::SlowAnswer)) {
            // A negative delay counts as 0.
            answer.delayMs = std::max(0, f->delayMs);
        }
        if (const SimFault* f = FaultHitLocked(SimFaultKind::ShortAnswer)) {
            // Only the first answerLength bytes are delivered, kept between 1 and a full packet.
            answer.length = std::clamp<size_t>(f->answerLength, 1, kSimPacketSize);
        }
    }
    // Must follow every byte change above, the fault rewrites included.
    SetAnswerChecksum(answer.bytes.data());
    entry.answered = true;
    entry.answerCommand = answer.bytes[3];
    entry.status = answer.bytes[7];
    LogLocked(entry);
    return answer;
}

uint8_t SimProduct::ExecuteLocked(SimTransport transport, const uint8_t* request, uint8_t* answer) {
    const CommandRule* rule = FindRule(request[3]);
    const size_t length = request[4];
    // Offset is little-endian in bytes 5 and 6, length is byte 4, and the payload starts at byte
    // 8.
    const size_t offset = static_cast<size_t>(request[5] | (request[6] << 8));
    // A length over kSimMaxPayload is refused before any memory is touched.
    if (!rule || length > kSimMaxPayload) return kSimStatusFF;

    switch (rule->access) {
        case Access::Control:
            return kSimStatusOk;
        // Reached only when the device is reachable; through a receiver with the link down the
        // earlier branch answers and byte 8 stays 0.
        case Access::LinkQuery:
            answer[8] = 0xFF;
            return kSimStatusOk;
        case Access::Stream:
            // Here the offset addresses the frame assembly buffer, not a memory region.
            return StreamLocked(offset, request + 8, length);
        case Access::Read:
        case Access::Write:
            break;
    }
    std::vector<uint8_t>& memory = Region(rule->region);
    // The whole range must fit, so there are no partial reads or writes; an empty region refuses
    // every access.
    if (memory.empty() || offset + length > memory.size()) return kSimStatusFF;
    if (rule->access == Access::Write) {
        std::memcpy(memory.data() + offset, request + 8, length);
        return kSimStatusOk;
    }
    std::memcpy(answer + 8, memory.data() + offset, length);
    // When the read covers status byte 3, the answer reports the transport instead of memory.
    // Offset 0 with length 8 puts 1 in answer byte 11 through a receiver and 0 on the cable, while
    // memory keeps its own value.
    if (rule->region == SimRegion::Status && offset <= kWirelessFlagByte &&
        kWirelessFlagByte < offset + length) {
        answer[8 + kWirelessFlagByte - offset] = transport == SimTransport::Receiver ? 1 : 0;
    }
    return kSimStatusOk;
}

uint8_t SimProduct::StreamLocked(size_t offset, const uint8_t* payload, size_t length) {
    // A product with a zero frame size refuses streams. Chunks are checked against the 512-byte
    // buffer, not the frame size, so bytes beyond the frame are accepted but never reach
    // lastFrame_.
    if (frameBytes_ == 0 || offset + length > frameAssembly_.size()) return kSimStatusFF;
    ++streamChunks_;
    // Data is copied even into a broken frame; only the flags decide whether it counts.
    std::memcpy(frameAssembly_.data() + offset, payload, length);
    // A chunk at offset 0 always starts a new frame, and each later chunk must begin exactly where
    // the previous one ended. For a 45-byte frame, 40 bytes at 0 then 5 bytes at 40 complete it; a
    // repeated or skipped chunk breaks the frame until the next offset-0 chunk.
    if (offset == 0) {
        frameIntact_ = true;
        frameNext_ = length;
    } else if (frameIntact_ && offset == frameNext_) {
        frameNext_ += length;
    } else {
        frameIntact_ = false;  // a chunk went missing: this frame never completes
    }
    if (frameIntact_ && frameNext_ >= frameBytes_) {
        lastFrame_.assign(frameAssembly_.begin(),
                          frameAssembly_.begin() + static_cast<std::ptrdiff_t>(frameBytes_));
        ++frameCount_;
        // Reset so that further chunks without a new offset-0 chunk cannot complete the same frame
        // twice.
        frameIntact_ = false;
    }
    return kSimStatusOk;
}

}  // namespace omni
