#pragma once

#include <cstdint>

namespace omni::audio {

// The headset this library serves, by its USB identity.
constexpr uint16_t kHeadsetVendorId = 0x0C76;
constexpr uint16_t kHeadsetProductId = 0x1630;

// Whether a sink's or source's "device.vendor.id" and "device.product.id"
// properties (hexadecimal text, as udev writes them: "0c76") name that
// device. Missing or malformed properties never match.
bool MatchesUsbId(const char* vendorProperty, const char* productProperty, uint16_t vendor,
                  uint16_t product);

}  // namespace omni::audio
