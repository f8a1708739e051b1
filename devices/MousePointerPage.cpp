#include "devices/MousePointerPage.h"

#include <algorithm>

#include "devices/CQelvanorMouseDevice.h"
#include "platform/ControlName.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"

namespace omni {

void MousePointerPage::Bind(UiControl* root) {
    root_ = root;
    controls_.clear();
    if (!root_) return;
    for (std::string_view name : kControlNames)
        controls_[std::string(name)] = root_->FindSubControl(name);
}

UiControl* MousePointerPage::Control(std::string_view name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

void MousePointerPage::Refresh() {
    const MouseSystemStages stored = mouse_.MouseData().GetMouseSystemStages();
    mouse_.SetPointerSettings(stored);
    auto value = [this](std::string_view name, int v) {
        if (auto* c = AsValue(Control(name))) c->SetValue(v);
    };
    auto check = [this](std::string_view name, bool on) {
        if (auto* c = AsSelectable(Control(name))) c->SetSelected(on, false);
    };
    value("pointer_speed_slider", stored.MouseSpeed);
    value("double_click_slider", stored.DoubleClickTime);
    value("scroll_speed_slider", stored.WheelScrollLines);
    check("pointer_precision_check", stored.PointerPrecision != 0);
    check("scrolls_page_check", stored.ScrollPage != 0);
}

bool MousePointerPage::Notify(const TNotifyUI& msg) {
    if (!msg.pSender) return false;
    UiControl& sender = *msg.pSender;
    const std::string name = sender.GetName();
    MouseSystemStages stages = mouse_.MouseData().GetMouseSystemStages();
    UiValueControl* slider = AsValue(&sender);
    UiSelectable* check = AsSelectable(&sender);
    auto sliderValue = [slider] {
        return static_cast<uint16_t>(slider ? std::max(0, slider->GetValue()) : 0);
    };
    const bool checked = check && check->IsSelected();

    if (msg.sType == "valuechanged") {
        if (NameEquals(name, "pointer_speed_slider")) {
            stages.MouseSpeed = sliderValue();
        } else if (NameEquals(name, "double_click_slider")) {
            stages.DoubleClickTime = sliderValue();
        } else if (NameEquals(name, "scroll_speed_slider")) {
            stages.WheelScrollLines = sliderValue();
            stages.ScrollPage = 0;
            if (auto* page = AsSelectable(Control("scrolls_page_check")))
                page->SetSelected(false, false);
        } else {
            return false;
        }
    } else if (msg.sType == "selectchanged") {
        if (NameEquals(name, "pointer_precision_check")) {
            stages.PointerPrecision = checked ? 1 : 0;
        } else if (NameEquals(name, "scrolls_page_check")) {
            stages.ScrollPage = checked ? 1 : 0;
            if (auto* lines = AsValue(Control("scroll_speed_slider")))
                stages.WheelScrollLines = static_cast<uint16_t>(std::max(0, lines->GetValue()));
        } else {
            return false;
        }
    } else {
        return false;
    }
    mouse_.MouseData().SetMouseSystemStages(stages);
    mouse_.SetPointerSettings(stages);
    mouse_.SaveProfile();
    return true;
}

}  // namespace omni
