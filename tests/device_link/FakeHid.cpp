/*
 * Implements an in-memory HID machine for tests: FakeBackend owns FakeInterfaces, lists the
 * present ones and opens FakeHidDevice handles that register with their interface. Each
 * interface's mutex guards its handles, their input queues, written reports and scripted
 * callbacks, and its condition variable wakes blocked reads when input arrives, the device
 * vanishes or an abort is set. Writes record the report, then queue the responder's answers to
 * every open handle. Counters let tests check opens, reads, listings and handle lifetimes.
 */
#include "tests/device_link/FakeHid.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace omni::test {

FakeInterface::FakeInterface(std::string path, HidAttributes attributes,
                             std::vector<uint8_t> descriptor)
    : path_(std::move(path)), attributes_(attributes), descriptor_(std::move(descriptor)) {}

// Set under the mutex because Write copies the responder under the same lock.
void FakeInterface::SetResponder(Responder responder) {
    std::lock_guard<std::mutex> lock(mutex_);
    responder_ = std::move(responder);
}

void FakeInterface::SetWriteHook(std::function<void(const Report&)> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    writeHook_ = std::move(hook);
}

// Each open handle gets its own copy; with no handle open the report is dropped. Notifying after
// the lock is released lets woken readers take it at once.
void FakeInterface::PushInput(const Report& report) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (FakeHidDevice* handle : handles_)
            handle->queue_.push_back(report);
    }
    changed_.notify_all();
}

// Clearing present_ under the mutex means a reader between checking its wait condition and
// sleeping cannot miss the change.
void FakeInterface::Vanish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        present_ = false;
    }
    changed_.notify_all();
}

std::vector<Report> FakeInterface::Written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

void FakeInterface::ClearWritten() {
    std::lock_guard<std::mutex> lock(mutex_);
    written_.clear();
}

int FakeInterface::OpenHandles() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(handles_.size());
}

HidOpenFlags FakeInterface::LastFlags() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastFlags_;
}

// Handles join the owner's list here and leave it in the destructor, so PushInput only reaches
// live handles.
FakeHidDevice::FakeHidDevice(FakeInterface& owner) : owner_(owner) {
    std::lock_guard<std::mutex> lock(owner_.mutex_);
    owner_.handles_.push_back(this);
}

FakeHidDevice::~FakeHidDevice() {
    {
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        auto& handles = owner_.handles_;
        handles.erase(std::remove(handles.begin(), handles.end(), this), handles.end());
    }
    ++destroyed;
    // A nonzero count means a Read or Write on this handle had not yet returned when it was
    // destroyed.
    if (transfers_ > 0) ++destroyedInTransfer;
}

namespace {

// Counts a transfer running on a handle; declared first, it is the last thing
// the transfer touches.
class TransferScope {
public:
    explicit TransferScope(std::atomic<int>& count) : count_(count) { ++count_; }
    ~TransferScope() { --count_; }

private:
    std::atomic<int>& count_;
};

// Wakes a wait on the interface when the abort event is set. It never calls
// into the event while holding the interface's lock.
class AbortFlag final : public Event::Listener {
public:
    AbortFlag(std::mutex& mutex, std::condition_variable& changed)
        : mutex_(mutex), changed_(changed) {}
    void OnSet() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }
    bool IsSet() const { return set_; }  // read under the interface's lock

private:
    std::mutex& mutex_;
    std::condition_variable& changed_;
    bool set_ = false;
};

}  // namespace

HidIoStatus FakeHidDevice::Read(uint8_t* buffer, size_t length, int timeoutMs, Event& abort,
                                size_t* transferred) {
    TransferScope transfer(transfers_);
    if (transferred) *transferred = 0;
    AbortFlag flag(owner_.mutex_, owner_.changed_);
    // Listening before TryConsume leaves no gap: an abort already set is consumed here, and one
    // set later wakes the wait through OnSet.
    abort.AddListener(&flag);
    if (abort.TryConsume()) {
        abort.RemoveListener(&flag);
        return HidIoStatus::Aborted;
    }
    HidIoStatus status;
    {
        std::unique_lock<std::mutex> lock(owner_.mutex_);
        ++owner_.reads_;
        ++owner_.readsInFlight_;
        const auto ready = [&] { return flag.IsSet() || !owner_.present_ || !queue_.empty(); };
        bool woken = true;
        // A negative timeout waits without limit; wait_for returns false only when time ran out
        // with the condition still unmet.
        if (timeoutMs < 0) {
            owner_.changed_.wait(lock, ready);
        } else {
            woken = owner_.changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
        }
        // Abort wins over an unplugged device, which wins over a timeout, so queued input is
        // delivered only when none of these apply.
        if (flag.IsSet()) {
            status = HidIoStatus::Aborted;
        } else if (!owner_.present_) {
            status = HidIoStatus::Failed;
        } else if (!woken) {
            status = HidIoStatus::TimedOut;
        } else {
            const Report report = std::move(queue_.front());
            queue_.pop_front();
            // A report longer than the buffer is cut: a 64-byte report read into 32 bytes
            // transfers 32 and the rest is lost.
            const size_t n = std::min(length, report.size());
            std::memcpy(buffer, report.data(), n);
            if (transferred) *transferred = n;
            status = HidIoStatus::Ok;
        }
        --owner_.readsInFlight_;
    }
    abort.RemoveListener(&flag);
    // The listener only wakes the wait, so the event is consumed here to keep it from aborting the
    // next transfer; the linger then runs outside the lock.
    if (status == HidIoStatus::Aborted) {
        abort.TryConsume();
        std::this_thread::sleep_for(owner_.abortLinger_.load());
    }
    return status;
}

