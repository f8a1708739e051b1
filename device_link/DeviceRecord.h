#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace omni {

// Device type codes.
enum DeviceType : uint16_t {
    kKeyboardCable = 1,
    kMouseCable = 2,
    kMousePad = 3,
    kMouseReceiver = 6,
    kHeadset = 7,
    kKeyboardReceiver = 9,
};

enum LinkKind : uint16_t { kControlLink = 0, kNotificationLink = 255 };

// One supported HID interface and, as a discovery slot, its binding.
struct DeviceRecord {
    uint16_t VendorId = 0;
    uint16_t ProductId = 0;
    uint16_t InterfaceNumber = 0;
    uint16_t CollectionNumber = 0;
    uint16_t DeviceType = 0;
    uint16_t LinkKind = 0;
    uint16_t Bound = 0;
    uint16_t UsagePage = 0;
    uint16_t Usage = 0;
    uint16_t HasTwin = 0;
    uint16_t TwinIndex = 0;
    std::string Path;
};

// Identity: the eight fields that name one interface of one product; the
// binding, the twin fields and the path take no part.
bool SameIdentity(const DeviceRecord& a, const DeviceRecord& b);

// The eleven supported interfaces, in slot order.
const std::array<DeviceRecord, 11>& SupportedInterfaces();

// Identity fields read from an interface path: a case-insensitive search for
// "vid_", "pid_", "&mi_" or "&col", then a hexadecimal number; 0 when the key
// or the number is missing; truncated to 16 bits.
uint16_t ParseVendorId(std::string_view path);
uint16_t ParseProductId(std::string_view path);
uint16_t ParseInterfaceNumber(std::string_view path);
uint16_t ParseCollectionNumber(std::string_view path);

// The discovery slots, one per supported interface, in table order.
//
// Contract: only the discovery thread binds and frees slots; any thread may
// read them. Every access takes the list's lock, so a reader sees a slot
// either before or after a change, never half of it.
class DeviceRecordList {
public:
    DeviceRecordList();  // copied from SupportedInterfaces(), all free

    size_t size() const { return slots_.size(); }
    DeviceRecord Get(size_t index) const;
    bool IsBound(size_t index) const;
    std::string PathOf(size_t index) const;
    bool IsFree(size_t index) const;
    // The first free slot whose record matches, looked at under one lock
    // (without a test, the first free slot at all).
    std::optional<size_t> FirstFree(
        const std::function<bool(const DeviceRecord&)>& match = {}) const;

    void Bind(size_t index, const std::string& path);
    void Free(size_t index);

private:
    mutable std::mutex mutex_;
    std::vector<DeviceRecord> slots_;
};

}  // namespace omni
