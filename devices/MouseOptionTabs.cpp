/*
 * Binds the mouse panel's numbered tab options to its page switcher, and keeps the shown page and
 * the checked option in step when the user selects a tab.
 */
#include "devices/MouseOptionTabs.h"

#include "platform/ControlName.h"

namespace omni {

void MouseOptionTabs::Bind(UiControl* root) {
    root_ = root;
    options_.clear();
    // pages_ is looked up before the null-root return, so binding to null also clears it.
    pages_ = root_ ? root_->FindSubControl(kControlNames[0]) : nullptr;
    if (!root_) return;
    const std::string prefix(kControlNames[1]);
    // Options are collected by consecutive number from 0, and the first missing number ends the
    // list.
    for (int i = 0;; ++i) {
        UiControl* option = root_->FindSubControl(prefix + std::to_string(i));
        if (!option) break;
        options_.push_back(option);
    }
}

void MouseOptionTabs::Select(int tab) {
    if (tab < 0 || tab >= static_cast<int>(options_.size())) tab = 0;
    selected_ = tab;
    if (pages_) pages_->SelectItem(tab);
    for (size_t i = 0; i < options_.size(); ++i)
        options_[i]->SetSelected(static_cast<int>(i) == tab, false);
}

bool MouseOptionTabs::Notify(const TNotifyUI& msg) {
    if (!msg.pSender || msg.sType != "selectchanged") return false;
    const auto split = SplitControlName(msg.pSender->GetName());
    if (!split || !NameEquals(split->prefix, kControlNames[1])) return false;
    // A deselection is still claimed but changes nothing; only the option that became selected
    // switches the page.
    if (msg.pSender->IsSelected()) Select(split->index);
    return true;
}

}  // namespace omni
