#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "device_link/HidBackend.h"
#include "platform/Event.h"

namespace omni {

class SimProduct;

// One open handle on one collection of a simulated appearance.
//
// Contract (that of HidDevice): input reports queue per handle in order, each
// readable from its due time on (a slow answer's is later); at most
// kQueueLimit wait, further ones are dropped as hidraw drops them. Read() waits on its own
// arrival event and the caller's abort event, never polling. A handle of an
// unplugged appearance fails every transfer, and a read waiting on it returns
// at once. A handle opened without read or write access fails that direction.
class SimHidDevice final : public HidDevice {
public:
    static constexpr size_t kQueueLimit = 64;

    SimHidDevice(std::shared_ptr<SimProduct> product, size_t appearance, size_t collection,
                 uint64_t generation, const HidOpenFlags& flags);
    ~SimHidDevice() override;

    HidAttributes Attributes() const override;
    std::vector<uint8_t> ReportDescriptor() const override;
    HidIoStatus Read(uint8_t* buffer, size_t length, int timeoutMs, Event& abort,
                     size_t* transferred) override;
    HidIoStatus Write(const uint8_t* report, size_t length, int timeoutMs, Event& abort,
                      size_t* transferred) override;
    bool SetOutputReport(const uint8_t* report, size_t length) override;

private:
    friend class SimProduct;
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Queued {
        TimePoint due;
        std::vector<uint8_t> bytes;
    };

    // Under the product's lock.
    void EnqueueLocked(const uint8_t* bytes, size_t length, TimePoint due);
    void WakeLocked() { arrival_.Set(); }

    const std::shared_ptr<SimProduct> product_;
    const size_t appearance_;
    const size_t collection_;
    const uint64_t generation_;
    const HidOpenFlags flags_;
    std::deque<Queued> queue_;  // guarded by the product's lock
    Event arrival_{Event::Kind::AutoReset};
};

}  // namespace omni
