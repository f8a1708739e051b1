#pragma once

#include <cstdint>

#include "devices/ProductDescriptor.h"

namespace omni {

// A product with DPI stages and pointer settings (mouse).
//
// Contract: runs on the user-interface thread.
class DpiStages {
public:
    static constexpr Capability kCapability = Capability::DpiStages;
    virtual ~DpiStages() = default;

    // The colour chosen in the palette for stage `stage`.
    virtual void SetDpiStageColour(int stage, uint32_t argb) = 0;
};

}  // namespace omni
