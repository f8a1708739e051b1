#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device_link/HidBackend.h"

namespace omni::test {

using Report = std::vector<uint8_t>;

class FakeHidDevice;

// One interface of a fake machine: identity, descriptor, scripted answers,
// and a record of what it was sent.
class FakeInterface {
public:
    // Turns a written report into the input reports the device answers with.
    using Responder = std::function<std::vector<Report>(const Report& written)>;

    FakeInterface(std::string path, HidAttributes attributes, std::vector<uint8_t> descriptor);

    const std::string& Path() const { return path_; }
    HidAttributes Attributes() const { return attributes_; }
    const std::vector<uint8_t>& Descriptor() const { return descriptor_; }

    void SetResponder(Responder responder);
    // Runs on the writing thread before the answer is queued.
    void SetWriteHook(std::function<void(const Report&)> hook);
    void PushInput(const Report& report);  // to every open handle, as hidraw does
    void Vanish();                         // unplugged: transfers fail, no more opens
    // An aborted read lingers this long before it returns, as a driver
    // finishing a cancelled transfer does.
    void SetAbortLinger(std::chrono::milliseconds linger) { abortLinger_ = linger; }
    bool Present() const { return present_; }

    std::vector<Report> Written() const;
    void ClearWritten();
    int Opens() const { return opens_; }
    int OpenHandles() const;
    int Reads() const { return reads_; }
    int ReadsInFlight() const { return readsInFlight_; }
    HidOpenFlags LastFlags() const;

private:
    friend class FakeHidDevice;
    friend class FakeBackend;

    const std::string path_;
    const HidAttributes attributes_;
    const std::vector<uint8_t> descriptor_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<FakeHidDevice*> handles_;
    std::vector<Report> written_;
    Responder responder_;
    std::function<void(const Report&)> writeHook_;
    HidOpenFlags lastFlags_;
    std::atomic<bool> present_{true};
    std::atomic<std::chrono::milliseconds> abortLinger_{std::chrono::milliseconds(0)};
    std::atomic<int> opens_{0};
    std::atomic<int> reads_{0};
    std::atomic<int> readsInFlight_{0};
};

// A handle on a FakeInterface.
class FakeHidDevice final : public HidDevice {
public:
    explicit FakeHidDevice(FakeInterface& owner);
    ~FakeHidDevice() override;

    HidAttributes Attributes() const override { return owner_.attributes_; }
    std::vector<uint8_t> ReportDescriptor() const override { return owner_.descriptor_; }
    HidIoStatus Read(uint8_t* buffer, size_t length, int timeoutMs, Event& abort,
                     size_t* transferred) override;
    HidIoStatus Write(const uint8_t* report, size_t length, int timeoutMs, Event& abort,
                      size_t* transferred) override;
    bool SetOutputReport(const uint8_t* report, size_t length) override;

    // Handles destroyed so far, and how many of them while a transfer was
    // still running on them.
    static inline std::atomic<int> destroyed{0};
    static inline std::atomic<int> destroyedInTransfer{0};

private:
    friend class FakeInterface;
    FakeInterface& owner_;
    std::deque<Report> queue_;  // guarded by the owner's mutex
    std::atomic<int> transfers_{0};
};

// A machine made of FakeInterfaces, listed in the order they were added.
class FakeBackend final : public HidBackend {
public:
    FakeInterface& Add(const std::string& path, uint16_t vendorId, uint16_t productId,
                       std::vector<uint8_t> descriptor);
    FakeInterface* Find(const std::string& path);
    void SetEnumerationFails(bool fails) { enumerationFails_ = fails; }
    void SetOpenRefused(bool refused) { openRefused_ = refused; }
    int Enumerations() const { return enumerations_; }

    std::optional<std::vector<std::string>> Enumerate() override;
    std::unique_ptr<HidDevice> OpenDevice(const std::string& path, const HidOpenFlags& flags,
                                          HidOpenError& error) override;
    bool IsPresent(const std::string& path) override;

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<FakeInterface>> interfaces_;
    std::atomic<bool> enumerationFails_{false};
    std::atomic<bool> openRefused_{false};
    std::atomic<int> enumerations_{0};
};

// Windows-style path of one of our products' interfaces.
std::string ProductPath(const std::string& name, uint16_t productId, int collection);

}  // namespace omni::test
