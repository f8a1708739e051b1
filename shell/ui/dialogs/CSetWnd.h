#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/UiListControl.h"
#include "shell/ui/dialogs/CChildWnd.h"
#include "shell/ui/dialogs/LanguageList.h"

namespace omni {

// The settings window ("setwnd.xml", 630 x 500): the general page with the
// interface language, and the update page with its list
// "device_update_list_info" (filled by the update check).
//
// Contract:
// - "Language_combox_info" lists the languages by their keys, in the order
//   given, with the current one selected (no notification is raised for it).
//   Choosing one remembers its index and sends WM_LANGUAGE_CHANGED (wParam =
//   index) to the main window, which applies the language; the window's
//   texts follow at once. On WM_LANGUAGE_CHANGED the window repaints.
// - "closebtn" and "laterbtn" close it with 0; Alt+F4 ends the program.
class CSetWnd final : public CChildWnd {
public:
    static constexpr int kWidth = 630;
    static constexpr int kHeight = 500;
    using SendToMainWindow = std::function<void(uint32_t msg, uintptr_t wParam, intptr_t lParam)>;

    CSetWnd(std::vector<LanguageEntry> languages, int currentLanguage);

    // Builds the window owned by `owner`; false when the skin cannot be built.
    bool Create(WindowImplBase* owner);
    // Where the settings button opens it: its right edge 85 pixels left of
    // the owner's right edge, its top 60 pixels below the owner's top.
    void PlaceBesideOwner();
    void SetSendToMainWindow(SendToMainWindow send) { send_ = std::move(send); }
    int LanguageIndex() const { return languageIndex_; }

    void Notify(TNotifyUI& msg) override;

protected:
    std::string GetSkinFile() override { return "setwnd.xml"; }
    std::string GetWindowClassName() const override { return "SetWnd"; }
    void InitWindow() override;
    intptr_t HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, bool& handled) override;
    bool OnClick(const std::string& name) override;

private:
    void FillLanguageList();
    void OnLanguageChosen(int index);

    std::vector<LanguageEntry> languages_;
    int languageIndex_;
    SendToMainWindow send_;
    UiListControl* languageList_ = nullptr;
};

}  // namespace omni
