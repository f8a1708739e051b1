#pragma once

#include <mutex>
#include <string>

#include "device_link/HidBackend.h"

namespace omni {

// The machine's HID interfaces through hidraw.
//
// Contract: Enumerate() lists every hidraw node that hidapi finds, one
// interface per top-level collection of its report descriptor (see
// HidrawInterfacePath for the path text); it fails only when hidapi cannot
// start. Open() opens the node of a path, checks that it still belongs to the
// path's vendor and product, and returns the path's collection; the sharing
// and overlapped flags mean nothing here. IsPresent() answers from sysfs that
// the node exists and belongs to the same vendor and product. Thread-safe.
class HidrawBackend final : public HidBackend {
public:
    // `sysfsClass` is where the hidraw nodes' sysfs entries live.
    explicit HidrawBackend(std::string sysfsClass = "/sys/class/hidraw");

    std::optional<std::vector<std::string>> Enumerate() override;
    std::unique_ptr<HidDevice> OpenDevice(const std::string& path, const HidOpenFlags& flags,
                                          HidOpenError& error) override;
    bool IsPresent(const std::string& path) override;
    // What an open() failing with `errorNumber` means for the user.
    static HidOpenError OpenErrorOf(int errorNumber);

private:
    std::string sysfsClass_;
    std::mutex enumerateLock_;  // hidapi's enumeration keeps global state
};

}  // namespace omni
