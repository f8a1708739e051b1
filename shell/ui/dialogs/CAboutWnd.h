#pragma once

#include <string>

#include "shell/ui/dialogs/CChildWnd.h"

namespace omni {

// The application's own version text, as the update check's product table
// gives it.
inline constexpr const char* kApplicationVersionText = "V0102";

// The about window ("AboutWnd.xml", 800 x 572): the product, its version and
// where to find more. Alt+F4 on it ends the program; "closebtn" only closes it.
class CAboutWnd final : public CChildWnd {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 572;

    CAboutWnd();

    // Builds the window owned by `owner`; false when the skin cannot be built.
    bool Create(WindowImplBase* owner);
    // "software_ver_label" shows the language text of "software_rev_text"
    // followed by the version; it keeps that text until set again.
    void SetVersionText(const std::string& version);

protected:
    std::string GetSkinFile() override { return "AboutWnd.xml"; }
    std::string GetWindowClassName() const override { return "AboutWnd"; }
    intptr_t HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, bool& handled) override;
};

}  // namespace omni
