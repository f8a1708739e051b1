#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace omni {

struct HidOpenFlags {
    bool readAccess = true;
    bool writeAccess = true;
    bool overlapped = true;
    bool shareReadOnly = false;
};

struct HidAttributes {
    uint16_t VendorID = 0;
    uint16_t ProductID = 0;
    uint16_t VersionNumber = 0;
};

enum class HidIoStatus { Ok, TimedOut, Aborted, Failed };

// Why an interface did not open.
enum class HidOpenError {
    None,
    PermissionDenied,  // the user may not open the node (no udev rule, or not at the seat)
    NotFound,          // the node is gone
    Busy,              // another program holds it exclusively
    NotThisDevice,     // the node now belongs to another device, or its descriptor is unusable
    Failed,            // anything else
};
// A short English phrase for the debug output ("permission denied").
const char* HidOpenErrorText(HidOpenError error);

// One opened HID interface: a single top-level collection.
//
// Contract:
// - Read() delivers one whole input report of this collection (byte 0 is its
//   report ID, 0 when the collection uses none) into the buffer, at most
//   `length` bytes. It waits up to timeoutMs (-1 without limit) and returns
//   Aborted at once when `abort` is set, consuming that signal. A report that
//   arrives is never split or lost between reads of the same handle.
// - Write() sends one whole output report (byte 0 the report ID) under the
//   same rules.
// - SetOutputReport() sends an output report on the control pipe.
// - Every open handle receives its own copy of every input report, as hidraw
//   readers do. A handle of a vanished device fails its transfers.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    virtual HidAttributes Attributes() const = 0;
    // The report descriptor of this collection: its Usage Page, Usage,
    // Collection(Application) ... End Collection, with the global items it needs.
    virtual std::vector<uint8_t> ReportDescriptor() const = 0;
    virtual HidIoStatus Read(uint8_t* buffer, size_t length, int timeoutMs, Event& abort,
                             size_t* transferred) = 0;
    virtual HidIoStatus Write(const uint8_t* report, size_t length, int timeoutMs, Event& abort,
                              size_t* transferred) = 0;
    virtual bool SetOutputReport(const uint8_t* report, size_t length) = 0;
};

// Where HID interfaces come from: the machine (hidraw) or the simulator.
//
// Contract: an interface path carries the identity fields "vid_", "pid_",
// "&mi_" and (for an interface of several top-level collections) "&col" as a
// Windows interface path does. Enumerate() lists every present interface, or
// nothing at all when listing fails. Open() gives a handle, or null and, when
// asked, the reason. IsPresent() answers whether a path is still there,
// opening nothing that stays open. Thread-safe.
class HidBackend {
public:
    virtual ~HidBackend() = default;
    virtual std::optional<std::vector<std::string>> Enumerate() = 0;
    std::unique_ptr<HidDevice> Open(const std::string& path, const HidOpenFlags& flags,
                                    HidOpenError* error = nullptr) {
        HidOpenError why = HidOpenError::None;
        std::unique_ptr<HidDevice> device = OpenDevice(path, flags, why);
        if (error && !device) *error = why == HidOpenError::None ? HidOpenError::Failed : why;
        if (error && device) *error = HidOpenError::None;
        return device;
    }
    virtual bool IsPresent(const std::string& path) = 0;

protected:
    // Sets `error` when it returns null (left None, the failure counts as Failed).
    virtual std::unique_ptr<HidDevice> OpenDevice(const std::string& path,
                                                  const HidOpenFlags& flags,
                                                  HidOpenError& error) = 0;
};

}  // namespace omni
