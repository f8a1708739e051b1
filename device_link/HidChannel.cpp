/*
 * Wraps one HID interface taken from a backend. Open() gets the handle, parses its report
 * descriptor and keeps only the first top-level collection, along with its caps, input items and
 * decoder sources, all guarded by one mutex. Read() and Write() copy the shared device pointer
 * under the lock and run the transfer outside it. Close() can then drop the channel's reference
 * and signal the abort events while a transfer still holds its own. DecodeInput() fills the input
 * items from a report through the stored decoder. Enumerate() takes a snapshot of the backend's
 * paths, which NextPath() walks with a cursor kept outside the mutex.
 */
#include "device_link/HidChannel.h"

#include "device_link/DeviceRecord.h"
#include "device_link/ReportDescriptor.h"

namespace omni {

namespace {

// The longest path the channel keeps: 259 UTF-16 code units.
constexpr size_t kMaxPathUnits = 259;

// Length of UTF-8 text in UTF-16 code units, as the path field counts it.
size_t Utf16Units(const std::string& text) {
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        // Each lead byte counts once and continuation bytes are skipped. For example, a two-byte
        // character (0xC3 0xA9) counts 1 unit, while a four-byte character counts 2.
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
    }
    return units;
}

}  // namespace

// The parsed collection and where each input data item reads its bits.
struct HidChannel::Decoder {
    TopLevelCollection collection;
    std::vector<InputItemSource> sources;
};

HidChannel::HidChannel(HidBackend& backend) : backend_(backend) {}

HidChannel::~HidChannel() {
    // Close() runs first so any transfer in flight is told to abort. The enumeration list is then
    // freed as well.
    Close();
    ReleasePaths();
}

bool HidChannel::Open(const std::string& path, bool readAccess, bool writeAccess, bool overlapped,
                      bool shareReadOnly) {
    // Called before taking the lock because Close() locks mutex_ itself, and std::mutex is not
    // recursive.
    Close();
    std::lock_guard<std::mutex> lock(mutex_);
    flags_ = HidOpenFlags{readAccess, writeAccess, overlapped, shareReadOnly};
    // Preset so that a path rejected for its length reports NotFound.
    lastOpenError_ = HidOpenError::NotFound;
    if (Utf16Units(path) > kMaxPathUnits) return false;

    HidOpenError error = HidOpenError::None;
    // The backend's unique_ptr becomes a shared_ptr so that transfers can hold the device after
    // Close() drops the channel's copy.
    std::shared_ptr<HidDevice> device = backend_.Open(path, flags_, &error);
    lastOpenError_ = error;
    if (!device) return false;
    const std::vector<uint8_t> bytes = device->ReportDescriptor();
    std::optional<ParsedReportDescriptor> parsed =
        ParseReportDescriptor(bytes.data(), bytes.size());
    // An unparsable descriptor, or one with no top-level collection, is reported as NotThisDevice.
    // Nothing has been stored yet, so the channel stays closed.
    if (!parsed || parsed->Collections.empty()) {
        lastOpenError_ = HidOpenError::NotThisDevice;
        return false;
    }

    auto decoder = std::make_unique<Decoder>();
    decoder->collection = std::move(parsed->Collections.front());
    attributes_ = device->Attributes();
    caps_ = CollectionCaps(decoder->collection);
    // MakeInputItems fills decoder->sources in step with the returned items, so item i is decoded
    // through sources[i].
    inputItems_ = MakeInputItems(decoder->collection, decoder->sources);
    decoder_ = std::move(decoder);
    interfaceNumber_ = ParseInterfaceNumber(path);
    collectionNumber_ = ParseCollectionNumber(path);
    path_ = path;
    device_ = std::move(device);
    return true;
}

void HidChannel::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Wakes a read or write that is waiting. A signal left behind when nothing waits is consumed
    // at the start of the next transfer.
    if (reading_) readAbort_.Set();
    if (writing_) writeAbort_.Set();
    // A transfer in flight keeps its own reference; the device goes when it returns.
    device_.reset();
    decoder_.reset();
    inputItems_.clear();
    attributes_ = HidAttributes{};
    caps_ = HidCaps{};
    interfaceNumber_ = 0;
    collectionNumber_ = 0;
    path_.clear();
}

