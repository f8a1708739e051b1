#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device_link/HidBackend.h"
#include "sim/SimHeadset.h"
#include "sim/SimKeyboard.h"
#include "sim/SimMouse.h"
#include "sim/SimMousePad.h"
#include "sim/SimProduct.h"

namespace omni {

// Simulated HID interfaces: the four products, each with all its appearances,
// and on request some unrelated HID devices.
//
// Contract (that of HidBackend): a new backend holds every product with
// nothing plugged; Plug() on a product makes its appearance's collections
// appear in Enumerate(), in product order (keyboard, mouse, mouse pad,
// headset; cable before receiver; collections in interface and collection
// order), followed by the foreign devices. Open() gives a handle on a present
// path, nullptr otherwise. Handles keep their product alive, so they may
// outlive the backend. Thread-safe.
class SimBackend final : public HidBackend {
public:
    SimBackend();
    ~SimBackend() override;

    SimKeyboard& Keyboard() { return *keyboard_; }
    SimMouse& Mouse() { return *mouse_; }
    SimMousePad& MousePad() { return *pad_; }
    SimHeadset& Headset() { return *headset_; }
    SimProduct& Product(SimProductKind kind);

    // Lists that many unrelated HID devices too (they open, never answer).
    void SetForeignDeviceCount(size_t count) { foreignCount_ = count; }
    static std::string ForeignPath(size_t index);

    std::optional<std::vector<std::string>> Enumerate() override;
    std::unique_ptr<HidDevice> OpenDevice(const std::string& path, const HidOpenFlags& flags,
                                          HidOpenError& error) override;
    bool IsPresent(const std::string& path) override;

private:
    std::optional<size_t> ForeignIndex(const std::string& path) const;

    std::shared_ptr<SimKeyboard> keyboard_;
    std::shared_ptr<SimMouse> mouse_;
    std::shared_ptr<SimMousePad> pad_;
    std::shared_ptr<SimHeadset> headset_;
    std::array<SimProduct*, kSimProductCount> products_;
    std::atomic<size_t> foreignCount_{0};
};

}  // namespace omni
