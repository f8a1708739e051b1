/*
 * Implements one open handle on a simulated collection. The handle uses its product's mutex: the
 * product adds input reports through EnqueueLocked under that lock, and Read takes them off,
 * releasing the lock while it waits on the arrival and abort events. Writes pass straight to the
 * product's output handling. Every transfer first checks the access flag, and checks that the
 * appearance is still alive at the generation the handle was opened with.
 */
#include "sim/SimHidDevice.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

#include "sim/SimProduct.h"

namespace omni {

SimHidDevice::SimHidDevice(std::shared_ptr<SimProduct> product, size_t appearance,
                           size_t collection, uint64_t generation, const HidOpenFlags& flags)
    : product_(std::move(product)),
      appearance_(appearance),
      collection_(collection),
      generation_(generation),
      flags_(flags) {}

SimHidDevice::~SimHidDevice() {
    // Done under the product's lock, the same lock that guards queue_ for EnqueueLocked and Read.
    std::lock_guard<std::mutex> lock(product_->mutex_);
    product_->RemoveHandleLocked(this);
}

HidAttributes SimHidDevice::Attributes() const {
    const SimAppearanceModel& model = *product_->appearances_[appearance_].model;
    return {model.vendorId, model.productId, 0x0105};
}

std::vector<uint8_t> SimHidDevice::ReportDescriptor() const {
    const auto descriptor =
        product_->appearances_[appearance_].model->collections[collection_].descriptor;
    return {descriptor.begin(), descriptor.end()};
}

void SimHidDevice::EnqueueLocked(const uint8_t* bytes, size_t length, TimePoint due) {
    // When the queue is full, the new report is dropped and the older ones are kept.
    if (queue_.size() >= kQueueLimit) return;
    queue_.push_back(Queued{due, std::vector<uint8_t>(bytes, bytes + length)});
    // The auto-reset event wakes at most one wait, and Read rechecks the queue after waking.
    arrival_.Set();
}

HidIoStatus SimHidDevice::Read(uint8_t* buffer, size_t length, int timeoutMs, Event& abort,
                               size_t* transferred) {
    using namespace std::chrono;
    if (transferred) *transferred = 0;
    const auto start = steady_clock::now();
    const auto deadline = start + milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int waitMs = -1;
        {
            std::lock_guard<std::mutex> lock(product_->mutex_);
            if (!flags_.readAccess || !product_->IsAliveLocked(appearance_, generation_)) {
                return HidIoStatus::Failed;
            }
            const auto now = steady_clock::now();
            // Only the front is examined, so a front report due later holds back the ones queued
            // behind it.
            if (!queue_.empty() && queue_.front().due <= now) {
                const std::vector<uint8_t>& report = queue_.front().bytes;
                // The report is cut to the caller's buffer, and the rest of a longer report is
                // lost.
                const size_t n = std::min(length, report.size());
                std::memcpy(buffer, report.data(), n);
                if (transferred) *transferred = n;
                queue_.pop_front();
                return HidIoStatus::Ok;
            }
            // A timeout of 0 returns TimedOut at once when nothing is due.
            if (timeoutMs >= 0 && now >= deadline) return HidIoStatus::TimedOut;
            auto until = timeoutMs >= 0 ? deadline : steady_clock::time_point::max();
            if (!queue_.empty()) until = std::min(until, queue_.front().due);
            if (until != steady_clock::time_point::max()) {
                // Round up so the wait never ends just before the due time.
                const auto ms = duration_cast<milliseconds>(until - now).count() + 1;
                waitMs = static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max()));
            }
        }
        // Waiting without the lock lets the product enqueue meanwhile. Result 0 is the abort
        // event; any other result loops back to recheck.
        if (Event::WaitAny({&abort, &arrival_}, waitMs) == 0) return HidIoStatus::Aborted;
    }
}

HidIoStatus SimHidDevice::Write(const uint8_t* report, size_t length, int /*timeoutMs*/,
                                Event& /*abort*/, size_t* transferred) {
    // The simulated device takes a report at once, so there is nothing to wait for.
    if (transferred) *transferred = 0;
    if (!SetOutputReport(report, length)) return HidIoStatus::Failed;
    if (transferred) *transferred = length;
    return HidIoStatus::Ok;
}

bool SimHidDevice::SetOutputReport(const uint8_t* report, size_t length) {
    std::lock_guard<std::mutex> lock(product_->mutex_);
    if (!flags_.writeAccess || !product_->IsAliveLocked(appearance_, generation_)) return false;
    return product_->HandleOutputLocked(appearance_, collection_, report, length);
}

}  // namespace omni
