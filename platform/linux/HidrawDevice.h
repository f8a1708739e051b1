#pragma once

#include <optional>

#include <vector>

#include "device_link/HidBackend.h"
#include "platform/linux/HidrawInterfaces.h"

namespace omni {

// One top-level collection of an open hidraw node.
//
// Contract: works on the file descriptor it is given (and owns) with poll,
// read and write, so a transfer waits without limit or up to its time-out
// and ends at once when its abort event is set (an eventfd woken by the
// event's listener). Reads deliver only the reports the filter accepts, each
// whole; one read and one write may run at the same time, never two of
// either. A node that goes away fails every transfer. A write cannot be cut
// short once the kernel has it; the kernel bounds it.
class HidrawDevice final : public HidDevice {
public:
    HidrawDevice(int fd, HidAttributes attributes, std::vector<uint8_t> descriptor,
                 HidrawReportFilter filter);
    ~HidrawDevice() override;
    HidrawDevice(const HidrawDevice&) = delete;
    HidrawDevice& operator=(const HidrawDevice&) = delete;

    HidAttributes Attributes() const override { return attributes_; }
    std::vector<uint8_t> ReportDescriptor() const override { return descriptor_; }
    HidIoStatus Read(uint8_t* buffer, size_t length, int timeoutMs, Event& abort,
                     size_t* transferred) override;
    HidIoStatus Write(const uint8_t* report, size_t length, int timeoutMs, Event& abort,
                      size_t* transferred) override;
    // On the control pipe when the kernel offers it, else as an interrupt write.
    bool SetOutputReport(const uint8_t* report, size_t length) override;

private:
    // Waits until the node is ready for `events`: nothing then, else why the
    // transfer ends (timed out, aborted, failed).
    std::optional<HidIoStatus> WaitFor(short events, int wakeFd, Event& abort, int timeoutMs,
                                       long long deadlineMs);

    int fd_;
    int readWake_;
    int writeWake_;
    HidAttributes attributes_;
    std::vector<uint8_t> descriptor_;
    HidrawReportFilter filter_;
    std::vector<uint8_t> raw_;  // one whole report as the kernel hands it over
};

}  // namespace omni
