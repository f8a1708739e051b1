#pragma once

#include <span>
#include <string_view>

#include "platform/UiControl.h"

namespace omni {

// A page of a device panel that owns its controls: it binds them by name once
// and handles the notifications of the controls in its own subtree, so no
// route table lists them.
//
// Contract: runs on the user-interface thread. Notify() is offered every
// notification whose sender lies under Root() and returns true when it
// handled it (nothing else then sees it). ControlNames() lists every name
// the page binds or answers to (prefixes of numbered names end in '_');
// a test checks them against the page's skin layout.
class DevicePage {
public:
    virtual ~DevicePage() = default;
    virtual UiControl* Root() const = 0;
    virtual bool Notify(const TNotifyUI& msg) = 0;
    virtual std::span<const std::string_view> ControlNames() const = 0;
    // Shows the stored settings again.
    virtual void Refresh() {}
};

// Whether `control` is `root` or lies under it.
inline bool IsUnder(const UiControl* control, const UiControl* root) {
    for (const UiControl* c = control; c && root; c = c->GetParent()) {
        if (c == root) return true;
    }
    return false;
}

}  // namespace omni
