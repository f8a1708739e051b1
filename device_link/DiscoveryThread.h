#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "device_link/DeviceRecord.h"
#include "device_link/HidBackend.h"
#include "device_link/HidChannel.h"
#include "platform/MessageLoop.h"
#include "platform/WorkerThread.h"

namespace omni {

constexpr uint32_t WM_DEVICE_ARRIVED = 0x0C12;
constexpr uint32_t WM_DEVICE_LOST = 0x0C13;
// A supported interface was found but did not open (wParam vendor << 16 |
// product, lParam the HidOpenError), or one that was so is gone (lParam 0).
constexpr uint32_t WM_DEVICE_OPEN_FAILED = 0x0C14;

// Finds the supported interfaces by polling and follows them as they come
// and go.
//
// Contract: every 100 ms, while any slot is free, lists the machine's HID
// interfaces, opens only those whose path matches a free slot's identity,
// binds a slot when attributes and capabilities match too, and Send()s
// WM_DEVICE_ARRIVED (wParam = slot) to the window, waiting until it is
// handled. After the first pass that scanned it Post()s the first-scan
// message once. Every bound slot whose path has gone is freed and
// WM_DEVICE_LOST is sent. A failed enumeration ends the thread.
// An interface that could fill a free slot but does not open is named with
// its reason on the debug output and posted as WM_DEVICE_OPEN_FAILED once,
// not at every pass; when it is no longer listed, that is posted too, so a
// re-plugged device is tried and reported afresh.
class DiscoveryThread {
public:
    using MessageSink = std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

    DiscoveryThread(HidBackend& backend, DeviceRecordList& slots, MessageLoop& loop,
                    MessageSink sink, uint32_t firstScanMessage);
    ~DiscoveryThread();

    void Start();
    WorkerThread::StopResult Stop(int timeoutMs);

    // One pass of the loop (scan when a slot is free, then the presence
    // check), run on the calling thread; false when the enumeration failed.
    bool RunPass(Event& stop);

private:
    HidBackend& backend_;
    DeviceRecordList& slots_;
    MessageLoop& loop_;
    MessageSink sink_;
    uint32_t firstScanMessage_;
    HidChannel probe_;
    bool firstScan_ = true;
    // Paths that did not open, with the product they name; discovery thread only.
    std::map<std::string, uint32_t> refused_;
    void ForgetRefusedPathsNotIn(const std::vector<std::string>& listed);
    WorkerThread thread_;
};

}  // namespace omni
