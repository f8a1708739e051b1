/*
 * Holds the fixed table of supported HID interfaces and reads the vendor, product, interface and
 * collection numbers out of interface paths. It also keeps a mutex-guarded list of discovery
 * slots, one per table row. A slot is free while Bound is 0 and its path is empty. Bind sets both,
 * Free clears both, and every read or search takes the same lock.
 */
#include "device_link/DeviceRecord.h"

#include <cctype>

namespace omni {

bool SameIdentity(const DeviceRecord& a, const DeviceRecord& b) {
    // Compares the eight identity fields; Bound, HasTwin, TwinIndex and Path are ignored.
    return a.VendorId == b.VendorId && a.ProductId == b.ProductId &&
           a.InterfaceNumber == b.InterfaceNumber && a.CollectionNumber == b.CollectionNumber &&
           a.DeviceType == b.DeviceType && a.LinkKind == b.LinkKind && a.UsagePage == b.UsagePage &&
           a.Usage == b.Usage;
}

// A function-local static, built once on first use. Rows come in control/notification pairs, and
// TwinIndex names the row of the same link on the other transport: row 0 pairs with 2, row 1 with
// 3, row 4 with 6. The last three rows have no twin. Rows 0 and 2 differ only in DeviceType, so a
// path matching both fills slot 0 first and slot 2 next.
const std::array<DeviceRecord, 11>& SupportedInterfaces() {
    // Vendor, product, interface, collection, type, link, bound, usage page, usage, twin, twin
    // index.
    static const std::array<DeviceRecord, 11> table{{
        {0x320F, 0x505E, 1, 4, kKeyboardCable, kControlLink, 0, 0xFF1C, 0x92, 1, 2, {}},
        {0x320F, 0x505E, 1, 3, kKeyboardCable, kNotificationLink, 0, 0x000C, 0x01, 1, 3, {}},
        {0x320F, 0x505E, 1, 4, kKeyboardReceiver, kControlLink, 0, 0xFF1C, 0x92, 1, 0, {}},
        {0x320F, 0x505E, 1, 3, kKeyboardReceiver, kNotificationLink, 0, 0x000C, 0x01, 1, 1, {}},
        {0x320F, 0x221C, 1, 4, kMouseCable, kControlLink, 0, 0xFF1C, 0x92, 1, 6, {}},
        {0x320F, 0x221C, 1, 3, kMouseCable, kNotificationLink, 0, 0x000C, 0x01, 1, 7, {}},
        {0x320F, 0x221D, 1, 4, kMouseReceiver, kControlLink, 0, 0xFF1C, 0x92, 1, 4, {}},
        {0x320F, 0x221D, 1, 3, kMouseReceiver, kNotificationLink, 0, 0x000C, 0x01, 1, 5, {}},
        {0x320F, 0x1004, 1, 4, kMousePad, kControlLink, 0, 0xFF1C, 0x92, 0, 0, {}},
        {0x320F, 0x1004, 1, 3, kMousePad, kNotificationLink, 0, 0x000C, 0x01, 0, 0, {}},
        {0x0C76, 0x1630, 3, 0, kHeadset, kControlLink, 0, 0x000C, 0x01, 0, 0, {}},
    }};
    return table;
}

namespace {

// Returns -1 for any character that is not a hexadecimal digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a number the way "%x" does: blanks, an optional sign and "0x", then
// hexadecimal digits; 0 when there are none.
uint16_t ScanHex(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Skips "0x" only when a hex digit follows, so "0xg" reads the leading 0 and stops at the x.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        HexDigit(text[i + 2]) >= 0) {
        i += 2;
    }
    uint32_t value = 0;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        // Overflow wraps modulo 2^32, and only the low 16 bits are returned. Example: " -0x1A"
        // reads 26, negates to 0xFFFFFFE6 and returns 0xFFE6.
        value = value * 16 + static_cast<uint32_t>(HexDigit(text[i]));
    }
    if (negative) value = 0u - value;
    return static_cast<uint16_t>(value);
}

uint16_t ParseField(std::string_view path, std::string_view key) {
    // Uses the first place the key occurs. Only path characters are lowered, so keys must be
    // written in lower case. Example: "...VID_320F&PID_505E&MI_01&Col04..." yields 0x320F, 0x505E,
    // 1 and 4.
    for (size_t at = 0; at + key.size() <= path.size(); ++at) {
        bool match = true;
        for (size_t k = 0; k < key.size() && match; ++k) {
            match = std::tolower(static_cast<unsigned char>(path[at + k])) == key[k];
        }
        if (match) return ScanHex(path.substr(at + key.size()));
    }
    return 0;
}

}  // namespace

uint16_t ParseVendorId(std::string_view path) {
    return ParseField(path, "vid_");
}
uint16_t ParseProductId(std::string_view path) {
    return ParseField(path, "pid_");
}
uint16_t ParseInterfaceNumber(std::string_view path) {
    return ParseField(path, "&mi_");
}
uint16_t ParseCollectionNumber(std::string_view path) {
    return ParseField(path, "&col");
}

// Every slot starts free, because every table row has Bound 0 and an empty path.
DeviceRecordList::DeviceRecordList()
    : slots_(SupportedInterfaces().begin(), SupportedInterfaces().end()) {}

DeviceRecord DeviceRecordList::Get(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // An out-of-range index gives a default record with all fields 0.
    return index < slots_.size() ? slots_[index] : DeviceRecord{};
}

bool DeviceRecordList::IsBound(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return index < slots_.size() && slots_[index].Bound != 0;
}

std::string DeviceRecordList::PathOf(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return index < slots_.size() ? slots_[index].Path : std::string();
}

bool DeviceRecordList::IsFree(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return index < slots_.size() && slots_[index].Bound == 0 && slots_[index].Path.empty();
}

std::optional<size_t> DeviceRecordList::FirstFree(
    const std::function<bool(const DeviceRecord&)>& match) const {
    // match runs while the list's lock is held, so it must not call back into this list.
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < slots_.size(); ++i) {
        const DeviceRecord& slot = slots_[i];
        if (slot.Bound == 0 && slot.Path.empty() && (!match || match(slot))) return i;
    }
    return std::nullopt;
}

void DeviceRecordList::Bind(size_t index, const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Out-of-range indexes are ignored, and a slot that is already bound is overwritten.
    if (index >= slots_.size()) return;
    slots_[index].Bound = 1;
    slots_[index].Path = path;
}

void DeviceRecordList::Free(size_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Out-of-range indexes are ignored, and freeing a free slot changes nothing.
    if (index >= slots_.size()) return;
    slots_[index].Bound = 0;
    slots_[index].Path.clear();
}

}  // namespace omni
