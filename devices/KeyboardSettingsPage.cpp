#include "devices/KeyboardSettingsPage.h"

#include <algorithm>

#include "devices/CQelvanorKeyboardDevice.h"
#include "platform/ControlName.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"

namespace omni {
namespace {

constexpr int kChoices = 4;  // polling rates and repeat delays 0..3
constexpr int kRepeatDelayStepMs = 250;

// The index after a prefix when the name is prefix + index below kChoices; -1 otherwise.
int IndexedName(const std::string& name, std::string_view prefix) {
    const auto split = SplitControlName(name);
    if (!split || !NameEquals(split->prefix, prefix)) return -1;
    return split->index >= 0 && split->index < kChoices ? split->index : -1;
}

}  // namespace

void KeyboardSettingsPage::Bind(UiControl* root) {
    root_ = root;
    controls_.clear();
    if (!root_) return;
    for (std::string_view name : kControlNames) {
        if (name.back() != '_') {
            controls_[std::string(name)] = root_->FindSubControl(std::string(name));
            continue;
        }
        for (int i = 0; i < kChoices; ++i) {
            const std::string numbered = std::string(name) + std::to_string(i);
            controls_[numbered] = root_->FindSubControl(numbered);
        }
    }
}

UiControl* KeyboardSettingsPage::Control(const std::string& name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

void KeyboardSettingsPage::Refresh() {
    const KeyboardSystemStages stages = keyboard_.KeyboardData().GetKeyboardSystemStages();
    auto select = [this](const std::string& name, bool on) {
        if (auto* control = AsSelectable(Control(name))) control->SetSelected(on);
    };
    auto selectOne = [&](const char* prefix, int chosen) {
        for (int i = 0; i < kChoices; ++i)
            select(prefix + std::to_string(i), i == chosen);
    };
    select("winlockflag_option", stages.WinFlag != 0);
    select("wflag_option", stages.WFlag != 0);
    select("6flag_option", stages.Key6Flag != 0);
    if (auto* slider = AsValue(Control("repeat_rate_slider"))) slider->SetValue(stages.Repeat);

    const int delay = stages.RepeatDelay < kChoices ? stages.RepeatDelay : 0;
    selectOne("repeat_delay_check_", delay);
    if (UiControl* label = Control("repeat_delay_time_label1")) {
        label->SetText(keyboard_.LanguageText("Repeat_Delay_Time") +
                       std::to_string(delay * kRepeatDelayStepMs + kRepeatDelayStepMs) + "ms");
    }
    if (UiControl* input = Control("repeat_input_richedit")) {
        input->SetText("");
        input->SetAttribute("prompttext", keyboard_.LanguageText("Repeat_input_text"));
    }
    selectOne("polling_rate_option_", stages.PollingRate < kChoices ? stages.PollingRate : 0);
}

void KeyboardSettingsPage::Store(const KeyboardSystemStages& stages, bool send) {
    keyboard_.KeyboardData().SetKeyboardSystemStages(stages);
    keyboard_.SaveProfile();
    if (send) keyboard_.WriteDeviceParameters(0, 0);
}

bool KeyboardSettingsPage::Notify(const TNotifyUI& msg) {
    if (!msg.pSender) return false;
    UiControl& sender = *msg.pSender;
    const std::string name = sender.GetName();
    KeyboardSystemStages stages = keyboard_.KeyboardData().GetKeyboardSystemStages();

    if (msg.sType == "selectchanged") {
        UiSelectable* option = AsSelectable(&sender);
        if (!option) return false;
        if (NameEquals(name, "winlockflag_option") || NameEquals(name, "wflag_option") ||
            NameEquals(name, "6flag_option")) {
            uint16_t& flag = NameEquals(name, "winlockflag_option") ? stages.WinFlag
                             : NameEquals(name, "wflag_option")     ? stages.WFlag
                                                                    : stages.Key6Flag;
            flag = option->IsSelected() ? 1 : 0;
            Store(stages, true);
            return true;
        }
        // An option group also reports the option that lost its selection.
        if (const int rate = IndexedName(name, "polling_rate_option_"); rate >= 0) {
            if (!option->IsSelected()) return true;
            stages.PollingRate = static_cast<uint16_t>(rate);
            Store(stages, true);
            return true;
        }
        if (const int delay = IndexedName(name, "repeat_delay_check_"); delay >= 0) {
            if (!option->IsSelected()) return true;
            stages.RepeatDelay = static_cast<uint16_t>(delay);
            Store(stages, false);
            Refresh();
            return true;
        }
        return false;
    }
    UiValueControl* slider = AsValue(&sender);
    if (msg.sType == "valuechanged" && slider && NameEquals(name, "repeat_rate_slider")) {
        stages.Repeat = static_cast<uint16_t>(std::max(0, slider->GetValue()));
        Store(stages, false);
        return true;
    }
    if (msg.sType == "click" && NameEquals(name, "reset_repeat_btn")) {
        if (UiControl* input = Control("repeat_input_richedit")) input->SetText("");
        return true;
    }
    return false;
}

}  // namespace omni
