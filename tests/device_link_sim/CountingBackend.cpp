/*
 * Wraps every device that the inner backend opens in a CountingDevice, which adds to shared atomic
 * counters on each Read and Write and then passes the call on unchanged. The counters are held
 * through a shared_ptr by both the backend and each wrapped device, so handles that outlive the
 * backend keep counting.
 */
#include "tests/device_link_sim/CountingBackend.h"

namespace omni::test {
namespace {

class CountingDevice final : public HidDevice {
public:
    CountingDevice(std::unique_ptr<HidDevice> inner,
                   std::shared_ptr<CountingBackend::Counts> counts)
        : inner_(std::move(inner)), counts_(std::move(counts)) {}

    HidAttributes Attributes() const override { return inner_->Attributes(); }
    std::vector<uint8_t> ReportDescriptor() const override { return inner_->ReportDescriptor(); }
    HidIoStatus Read(uint8_t* buffer, size_t length, int timeoutMs, Event& abort,
                     size_t* transferred) override {
        // The count goes up before the call is forwarded, so reads that fail or time out are
        // counted as well.
        ++counts_->reads;
        return inner_->Read(buffer, length, timeoutMs, abort, transferred);
    }
    HidIoStatus Write(const uint8_t* report, size_t length, int timeoutMs, Event& abort,
                      size_t* transferred) override {
        ++counts_->writes;
        return inner_->Write(report, length, timeoutMs, abort, transferred);
    }
    bool SetOutputReport(const uint8_t* report, size_t length) override {
        return inner_->SetOutputReport(report, length);
    }

private:
    std::unique_ptr<HidDevice> inner_;
    // This pointer shares the counters with the backend that opened the handle.
    std::shared_ptr<CountingBackend::Counts> counts_;
};

}  // namespace

std::unique_ptr<HidDevice> CountingBackend::OpenDevice(const std::string& path,
                                                       const HidOpenFlags& flags,
                                                       HidOpenError& error) {
    // Counted before the attempt, so failed opens are included; a failed open returns nullptr
    // without wrapping anything.
    ++counts_->opens;
    std::unique_ptr<HidDevice> device = inner_.Open(path, flags, &error);
    if (!device) return nullptr;
    return std::make_unique<CountingDevice>(std::move(device), counts_);
}

}  // namespace omni::test
