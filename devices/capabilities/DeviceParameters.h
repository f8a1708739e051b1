#pragma once

#include "devices/ProductDescriptor.h"

namespace omni {

// A product with a parameter block of settings and lighting (keyboard, mouse);
// its settings page is a DevicePage of its own.
//
// Contract: runs on the user-interface thread.
class DeviceParameters {
public:
    static constexpr Capability kCapability = Capability::DeviceOptions;
    virtual ~DeviceParameters() = default;

    // Sends the profile's lighting and settings as profile `profile`'s record
    // with byte 0 = byte0; a closed port sends nothing (0).
    virtual int WriteDeviceParameters(int profile, int byte0, int byte59 = 1, int screenWidth = 0,
                                      int screenHeight = 0) = 0;
};

}  // namespace omni
