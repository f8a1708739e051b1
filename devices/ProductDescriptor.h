#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "device_link/DeviceRecord.h"

namespace omni {

class CBasicProfiledata;

// Tab order of the products ("option index"): the order of Products().
enum OptionIndex : int {
    kOptionMouse = 0,
    kOptionKeyboard = 1,
    kOptionMousePad = 2,
    kOptionHeadset = 3
};

// The products' own numbering, as the lighting engine and the light pages use it.
enum ProductIndex : int {
    kProductKeyboard = 0,
    kProductMouse = 1,
    kProductMousePad = 2,
    kProductHeadset = 3
};

// What a product is, as pages and routes speak of it (stored in profiles as
// these numbers).
enum class ProductKind : int { Keyboard = 1, Mouse = 2, MousePad = 3, Headset = 7 };

// What a product can do beyond what every device does. A device answers
// CQelvanorUSBDevice::Capability<T>() for exactly the capabilities its
// descriptor lists.
enum class Capability : uint32_t {
    KeyAssignments = 1u << 0,     // key or button table, used macros
    MacroDownload = 1u << 1,      // macro image
    DeviceOptions = 1u << 2,      // the settings page and its parameter block
    CustomColourPages = 1u << 3,  // colour pages of custom lighting
    MusicLighting = 1u << 4,      // takes the audio bands
    DpiStages = 1u << 5,          // DPI stages and pointer settings
    ShootingDownload = 1u << 6,   // shooting image
    HeadsetAudio = 1u << 7,       // microphone, monitoring, equaliser
    PowerStatus = 1u << 8,        // battery read on a receiver
};

constexpr uint32_t operator|(Capability a, Capability b) {
    return static_cast<uint32_t>(a) | static_cast<uint32_t>(b);
}
constexpr uint32_t operator|(uint32_t a, Capability b) {
    return a | static_cast<uint32_t>(b);
}

// One product, described once. Everything that asks "which product is this"
// asks its descriptor; a test checks the descriptors against the interface
// table, the factory data and the simulator.
struct ProductDescriptor {
    ProductKind kind;
    const char* name;  // "keyboard": debug output and tests
    OptionIndex option;
    ProductIndex productIndex;
    uint16_t vendorId;
    uint16_t cableProductId;
    DeviceType cableType;
    uint16_t receiverProductId;  // 0 without a receiver
    uint16_t receiverType;       // 0 without a receiver
    const char* dataFolderName;
    const char* panelLayout;
    const char* configBaseName;
    const char* macroListFile;
    int ledCount;
    int keyCount;
    bool hasPowerIndicator;
    int resyncDelayMs;
    uint32_t capabilities;
    // Debug texts of the product's threads and of its arrival and loss.
    const char* lightThreadExitText;
    const char* notificationThreadExitText;
    const char* arrivalText;
    const char* lossText;
    // The product's profile record.
    std::unique_ptr<CBasicProfiledata> (*makeProfileData)();

    bool Has(Capability c) const { return (capabilities & static_cast<uint32_t>(c)) != 0; }
    bool HasReceiver() const { return receiverType != 0; }
    bool IsReceiverType(uint16_t type) const { return HasReceiver() && type == receiverType; }
};

// The four products, in option order.
const std::array<ProductDescriptor, 4>& Products();
const ProductDescriptor& ProductAt(OptionIndex option);
const ProductDescriptor& ProductOf(ProductKind kind);
// The product a device type belongs to (cable or receiver); null for none.
const ProductDescriptor* ProductOfType(uint16_t deviceType);
// Whether a device type is a receiver's.
bool IsReceiverType(uint16_t deviceType);

// The layouts every product's tab and power indicator are built from.
inline constexpr const char* kTabLayout = "XML\\CustomControlXML\\DeviceOption.xml";
inline constexpr const char* kTabGroup = "tab_header_device";
inline constexpr const char* kPowerContainer = "device_power_switch";
inline constexpr const char* kPowerLayout = "XML\\CustomControlXML\\MpDevicePower.xml";

}  // namespace omni
