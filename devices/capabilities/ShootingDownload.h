#pragma once

#include <functional>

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

    // Sends the four gun scripts of the model folder as one image on the
    // device's worker; `done` gets the result on the loop thread (1 sent,
    // 0 port closed or receiver without link, -1 refused). kResultRefused,
    // with nothing sent, when the scripts are too long for one image.
    virtual int WriteShootData(std::function<void(int)> done = {}) = 0;
    // The shooting page of the panel; null without one.
    virtual IShootPage* ShootPage() = 0;
};

}  // namespace omni
