/*
 * Simulates HID enumeration and opening over four simulated products plus a settable number of
 * foreign devices. Enumerate, OpenDevice and IsPresent ask each product in products_ order first,
 * then fall back on foreign paths. A foreign path's index is recovered from the path and checked
 * by rebuilding the path from it. A foreign device holds only its index, from which its attributes
 * are derived.
 */
#include "sim/SimBackend.h"

#include <cstdio>
#include <cstdlib>

#include "sim/SimLayouts.h"

namespace omni {
namespace {

constexpr char kForeignMarker[] = "#other-";

// An unrelated HID device: it opens, never sends a report and takes none.
class ForeignDevice final : public HidDevice {
public:
    explicit ForeignDevice(size_t index) : index_(index) {}
    HidAttributes Attributes() const override {
        // The vendor ID is 0x1000 plus the index modulo 256, and the product ID is the index cut
        // to 16 bits: index 300 gives 0x102C and 0x012C.
        return {static_cast<uint16_t>(0x1000 + index_ % 0x100), static_cast<uint16_t>(index_),
                0x0100};
    }
    std::vector<uint8_t> ReportDescriptor() const override {
        const auto d = SimForeignDescriptor();
        return {d.begin(), d.end()};
    }
    HidIoStatus Read(uint8_t*, size_t, int timeoutMs, Event& abort, size_t* transferred) override {
        if (transferred) *transferred = 0;
        // Returns Aborted if the abort event fires within the timeout and TimedOut otherwise; no
        // report ever arrives.
        return abort.Wait(timeoutMs) ? HidIoStatus::Aborted : HidIoStatus::TimedOut;
    }
    HidIoStatus Write(const uint8_t*, size_t, int, Event&, size_t* transferred) override {
        if (transferred) *transferred = 0;
        return HidIoStatus::Failed;
    }
    bool SetOutputReport(const uint8_t*, size_t) override { return false; }

private:
    size_t index_;
};

}  // namespace

SimBackend::SimBackend()
    : keyboard_(std::make_shared<SimKeyboard>()),
      mouse_(std::make_shared<SimMouse>()),
      pad_(std::make_shared<SimMousePad>()),
      headset_(std::make_shared<SimHeadset>()),
      products_{keyboard_.get(), mouse_.get(), pad_.get(), headset_.get()} {}

SimBackend::~SimBackend() = default;

SimProduct& SimBackend::Product(SimProductKind kind) {
    return *products_[static_cast<size_t>(kind)];
}

std::string SimBackend::ForeignPath(size_t index) {
    char text[96];
    // Index 5 gives "sim#vid_1005&pid_0005&mi_00#other-5".
    std::snprintf(text, sizeof text, "sim#vid_%04zx&pid_%04zx&mi_00%s%zu", 0x1000 + index % 0x100,
                  index & 0xFFFF, kForeignMarker, index);
    return text;
}

std::optional<size_t> SimBackend::ForeignIndex(const std::string& path) const {
    const size_t at = path.rfind(kForeignMarker);
    if (at == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const char* digits = path.c_str() + at + sizeof kForeignMarker - 1;
    const unsigned long long index = std::strtoull(digits, &end, 10);
    // Rejects a path with no digits, with characters after them, or with an index at or above the
    // current count. Rebuilding the path then rejects forms strtoull accepts but ForeignPath never
    // writes, such as leading zeros, a sign or a different prefix.
    if (end == digits || *end != '\0' || index >= foreignCount_) return std::nullopt;
    if (ForeignPath(index) != path) return std::nullopt;
    return static_cast<size_t>(index);
}

std::optional<std::vector<std::string>> SimBackend::Enumerate() {
    std::vector<std::string> paths;
    for (SimProduct* product : products_)
        product->AppendPresentPaths(paths);
    // The count is read once, so the loop sees a single value even if SetForeignDeviceCount runs
    // meanwhile.
    const size_t foreign = foreignCount_;
    for (size_t i = 0; i < foreign; ++i)
        paths.push_back(ForeignPath(i));
    return paths;
}

std::unique_ptr<HidDevice> SimBackend::OpenDevice(const std::string& path,
                                                  const HidOpenFlags& flags, HidOpenError& error) {
    // Starts as NotFound. A product's OpenPath may overwrite it while failing, and the loop still
    // tries the remaining products and the foreign paths.
    error = HidOpenError::NotFound;
    for (SimProduct* product : products_) {
        if (auto device = product->OpenPath(path, flags, error)) return device;
    }
    if (auto index = ForeignIndex(path)) return std::make_unique<ForeignDevice>(*index);
    return nullptr;
}

bool SimBackend::IsPresent(const std::string& path) {
    for (SimProduct* product : products_) {
        if (product->IsPathPresent(path)) return true;
    }
    return ForeignIndex(path).has_value();
}

}  // namespace omni