bool HidChannel::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return device_ != nullptr;
}

std::string HidChannel::Path() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

namespace {

// Passes a cancel event's signal on to a transfer's abort event.
struct AbortForwarder final : Event::Listener {
    explicit AbortForwarder(Event& target) : target(target) {}
    void OnSet() override { target.Set(); }
    Event& target;
};

}  // namespace

bool HidChannel::Read(uint8_t* buffer, size_t length, size_t* transferred, int timeoutMs,
                      Event* cancel) {
    if (transferred) *transferred = 0;
    std::shared_ptr<HidDevice> device;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!device_ || !flags_.readAccess) return false;
        device = device_;
        // Consumed under the lock before reading_ is set, so only a Close() or cancel issued from
        // now on can end this read.
        readAbort_.TryConsume();  // an abort meant for an earlier transfer
        reading_ = true;
    }
    // The forwarder lives on this stack frame, so it must be removed from `cancel` before Read
    // returns.
    AbortForwarder forwarder(readAbort_);
    if (cancel) {
        cancel->AddListener(&forwarder);
        // Checked after the listener is added: a cancel set before registration is caught here,
        // and one set afterwards arrives through OnSet.
        if (cancel->IsSet()) readAbort_.Set();
    }
    size_t count = 0;
    const HidIoStatus status = device->Read(buffer, length, timeoutMs, readAbort_, &count);
    if (cancel) cancel->RemoveListener(&forwarder);
    reading_ = false;
    if (status != HidIoStatus::Ok) return false;
    // On failure `transferred` stays 0 from the reset at the top.
    if (transferred) *transferred = count;
    return true;
}

bool HidChannel::Write(const uint8_t* buffer, size_t length, size_t* transferred, int timeoutMs) {
    if (transferred) *transferred = 0;
    std::shared_ptr<HidDevice> device;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!device_ || !flags_.writeAccess) return false;
        device = device_;
        writeAbort_.TryConsume();
        writing_ = true;
    }
    size_t count = 0;
    const HidIoStatus status = device->Write(buffer, length, timeoutMs, writeAbort_, &count);
    writing_ = false;
    if (status != HidIoStatus::Ok) return false;
    if (transferred) *transferred = count;
    return true;
}

bool HidChannel::SetOutputReport(const uint8_t* report, size_t length) {
    std::shared_ptr<HidDevice> device;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        device = device_;
    }
    // Returns false when the channel is closed.
    return device && device->SetOutputReport(report, length);
}

bool HidChannel::DecodeInput(const uint8_t* report, size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!decoder_) return false;
    // Runs under the lock so Close() cannot free the decoder or clear the items during a decode.
    return DecodeInputReport(decoder_->collection, decoder_->sources, report, length, inputItems_);
}

uint16_t HidChannel::FirstInputUsage() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inputItems_.empty()) return 0;
    const HidDataItem& first = inputItems_.front();
    // The first slot holds 0 when the last decode found no usage in that item's range.
    if (first.kind != HidDataItem::Kind::ButtonList || first.Usages.empty()) return 0;
    return first.Usages.front();
}

bool HidChannel::Enumerate() {
    std::optional<std::vector<std::string>> paths = backend_.Enumerate();
    // The cursor restarts whether or not listing works. A failed listing leaves an empty list, so
    // NextPath() returns nullopt.
    cursor_ = 0;
    if (!paths) {
        paths_.clear();
        return false;
    }
    paths_ = std::move(*paths);
    return true;
}

std::optional<std::string> HidChannel::NextPath() {
    if (cursor_ >= paths_.size()) return std::nullopt;
    return paths_[cursor_++];
}

void HidChannel::ReleasePaths() {
    paths_.clear();
    // shrink_to_fit also gives back the list's capacity, not just its contents.
    paths_.shrink_to_fit();
    cursor_ = 0;
}

}  // namespace omni
