/*
 * Shared base of the dialog windows: the title-button names given at construction are resolved to
 * controls by InitWindow in the same order, and Notify maps a clicked control back to its name by
 * position. OnTitleButton acts on that name; when it declines, the click goes to the subclass's
 * OnClick and then to WindowImplBase. HandleMessage takes over system commands. Close either
 * closes with 0, calls the quit handler, or posts an application exit, and the other commands run
 * and then bring the max/restore buttons in line. SetDpi only records a value from a fixed list.
 */
#include "shell/ui/dialogs/CChildWnd.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

#include "platform/ControlName.h"
#include "platform/DebugOutput.h"
#include "shell/ui/WindowMessage.h"

namespace omni {

namespace {
// The values SetDpi accepts; any other value falls back to 96.
constexpr int kDpiValues[] = {48, 72, 96, 120, 144, 168, 192};
}  // namespace

CChildWnd::CChildWnd(std::vector<std::string> titleButtons, const char* dpiErrorText,
                     bool systemCloseQuits)
    : titleButtonNames_(std::move(titleButtons)),
      dpiErrorText_(dpiErrorText),
      systemCloseQuits_(systemCloseQuits) {}

void CChildWnd::InitWindow() {
    // Cleared first so a repeated call does not append a second set; titleButtons_ must stay
    // index-aligned with titleButtonNames_, because Notify uses a position in one to read the
    // other.
    titleButtons_.clear();
    for (const std::string& name : titleButtonNames_)
        titleButtons_.push_back(FindControl(name));
}

void CChildWnd::SetDpi(int dpi) {
    // An unchanged value returns before validation, so no error text is written for it.
    if (dpi == dpi_) return;
    // For example, SetDpi(100) is not in the list, so the error text is written and 96 is stored.
    if (std::find(std::begin(kDpiValues), std::end(kDpiValues), dpi) == std::end(kDpiValues)) {
        DebugOutput::Write(dpiErrorText_);
        dpi = 96;
    }
    dpi_ = dpi;
}

void CChildWnd::Notify(TNotifyUI& msg) {
    if (msg.type == NotifyType::Click && msg.pSender) {
        const auto found = std::find(titleButtons_.begin(), titleButtons_.end(), msg.pSender);
        // The found pointer's offset picks the name at the same position, e.g. the second entry of
        // {"closebtn", "maxbtn"} gives "maxbtn". A listed name that OnTitleButton declines (such
        // as "laterbtn") still reaches OnClick.
        if (found != titleButtons_.end() &&
            OnTitleButton(titleButtonNames_[static_cast<size_t>(found - titleButtons_.begin())])) {
            return;
        }
        if (OnClick(msg.pSender->GetName())) return;
    }
    WindowImplBase::Notify(msg);
}

bool CChildWnd::OnTitleButton(const std::string& name) {
    struct Command {
        const char* button;
        uintptr_t command;
    };
    static constexpr Command kCommands[] = {
        {"minbtn", WindowMessage::kScMinimize},
        {"maxbtn", WindowMessage::kScMaximize},
        {"restorebtn", WindowMessage::kScRestore},
    };
    // "closebtn" is handled here rather than by a system command, and ends the window with result
    // 0.
    if (NameEquals(name, "closebtn")) {
        Close(0);
        return true;
    }
    for (const Command& row : kCommands) {
        if (NameEquals(name, row.button)) {
            SendMessage(WindowMessage::kSysCommand, row.command);
            return true;
        }
    }
    // "menubtn" is consumed without any action; any other name returns false so Notify passes the
    // click to OnClick.
    return NameEquals(name, "menubtn");
}

intptr_t CChildWnd::HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, bool& handled) {
    // Only system commands are taken over, and only once the widget exists; everything else goes
    // to the base class.
    if (msg != WindowMessage::kSysCommand || !GetWidget()) {
        return WindowImplBase::HandleMessage(msg, wParam, lParam, handled);
    }
    handled = true;
    if (wParam == WindowMessage::kScClose) {
        // Windows built without systemCloseQuits just close; the others use the quit handler when
        // set, else post an exit to the event loop.
        if (!systemCloseQuits_) {
            Close(0);
        } else if (quit_) {
            quit_();
        } else {
            Loop().Post([] { QCoreApplication::exit(0); });
        }
        return 0;
    }
    // The maximised state is compared before and after the command, so the buttons swap only on a
    // real change; minimising a normal window leaves them as they are.
    const bool wasMaximised = GetWidget()->isMaximized();
    RunSystemCommand(wParam);
    if (GetWidget()->isMaximized() != wasMaximised) ShowMaximisedState(!wasMaximised);
    return 0;
}

void CChildWnd::ShowMaximisedState(bool maximised) {
    if (UiControl* max = FindControl("maxbtn")) max->SetVisible(!maximised);
    if (UiControl* restore = FindControl("restorebtn")) restore->SetVisible(maximised);
}

}  // namespace omni
