/*
 * Binds the keyboard settings page's controls by name and keeps them in step with the keyboard's
 * system stages. Bind looks up the controls once under a root; a control not found stays null, and
 * each use checks for null. Refresh copies the stored stages into the switches, option groups,
 * repeat slider and delay label. Notify turns a control event into a changed copy of the stages
 * and passes it to Store, which saves it to the keyboard data and the profile and, for the
 * switches and polling rate, writes the device parameters too.
 */
#include "devices/KeyboardSettingsPage.h"

#include <algorithm>

#include "devices/CQelvanorKeyboardDevice.h"
#include "platform/ControlName.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"

namespace omni {
namespace {

constexpr int kRepeatDelayStepMs = 250;

// The index after a prefix when the name is prefix + index below kChoices; -1 otherwise.
int IndexedName(const std::string& name, std::string_view prefix) {
    // For example, "repeat_delay_check_2" with prefix "repeat_delay_check_" gives 2. A different
    // prefix, a name that does not split, or an index of kChoices or more gives -1.
    const auto split = SplitControlName(name);
    if (!split || !NameEquals(split->prefix, prefix)) return -1;
    const int index = split->index;
    return index >= 0 && index < KeyboardSettingsPage::kChoices ? index : -1;
}

}  // namespace

void KeyboardSettingsPage::Bind(UiControl* root) {
    root_ = root;
    // With no root every lookup gives null, so every control pointer ends up null.
    auto find = [root](const std::string& name) {
        return root ? root->FindSubControl(name) : nullptr;
    };
    winLock_ = AsSelectable(find("winlockflag_option"));
    wLock_ = AsSelectable(find("wflag_option"));
    key6Lock_ = AsSelectable(find("6flag_option"));
    for (int i = 0; i < kChoices; ++i) {
        const auto n = static_cast<size_t>(i);
        pollingRates_[n] = AsSelectable(find("polling_rate_option_" + std::to_string(i)));
        repeatDelays_[n] = AsSelectable(find("repeat_delay_check_" + std::to_string(i)));
    }
    repeatRate_ = AsValue(find("repeat_rate_slider"));
    delayText_ = find("repeat_delay_time_label1");
    repeatInput_ = find("repeat_input_richedit");
}

void KeyboardSettingsPage::Refresh() {
    const KeyboardSystemStages stages = keyboard_.KeyboardData().GetKeyboardSystemStages();
    auto select = [](UiSelectable* option, bool on) {
        if (option) option->SetSelected(on);
    };
    auto selectOne = [&](const std::array<UiSelectable*, kChoices>& options, int chosen) {
        for (int i = 0; i < kChoices; ++i)
            select(options[static_cast<size_t>(i)], i == chosen);
    };
    select(winLock_, stages.WinFlag != 0);
    select(wLock_, stages.WFlag != 0);
    select(key6Lock_, stages.Key6Flag != 0);
    if (repeatRate_) repeatRate_->SetValue(stages.Repeat);

    // A stored delay outside the choices is shown as choice 0, and the label uses that same value.
    const int delay = stages.RepeatDelay < kChoices ? stages.RepeatDelay : 0;
    selectOne(repeatDelays_, delay);
    if (delayText_) {
        // The label shows (delay + 1) steps of 250 ms, so choice 2 reads 750ms.
        delayText_->SetText(keyboard_.LanguageText("Repeat_Delay_Time") +
                            std::to_string(delay * kRepeatDelayStepMs + kRepeatDelayStepMs) + "ms");
    }
    if (repeatInput_) {
        // The input is emptied so that its prompt text shows.
        repeatInput_->SetText("");
        repeatInput_->SetAttribute("prompttext", keyboard_.LanguageText("Repeat_input_text"));
    }
    selectOne(pollingRates_, stages.PollingRate < kChoices ? stages.PollingRate : 0);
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
    // Each branch edits this copy and hands the whole copy to Store, so fields the event does not
    // touch are written back unchanged.
    KeyboardSystemStages stages = keyboard_.KeyboardData().GetKeyboardSystemStages();

    if (msg.type == NotifyType::SelectChanged) {
        UiSelectable* option = AsSelectable(&sender);
        if (!option) return false;
        if (NameEquals(name, "winlockflag_option") || NameEquals(name, "wflag_option") ||
            NameEquals(name, "6flag_option")) {
            // The reference lets a single assignment update whichever of the three switches sent
            // the event.
            uint16_t& flag = NameEquals(name, "winlockflag_option") ? stages.WinFlag
                             : NameEquals(name, "wflag_option")     ? stages.WFlag
                                                                    : stages.Key6Flag;
            flag = option->IsSelected() ? 1 : 0;
            // Switches and polling rate are sent to the keyboard at once, while delay and repeat
            // rate are only saved.
            Store(stages, true);
            return true;
        }
        // An option group also reports the option that lost its selection.
        if (const int rate = IndexedName(name, "polling_rate_option_"); rate >= 0) {
            // The deselected option's event is treated as handled but changes nothing, so only the
            // newly selected index is stored.
            if (!option->IsSelected()) return true;
            stages.PollingRate = static_cast<uint16_t>(rate);
            Store(stages, true);
            return true;
        }
        if (const int delay = IndexedName(name, "repeat_delay_check_"); delay >= 0) {
            if (!option->IsSelected()) return true;
            stages.RepeatDelay = static_cast<uint16_t>(delay);
            Store(stages, false);
            // This redraws the page so the delay label shows the newly chosen time.
            Refresh();
            return true;
        }
        // This is a selectable control this page does not own, so the event is left for another
        // handler.
        return false;
    }
    UiValueControl* slider = AsValue(&sender);
    if (msg.type == NotifyType::ValueChanged && slider && NameEquals(name, "repeat_rate_slider")) {
        // A negative slider value is stored as 0.
        stages.Repeat = static_cast<uint16_t>(std::max(0, slider->GetValue()));
        Store(stages, false);
        return true;
    }
    if (msg.type == NotifyType::Click && NameEquals(name, "reset_repeat_btn")) {
        // Reset only empties the input and does not change the stored stages.
        if (repeatInput_) repeatInput_->SetText("");
        return true;
    }
    return false;
}

}  // namespace omni
