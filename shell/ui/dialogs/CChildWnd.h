#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/ui/WindowImplBase.h"

namespace omni {

// What the message box, about and settings windows share: their title-bar
// buttons, their DPI value and what the system menu's Close does.
//
// Contract:
// - The title-bar buttons named at construction are looked up once, when the
//   window is built; a click on one of them: "closebtn" closes with 0,
//   "minbtn" / "maxbtn" / "restorebtn" minimise, maximise, restore,
//   "menubtn" does nothing. Every other click goes to OnClick().
// - SetDpi() takes 48, 72, 96, 120, 144, 168 and 192; any other value writes
//   the window's error text and 96 is used. Qt scales the whole program
//   itself, so the value is kept for the window's logic only.
// - Windows made with systemCloseQuits end the program on the system menu's
//   Close (Alt+F4) through the quit handler (by default the application's
//   event loops end); the others just close with 0.
// - A minimise, maximise or restore that changes whether the window is
//   maximised shows "maxbtn" or "restorebtn" to match.
class CChildWnd : public WindowImplBase {
public:
    void SetQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }
    void SetDpi(int dpi);
    int GetDpi() const { return dpi_; }

    void Notify(TNotifyUI& msg) override;

protected:
    CChildWnd(std::vector<std::string> titleButtons, const char* dpiErrorText,
              bool systemCloseQuits);

    // Called by subclasses that override InitWindow.
    void InitWindow() override;
    intptr_t HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, bool& handled) override;
    // A click on a control that is not a title-bar button; true when taken.
    virtual bool OnClick(const std::string& name) {
        (void)name;
        return false;
    }

private:
    // True when the button is one the window handles itself.
    bool OnTitleButton(const std::string& name);
    void ShowMaximisedState(bool maximised);

    std::vector<std::string> titleButtonNames_;
    std::vector<UiControl*> titleButtons_;
    const char* dpiErrorText_;
    bool systemCloseQuits_;
    int dpi_ = 96;
    std::function<void()> quit_;
};

}  // namespace omni
