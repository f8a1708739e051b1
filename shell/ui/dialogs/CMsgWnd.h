#pragma once

#include <QSize>

#include <string>

#include "shell/ui/dialogs/CChildWnd.h"

namespace omni {

// The modal message window ("XML_MSG"): a title, a text, "confirm_btn" and
// "cancel_btn". It returns 1 only through "confirm_btn"; "cancel_btn",
// "closebtn", Escape and the system menu's Close return 0.
class CMsgWnd final : public CChildWnd {
public:
    CMsgWnd();

    // An empty title or text keeps the skin's. Keys are shown in the current
    // language and follow language changes; plain texts are shown as given.
    void SetTitle(const std::string& title, bool isKey);
    void SetMessage(const std::string& text, bool isKey);
    // 0: only "confirm_btn"; 1: "confirm_btn" and "cancel_btn"; any other
    // value keeps the skin's choice.
    void SetButtons(int buttons);
    // Grows the window to the text (never below the layout's own size).
    void FitToText();

protected:
    std::string GetSkinFile() override { return "XML_MSG"; }
    std::string GetWindowClassName() const override { return "MsgWnd"; }
    void InitWindow() override;
    bool OnClick(const std::string& name) override;

private:
    QSize designed_;
};

// Shows the message window owned by `owner` (null: centred on the screen),
// modally, and returns 1 when the user confirmed, 0 otherwise. Title and
// text are language keys when textIsKey is set.
int MsgBox(WindowImplBase* owner, const std::string& title, const std::string& text, int dpi,
           bool textIsKey, int buttons);

}  // namespace omni
