#pragma once

#include <atomic>
#include <memory>

#include "device_link/HidBackend.h"

namespace omni::test {

// Passes everything on to another backend and counts what the host did with
// it, so a test can tell how many transfers were made, not only what arrived.
//
// Contract: behaves exactly as the backend it wraps; the counts cover every
// handle it opened, including handles that outlive it. Thread-safe.
class CountingBackend final : public HidBackend {
public:
    explicit CountingBackend(HidBackend& inner) : inner_(inner) {}

    int Opens() const { return counts_->opens; }  // attempts, successful or not
    int Reads() const { return counts_->reads; }
    int Writes() const { return counts_->writes; }

    std::optional<std::vector<std::string>> Enumerate() override { return inner_.Enumerate(); }
    std::unique_ptr<HidDevice> OpenDevice(const std::string& path, const HidOpenFlags& flags,
                                          HidOpenError& error) override;
    bool IsPresent(const std::string& path) override { return inner_.IsPresent(path); }

    struct Counts {
        std::atomic<int> opens{0};
        std::atomic<int> reads{0};
        std::atomic<int> writes{0};
    };

private:
    HidBackend& inner_;
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

}  // namespace omni::test
