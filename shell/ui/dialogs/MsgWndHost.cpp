/*
 * Forwards the core's message box requests to MsgBox with the current owner, which SetOwner may
 * change between calls.
 */
#include "shell/ui/dialogs/MsgWndHost.h"

#include "shell/ui/dialogs/CMsgWnd.h"

namespace omni {

int MsgWndHost::MsgBox(const std::string& title, const std::string& text, int dpi, bool textIsKey,
                       int buttons) {
    return omni::MsgBox(owner_, title, text, dpi, textIsKey, buttons);
}

}  // namespace omni
