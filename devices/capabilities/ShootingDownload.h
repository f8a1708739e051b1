#pragma once

#include "devices/DevicePages.h"
#include "devices/ProductDescriptor.h"

namespace omni {

// A product that keeps shooting data in its memory (mouse).
//
// Contract: runs on the user-interface thread.
class ShootingDownload {
public:
    static constexpr Capability kCapability = Capability::ShootingDownload;
    virtual ~ShootingDownload() = default;

    // The shooting page of the panel; null without one.
    virtual IShootPage* ShootPage() = 0;
};

}  // namespace omni
