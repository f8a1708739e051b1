#pragma once

#include <functional>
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

    // Sends the macros' image on the device's worker. The result (0 when sent
    // or nothing to send, the number of events too many plus one when it does
    // not fit, -1 when refused) goes to `reported` on the loop thread after
    // the download, and is returned when the worker runs inline (otherwise
    // kResultQueued).
    virtual int WriteMacros(const std::vector<int>& macros,
                            std::function<void(int)> reported = {}) = 0;
    // The macro editor of the panel; null without one.
    virtual IMacroPage* MacroPage() = 0;
};

}  // namespace omni
