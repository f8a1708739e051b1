/*
 * The settings window: InitWindow sizes it, finds the language list and fills it from the entries
 * given at construction with the current index selected. Notify turns a list selection into
 * OnLanguageChosen, which records the index and forwards WM_LANGUAGE_CHANGED through the send
 * handler. It also maps a selected page option to the page of "set_page_switch" at the same
 * position. HandleMessage repaints on that message and leaves the rest to CChildWnd.
 */
#include "shell/ui/dialogs/CSetWnd.h"

#include <QWidget>

#include "platform/ControlName.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"
#include "shell/AppMessages.h"

namespace omni {

namespace {

// The pages of the window and the options that show them.
constexpr const char* kPageOptions[] = {"set_general_option", "set_update_option"};
// Offsets used by PlaceBesideOwner, in pixels from the owner's right and top edges.
constexpr int kOwnerRightGap = 85;
constexpr int kOwnerTopGap = 60;

}  // namespace

CSetWnd::CSetWnd(std::vector<LanguageEntry> languages, int currentLanguage)
    : CChildWnd({"closebtn", "maxbtn", "restorebtn", "minbtn", "menubtn", "laterbtn"},
                "SET_WND DPI SET ERROR", true),
      languages_(std::move(languages)),
      languageIndex_(currentLanguage) {}

bool CSetWnd::Create(WindowImplBase* owner) {
    return WindowImplBase::Create(owner, "SetWnd", 0, 0, kWidth, kHeight);
}

void CSetWnd::InitWindow() {
    CChildWnd::InitWindow();
    // The fixed size is applied again once the skin has been built.
    if (QWidget* window = GetWidget()) window->resize(kWidth, kHeight);
    languageList_ = AsList(FindControl("Language_combox_info"));
    FillLanguageList();
}

void CSetWnd::FillLanguageList() {
    if (!languageList_) return;
    for (const LanguageEntry& language : languages_) {
        ListItemSpec item;
        item.text = language.textKey;
        item.textIsKey = true;
        languageList_->AddListItem(item);
    }
    // Selection happens after all items are added, so the remembered index exists in the list.
    languageList_->SelectItem(languageIndex_, false);
    languageList_->SetFocus();
}

void CSetWnd::PlaceBesideOwner() {
    QWidget* window = GetWidget();
    QWidget* owner = window ? window->parentWidget() : nullptr;
    if (!owner) return;
    const QRect frame = owner->window()->frameGeometry();
    // QRect::right() is one pixel short of the edge, hence + 1; e.g. a frame right of 1199, top
    // 100 and width 630 gives x = 1200 - 85 - 630 = 485 and y = 160.
    window->move(frame.right() + 1 - kOwnerRightGap - window->width(), frame.top() + kOwnerTopGap);
}

void CSetWnd::Notify(TNotifyUI& msg) {
    // A language selection is handled fully here and not forwarded.
    if (msg.pSender && msg.pSender == languageList_ && msg.type == NotifyType::ItemSelect) {
        OnLanguageChosen(languageList_->GetCurSel());
        return;
    }
    if (UiSelectable* option = AsSelectable(msg.pSender);
        option && msg.type == NotifyType::SelectChanged && option->IsSelected()) {
        for (int page = 0; page < static_cast<int>(std::size(kPageOptions)); ++page) {
            if (NameEquals(msg.pSender->GetName(), kPageOptions[page])) {
                if (auto* pages = AsList(FindControl("set_page_switch"))) pages->SelectItem(page);
                return;
            }
        }
    }
    CChildWnd::Notify(msg);
}

void CSetWnd::OnLanguageChosen(int index) {
    // A negative index, meaning no selection, is ignored.
    if (index < 0) return;
    languageIndex_ = index;
    // Without a send handler the index is only remembered.
    if (send_) send_(WM_LANGUAGE_CHANGED, static_cast<uintptr_t>(index), 0);
}

intptr_t CSetWnd::HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, bool& handled) {
    // The window answers the message itself by repainting; the base class never sees it.
    if (msg == WM_LANGUAGE_CHANGED) {
        if (GetWidget()) GetWidget()->update();
        handled = true;
        return 0;
    }
    return CChildWnd::HandleMessage(msg, wParam, lParam, handled);
}

bool CSetWnd::OnClick(const std::string& name) {
    // "laterbtn" is listed as a title button, but OnTitleButton declines it, so its click arrives
    // here.
    if (!NameEquals(name, "laterbtn")) return false;
    Close(0);
    return true;
}

}  // namespace omni
