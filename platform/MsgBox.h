#pragma once

#include <string>

namespace omni {

// Shows the modal message window.
//
// Contract: MsgBox() returns 1 only when the user confirmed. Title and text
// are language keys when textIsKey is set; an empty title or text keeps the
// skin's own. buttons 0 shows only the confirm button, 1 confirm and cancel.
class MsgBoxHost {
public:
    virtual ~MsgBoxHost() = default;
    virtual int MsgBox(const std::string& title, const std::string& text, int dpi, bool textIsKey,
                       int buttons) = 0;
};

}  // namespace omni
