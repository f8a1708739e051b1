/*
 * Polls the HID interface list on a worker thread and keeps the discovery slots in step with what
 * is plugged in. While a slot is free, each pass opens only paths whose parsed fields match a free
 * slot and binds the slot when the opened interface matches too. Arrivals and losses are sent to
 * the message loop and waited for. Open failures are posted once per path and cleared once the
 * path opens or is no longer listed. refused_ and firstScan_ are used only on the thread that runs
 * the passes.
 */
#include "device_link/DiscoveryThread.h"

#include <algorithm>

#include "platform/DebugOutput.h"

namespace omni {

namespace {

// The wait between passes; a set stop event ends it early.
constexpr int kPassIntervalMs = 100;

// The four identity fields a path names.
bool SamePathFields(const DeviceRecord& a, const DeviceRecord& b) {
    // Only these four can be read from a path before it is opened.
    return a.VendorId == b.VendorId && a.ProductId == b.ProductId &&
           a.InterfaceNumber == b.InterfaceNumber && a.CollectionNumber == b.CollectionNumber;
}

// The path fields plus what opening the interface tells.
bool SameInterface(const DeviceRecord& a, const DeviceRecord& b) {
    return SamePathFields(a, b) && a.UsagePage == b.UsagePage && a.Usage == b.Usage;
}

}  // namespace

DiscoveryThread::DiscoveryThread(HidBackend& backend, DeviceRecordList& slots, MessageLoop& loop,
                                 MessageSink sink, uint32_t firstScanMessage)
    : backend_(backend),
      slots_(slots),
      loop_(loop),
      sink_(std::move(sink)),
      firstScanMessage_(firstScanMessage),
      probe_(backend) {}

DiscoveryThread::~DiscoveryThread() {
    // Waits up to one second for the loop to end.
    if (thread_.IsRunning()) thread_.Stop(1000);
}

void DiscoveryThread::Start() {
    // A running thread is stopped first, and firstScan_ is reset, so each run posts the first-scan
    // message again.
    if (thread_.IsRunning()) thread_.Stop(1000);
    firstScan_ = true;
    thread_.Start([this](Event& stop) {
        while (!stop.IsSet()) {
            // Returning here skips the exit message, which is written only when the stop event
            // ends the loop.
            if (!RunPass(stop)) return;  // listing failed: no more arrivals or losses this run
            stop.Wait(kPassIntervalMs);
        }
        DebugOutput::Write("抓取设备线程设定退出");
    });
}

WorkerThread::StopResult DiscoveryThread::Stop(int timeoutMs) {
    return thread_.Stop(timeoutMs);
}

bool DiscoveryThread::RunPass(Event& stop) {
    // Listing and opening happen only while a slot is free; the presence check below runs on every
    // pass.
    if (slots_.FirstFree()) {
        if (!probe_.Enumerate()) return false;
        while (std::optional<std::string> path = probe_.NextPath()) {
            DeviceRecord probe;
            probe.VendorId = ParseVendorId(*path);
            probe.ProductId = ParseProductId(*path);
            probe.InterfaceNumber = ParseInterfaceNumber(*path);
            probe.CollectionNumber = ParseCollectionNumber(*path);

            // Only a path that could fill a free slot is ever opened.
            if (!slots_.FirstFree([&](const DeviceRecord& r) { return SamePathFields(r, probe); }))
                continue;
            // A NotFound failure is never reported. Any other failure is reported only when
            // emplace adds the path, so a path already refused stays silent.
            if (!probe_.Open(*path, true, false, true, false)) {
                const HidOpenError error = probe_.LastOpenError();
                // Vendor in the high 16 bits and product in the low: 0x320F and 0x505E give
                // 0x320F505E.
                const uint32_t product = uint32_t{probe.VendorId} << 16 | probe.ProductId;
                if (error != HidOpenError::NotFound && refused_.emplace(*path, product).second) {
                    DebugOutput::Writef("cannot open %s: %s", path->c_str(),
                                        HidOpenErrorText(error));
                    loop_.Post([sink = sink_, product, error] {
                        sink(WM_DEVICE_OPEN_FAILED, product, static_cast<intptr_t>(error));
                    });
                }
                continue;
            }
            // A path that opens after being refused posts the clearing message with lParam 0.
            if (refused_.erase(*path) != 0) {
                const uint32_t product = uint32_t{probe.VendorId} << 16 | probe.ProductId;
                loop_.Post([sink = sink_, product] { sink(WM_DEVICE_OPEN_FAILED, product, 0); });
            }

            // The opened handle's vendor and product replace the ones parsed from the path before
            // the full match.
            probe.VendorId = probe_.Attributes().VendorID;
            probe.ProductId = probe_.Attributes().ProductID;
            probe.UsagePage = probe_.Capabilities().UsagePage;
            probe.Usage = probe_.Capabilities().Usage;

            // Each slot is its table row, so a free matching slot is a supported interface.
            if (const auto slot = slots_.FirstFree(
                    [&](const DeviceRecord& r) { return SameInterface(r, probe); })) {
                // The slot is bound before Send, and Send waits for the handler with stop, so a
                // shutdown can end the wait.
                const size_t i = *slot;
                slots_.Bind(i, *path);
                loop_.Send([this, i] { sink_(WM_DEVICE_ARRIVED, i, 0); }, &stop);
            }
            // The probe handle is closed in every case; a bound slot keeps only its path.
            probe_.Close();
        }
        // A refused path that is no longer listed is forgotten and posts the clearing message.
        ForgetRefusedPathsNotIn(probe_.ListedPaths());
        // The first-scan message is posted only after a pass that listed paths, and only once per
        // run.
        if (firstScan_) {
            firstScan_ = false;
            loop_.Post([sink = sink_, message = firstScanMessage_] { sink(message, 0, 0); });
        }
        probe_.ReleasePaths();
    }

    // Each bound slot whose path is gone is freed before WM_DEVICE_LOST is sent, so the handler
    // already sees the slot free.
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_.IsBound(i)) continue;
        if (backend_.IsPresent(slots_.PathOf(i))) continue;
        slots_.Free(i);
        loop_.Send([this, i] { sink_(WM_DEVICE_LOST, i, 0); }, &stop);
    }
    return true;
}

void DiscoveryThread::ForgetRefusedPathsNotIn(const std::vector<std::string>& listed) {
    // erase returns the next iterator, so entries are removed during the walk without skipping
    // any.
    for (auto it = refused_.begin(); it != refused_.end();) {
        if (std::find(listed.begin(), listed.end(), it->first) != listed.end()) {
            ++it;
            continue;
        }
        loop_.Post([sink = sink_, product = it->second] {
            sink(WM_DEVICE_OPEN_FAILED, product, 0);
        });
        it = refused_.erase(it);
    }
}

}  // namespace omni
