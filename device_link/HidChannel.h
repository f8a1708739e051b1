#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device_link/HidBackend.h"
#include "platform/Event.h"

namespace omni {

// Capabilities of an opened interface's top-level collection. Report byte
// lengths count the report ID byte, as the Windows HID stack reports them.
struct HidCaps {
    uint16_t Usage = 0;
    uint16_t UsagePage = 0;
    uint16_t InputReportByteLength = 0;
    uint16_t OutputReportByteLength = 0;
    uint16_t FeatureReportByteLength = 0;
    uint16_t NumberInputButtonCaps = 0;
    uint16_t NumberInputValueCaps = 0;
    uint16_t NumberOutputButtonCaps = 0;
    uint16_t NumberOutputValueCaps = 0;
    uint16_t NumberFeatureButtonCaps = 0;
    uint16_t NumberFeatureValueCaps = 0;
};

// One decodable field of an input report.
struct HidDataItem {
    enum class Kind { ButtonList, Value } kind = Kind::ButtonList;
    uint16_t UsagePage = 0;
    bool StatusOk = true;
    uint8_t ReportID = 0;
    bool IsDataSet = false;
    // Button list: the usages on in the last report, in range order, 0-terminated when shorter.
    uint16_t UsageMin = 0;
    uint16_t UsageMax = 0;
    std::vector<uint16_t> Usages;  // capacity = the most usages the field can report
    // Value.
    uint16_t ValueUsage = 0;
    uint32_t RawValue = 0;
    int32_t ScaledValue = 0;
};

// One opened HID interface, the system's only way to touch one.
//
// Contract:
// - Open() closes any open interface first, then opens the path and reads
//   its attributes, capabilities and descriptor; fails (leaving the channel
//   closed) when the path is longer than 259 characters or any of that fails;
//   LastOpenError() then says why (None after a successful open).
// - Read()/Write() move one whole report and wait up to timeoutMs (-1 without
//   limit); a time-out cancels the transfer. Close() from another thread ends
//   a transfer in flight at once with failure; the device stays valid until
//   every transfer using it has returned.
// - One read and one write may be in flight at the same time.
// - DecodeInput() decodes an input report into the input data items; a
//   report ID that matches no item decodes as success touching nothing.
// - The enumeration list and its cursor are used by the discovery thread only.
class HidChannel {
public:
    explicit HidChannel(HidBackend& backend);
    ~HidChannel();
    HidChannel(const HidChannel&) = delete;
    HidChannel& operator=(const HidChannel&) = delete;

    bool Open(const std::string& path, bool readAccess, bool writeAccess, bool overlapped,
              bool shareReadOnly);
    void Close();
    bool IsOpen() const;
    HidOpenError LastOpenError() const { return lastOpenError_; }

    // `cancel`, when given, ends the read like a Close() would once it is set
    // (a notification thread passes its stop event).
    bool Read(uint8_t* buffer, size_t length, size_t* transferred, int timeoutMs,
              Event* cancel = nullptr);
    bool Write(const uint8_t* buffer, size_t length, size_t* transferred, int timeoutMs);
    bool SetOutputReport(const uint8_t* report, size_t length);
    bool DecodeInput(const uint8_t* report, size_t length);

    const HidAttributes& Attributes() const { return attributes_; }
    const HidCaps& Capabilities() const { return caps_; }
    uint16_t InterfaceNumber() const { return interfaceNumber_; }
    uint16_t CollectionNumber() const { return collectionNumber_; }
    std::string Path() const;
    const std::vector<HidDataItem>& InputItems() const { return inputItems_; }
    // The first usage of the first input data item: a device's notification
    // code. 0 when that item is a value or holds no usage.
    uint16_t FirstInputUsage() const;

    // Enumeration (discovery channel only).
    bool Enumerate();
    std::optional<std::string> NextPath();
    const std::vector<std::string>& ListedPaths() const { return paths_; }
    void ReleasePaths();

private:
    HidBackend& backend_;
    // The implementation keeps its state below; see HidChannel.cpp.
    mutable std::mutex mutex_;
    std::shared_ptr<HidDevice> device_;
    std::string path_;
    HidOpenFlags flags_;
    HidAttributes attributes_;
    HidCaps caps_;
    uint16_t interfaceNumber_ = 0;
    uint16_t collectionNumber_ = 0;
    std::vector<HidDataItem> inputItems_;
    struct Decoder;
    std::unique_ptr<Decoder> decoder_;
    Event readAbort_;
    Event writeAbort_;
    std::atomic<bool> reading_{false};
    std::atomic<bool> writing_{false};
    std::atomic<HidOpenError> lastOpenError_{HidOpenError::None};
    std::vector<std::string> paths_;
    size_t cursor_ = 0;
};

}  // namespace omni
