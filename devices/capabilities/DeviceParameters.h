#pragma once

#include "devices/ProductDescriptor.h"
#include "platform/UiControl.h"

namespace omni {

// A product with a settings page and a parameter block (keyboard, mouse).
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
    // A control of the settings page changed; true when it was one of them.
    virtual bool OnOptionNotify(const TNotifyUI& msg) = 0;
};

}  // namespace omni
