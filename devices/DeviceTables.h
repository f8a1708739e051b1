/*
 * Two fixed tables describe the four supported products in parallel. Row i of kDeviceOptions holds
 * the tab row's layout, group and power container names, the data folder, a product index and the
 * USB vendor and product IDs. Row i of kDeviceModels holds the same product's LED and key counts,
 * power indicator flag, power status hold, panel layout and config base name. Both arrays must
 * stay the same length and in the same order.
 */
#pragma once

#include <array>
#include <cstdint>

namespace omni {

// One product as the tab row shows it (index = option index).
struct DeviceOptionRow {
    const char* tabLayout;
    const char* tabGroup;
    const char* powerContainer;
    const char* dataFolderName;
    // productIndex need not equal the row index: the first row carries 1 and the second 0.
    int productIndex;
    uint16_t vendorId;
    uint16_t productId;
    uint16_t deviceType;
    uint16_t linkKind;
};

// The product's panel and counts (same index).
struct DeviceModelRow {
    int ledCount;
    int keyCount;
    bool hasPowerIndicator;
    int powerStatusHold;
    const char* panelLayout;
    const char* configBaseName;
};

inline constexpr const char* kPowerLayout = "XML\\CustomControlXML\\MpDevicePower.xml";

inline constexpr std::array<DeviceOptionRow, 4> kDeviceOptions = {{
    {"XML\\CustomControlXML\\DeviceOption.xml", "tab_header_device", "device_power_switch", "mouse",
     1, 0x320F, 0x221C, 2, 0},
    {"XML\\CustomControlXML\\DeviceOption.xml", "tab_header_device", "device_power_switch",
     "keyboard", 0, 0x320F, 0x505E, 1, 0},
    {"XML\\CustomControlXML\\DeviceOption.xml", "tab_header_device", "device_power_switch",
     "MousePad", 2, 0x320F, 0x1004, 3, 0},
    {"XML\\CustomControlXML\\DeviceOption.xml", "tab_header_device", "device_power_switch", "HD", 3,
     0x0C76, 0x1630, 7, 0},
}};

inline constexpr std::array<DeviceModelRow, 4> kDeviceModels = {{
    {15, 11, true, -1, "XML\\DeviceXml\\mousedevice.xml", "tilvo_light"},
    {170, 170, true, -1, "XML\\DeviceXml\\keyboarddevice.xml", "tilvo_light"},
    {15, 0, false, -1, "XML\\DeviceXml\\mousepaddevice.xml", "tilvo_light"},
    {13, 0, false, -1, "XML\\DeviceXml\\hs6533device.xml", "tilvo_light"},
}};

}  // namespace omni
