#pragma once

#include "platform/MsgBox.h"

namespace omni {

class WindowImplBase;

// The core's message boxes, shown as the message window over `owner` (the
// main window; null centres them on the screen).
class MsgWndHost final : public MsgBoxHost {
public:
    explicit MsgWndHost(WindowImplBase* owner = nullptr) : owner_(owner) {}
    void SetOwner(WindowImplBase* owner) { owner_ = owner; }

    int MsgBox(const std::string& title, const std::string& text, int dpi, bool textIsKey,
               int buttons) override;

private:
    WindowImplBase* owner_;
};

}  // namespace omni