// The timeout is ignored and only an abort already set stops the write; a vanished device fails
// without recording anything.
HidIoStatus FakeHidDevice::Write(const uint8_t* report, size_t length, int, Event& abort,
                                 size_t* transferred) {
    TransferScope transfer(transfers_);
    if (transferred) *transferred = 0;
    if (abort.TryConsume()) return HidIoStatus::Aborted;
    const Report written(report, report + length);
    FakeInterface::Responder responder;
    std::function<void(const Report&)> hook;
    {
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        if (!owner_.present_) return HidIoStatus::Failed;
        owner_.written_.push_back(written);
        // Responder and hook are copied under the lock and run after it is released, so they may
        // call back into the interface without deadlocking.
        responder = owner_.responder_;
        hook = owner_.writeHook_;
    }
    if (hook) hook(written);
    if (responder) {
        // Answers go to every open handle, not only the one written to.
        for (const Report& answer : responder(written))
            owner_.PushInput(answer);
    }
    if (transferred) *transferred = length;
    return HidIoStatus::Ok;
}

// Records the report like Write but runs neither hook nor responder.
bool FakeHidDevice::SetOutputReport(const uint8_t* report, size_t length) {
    std::lock_guard<std::mutex> lock(owner_.mutex_);
    if (!owner_.present_) return false;
    owner_.written_.emplace_back(report, report + length);
    return true;
}

FakeInterface& FakeBackend::Add(const std::string& path, uint16_t vendorId, uint16_t productId,
                                std::vector<uint8_t> descriptor) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each interface lives behind a unique_ptr, so the returned reference stays valid when later
    // Adds grow the vector.
    interfaces_.push_back(std::make_unique<FakeInterface>(
        path, HidAttributes{vendorId, productId, 0x0100}, std::move(descriptor)));
    return *interfaces_.back();
}

// Vanished interfaces are skipped, so an interface added again under the same path is the one
// found.
FakeInterface* FakeBackend::Find(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : interfaces_) {
        if (entry->Path() == path && entry->Present()) return entry.get();
    }
    return nullptr;
}

std::optional<std::vector<std::string>> FakeBackend::Enumerate() {
    // Counted before the failure check, so failed listings count too.
    ++enumerations_;
    if (enumerationFails_) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> paths;
    for (auto& entry : interfaces_) {
        if (entry->Present()) paths.push_back(entry->Path());
    }
    return paths;
}

std::unique_ptr<HidDevice> FakeBackend::OpenDevice(const std::string& path,
                                                   const HidOpenFlags& flags, HidOpenError& error) {
    FakeInterface* found = Find(path);
    // A refusal overrides NotFound; opens and the last flags are recorded only when a handle is
    // actually returned.
    if (!found) error = HidOpenError::NotFound;
    if (openRefused_) error = HidOpenError::PermissionDenied;
    if (!found || openRefused_) return nullptr;
    ++found->opens_;
    {
        std::lock_guard<std::mutex> lock(found->mutex_);
        found->lastFlags_ = flags;
    }
    return std::make_unique<FakeHidDevice>(*found);
}

bool FakeBackend::IsPresent(const std::string& path) {
    return Find(path) != nullptr;
}

// ProductPath("kb", 0x505E, 4) gives "/fake/kb#vid_320f&pid_505e&mi_01&col04".
std::string ProductPath(const std::string& name, uint16_t productId, int collection) {
    char identity[64];
    std::snprintf(identity, sizeof identity, "#vid_320f&pid_%04x&mi_01&col%02x", productId,
                  collection);
    return "/fake/" + name + identity;
}

}  // namespace omni::test
