/*
 * Shows the pointer settings stored in the profile and writes every user change straight back.
 * Each handled change updates the profile's record and the mouse object's pointer settings, then
 * saves the profile.
 */
#include "devices/MousePointerPage.h"

#include <algorithm>

#include "devices/CQelvanorMouseDevice.h"
#include "platform/ControlName.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"

namespace omni {

void MousePointerPage::Bind(UiControl* root) {
    root_ = root;
    // Lookups against a null root return null, and every later use skips unbound controls.
    auto find = [root](std::string_view name) {
        return root ? root->FindSubControl(name) : nullptr;
    };
    pointerSpeed_ = AsValue(find("pointer_speed_slider"));
    doubleClick_ = AsValue(find("double_click_slider"));
    wheelLines_ = AsValue(find("scroll_speed_slider"));
    precision_ = AsSelectable(find("pointer_precision_check"));
    pageScrolling_ = AsSelectable(find("scrolls_page_check"));
}

void MousePointerPage::Refresh() {
    const MouseSystemStages stored = mouse_.MouseData().GetMouseSystemStages();
    // Refresh also mirrors the stored values into the mouse object before showing them.
    mouse_.SetPointerSettings(stored);
    auto value = [](UiValueControl* slider, int v) {
        if (slider) slider->SetValue(v);
    };
    auto check = [](UiSelectable* option, bool on) {
        if (option) option->SetSelected(on, false);
    };
    value(pointerSpeed_, stored.MouseSpeed);
    value(doubleClick_, stored.DoubleClickTime);
    value(wheelLines_, stored.WheelScrollLines);
    check(precision_, stored.PointerPrecision != 0);
    check(pageScrolling_, stored.ScrollPage != 0);
}

bool MousePointerPage::Notify(const TNotifyUI& msg) {
    if (!msg.pSender) return false;
    UiControl& sender = *msg.pSender;
    const std::string name = sender.GetName();
    // The record is read fresh from the profile each time, so only the one field the sender owns
    // changes and the rest are kept.
    MouseSystemStages stages = mouse_.MouseData().GetMouseSystemStages();
    UiValueControl* slider = AsValue(&sender);
    UiSelectable* check = AsSelectable(&sender);
    auto sliderValue = [slider] {
        // A negative slider value is stored as 0.
        return static_cast<uint16_t>(slider ? std::max(0, slider->GetValue()) : 0);
    };
    const bool checked = check && check->IsSelected();

    if (msg.type == NotifyType::ValueChanged) {
        if (NameEquals(name, "pointer_speed_slider")) {
            stages.MouseSpeed = sliderValue();
        } else if (NameEquals(name, "double_click_slider")) {
            stages.DoubleClickTime = sliderValue();
        } else if (NameEquals(name, "scroll_speed_slider")) {
            stages.WheelScrollLines = sliderValue();
            stages.ScrollPage = 0;
            // The checkbox is unchecked without a notification, so this handler is not re-entered
            // for it.
            if (pageScrolling_) pageScrolling_->SetSelected(false, false);
        } else {
            return false;
        }
    } else if (msg.type == NotifyType::SelectChanged) {
        if (NameEquals(name, "pointer_precision_check")) {
            stages.PointerPrecision = checked ? 1 : 0;
        } else if (NameEquals(name, "scrolls_page_check")) {
            stages.ScrollPage = checked ? 1 : 0;
            // Checking or unchecking page scrolling also stores the slider's current wheel lines,
            // so both fields are saved together.
            if (wheelLines_)
                stages.WheelScrollLines =
                    static_cast<uint16_t>(std::max(0, wheelLines_->GetValue()));
        } else {
            // Names this page does not own return false and are left to other handlers.
            return false;
        }
    } else {
        return false;
    }
    // The record is stored, mirrored into the mouse object and then saved, in that order.
    mouse_.MouseData().SetMouseSystemStages(stages);
    mouse_.SetPointerSettings(stages);
    mouse_.SaveProfile();
    return true;
}

}  // namespace omni
