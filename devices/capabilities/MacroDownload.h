#pragma once

#include <vector>

#include "devices/DevicePages.h"
#include "devices/ProductDescriptor.h"

namespace omni {

// A product that keeps macros in its memory (keyboard, mouse).
//
// Contract: runs on the user-interface thread.
class MacroDownload {
public:
    static constexpr Capability kCapability = Capability::MacroDownload;
    virtual ~MacroDownload() = default;

    // Sends the macros' image: 0 when sent (or nothing to send), the number
    // of events too many plus one when it does not fit, -1 when refused.
    virtual int WriteMacros(const std::vector<int>& macros) = 0;
    // The macro editor of the panel; null without one.
    virtual IMacroPage* MacroPage() = 0;
};

}  // namespace omni
