/*
 * Builds the about window from its skin at a fixed size. It fills its version label from a
 * language text plus the version, and repaints on a language change instead of passing that
 * message on.
 */
#include "shell/ui/dialogs/CAboutWnd.h"

#include <QWidget>

#include "shell/AppMessages.h"

namespace omni {

CAboutWnd::CAboutWnd()
    : CChildWnd({"closebtn", "maxbtn", "restorebtn", "minbtn", "menubtn"}, "SET_WND DPI SET ERROR",
                true) {}

bool CAboutWnd::Create(WindowImplBase* owner) {
    return WindowImplBase::Create(owner, "  ", 0, 0, kWidth, kHeight);
}

void CAboutWnd::SetVersionText(const std::string& version) {
    UiControl* probe = FindControl("text_test");
    UiControl* label = FindControl("software_ver_label");
    if (!probe || !label) return;
    // The hidden probe turns the key into the current language's text.
    probe->SetTextKey("software_rev_text");
    label->SetText(probe->GetText() + version);
}

intptr_t CAboutWnd::HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, bool& handled) {
    if (msg == WM_LANGUAGE_CHANGED) {
        if (GetWidget()) GetWidget()->update();
        handled = true;
        // The message stops here: handled is set and 0 returned, so CChildWnd never sees it.
        return 0;
    }
    return CChildWnd::HandleMessage(msg, wParam, lParam, handled);
}

}  // namespace omni
