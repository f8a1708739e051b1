/*
 * Shows and edits the headset's voice changer: Refresh copies the headset's saved switch and voice
 * onto the options and enables the page only when the library reports a voice changer, and Notify
 * sends the user's choices back to the headset. Controls are looked up by name under the bound
 * root and cached, so Bind must come before any other call and clears the cache when the root
 * changes.
 */
#include "devices/CMagicControlUI.h"

#include "devices/capabilities/HeadsetAudio.h"
#include "platform/ControlName.h"
#include "platform/UiSelectable.h"

namespace omni {

void CMagicControlUI::Bind(UiControl* root) {
    root_ = root;
    // Cached controls belong to the previous root, so a new root starts with an empty cache.
    controls_.clear();
}

UiControl* CMagicControlUI::Control(const std::string& name) {
    if (!root_) return nullptr;
    const auto found = controls_.find(name);
    if (found != controls_.end()) return found->second;
    UiControl* control = root_->FindSubControl(name);
    // Only found controls are cached; a name that is missing now is looked up again on the next
    // call.
    if (control) controls_[name] = control;
    return control;
}

void CMagicControlUI::Refresh() {
    const HeadsetSettings s = headset_.Settings();
    const bool available = headset_.Features().voiceChanger;
    ShowMagicEnable(s.MagicEnable != 0);
    ShowMagicType(s.MagicType);
    if (UiControl* box = Control("magic_box")) box->SetEnabled(available);
    if (UiControl* notice = Control("magic_unavailable")) notice->SetVisible(!available);
}

bool CMagicControlUI::Notify(const TNotifyUI& msg) {
    // Only selection changes are handled; everything else is left to the other pages.
    if (!msg.pSender || msg.type != NotifyType::SelectChanged) return false;
    UiControl& sender = *msg.pSender;
    const std::string name = sender.GetName();
    if (NameEquals(name, "magic_enable_option")) {
        const bool on = IsMagicEnabled();
        SetMagicOptionsEnabled(on);
        headset_.SetVoiceChanger(on);
        return true;
    }
    const auto split = SplitControlName(name);
    // The index must be a voice from 1 to kVoiceCount; "magic_option_5" or an unnumbered name
    // falls through and is not consumed.
    if (split && NameEquals(split->prefix, "magic_option_") && split->index >= 1 &&
        split->index <= kVoiceCount) {
        // An option group also reports the option that lost its selection.
        if (UiSelectable* option = AsSelectable(&sender); option && option->IsSelected())
            headset_.ChooseVoice(split->index);
        // A deselection is still consumed, so no other page acts on it.
        return true;
    }
    return false;
}

void CMagicControlUI::ShowMagicEnable(bool on) {
    if (auto* option = AsSelectable(Control("magic_enable_option"))) option->SetSelected(on, false);
    SetMagicOptionsEnabled(on);
}

void CMagicControlUI::SetMagicOptionsEnabled(bool on) {
    if (UiControl* layout = Control("magic_option_layout")) layout->SetEnabled(on);
}

bool CMagicControlUI::IsMagicEnabled() {
    auto* option = AsSelectable(Control("magic_enable_option"));
    return option && option->IsSelected();
}

void CMagicControlUI::ShowMagicType(int voice) {
    // Every option is set, so exactly one is selected for voice 1 to 4 and none for any other
    // value.
    for (int n = 1; n <= kVoiceCount; ++n) {
        if (auto* option = AsSelectable(Control("magic_option_" + std::to_string(n))))
            option->SetSelected(n == voice, false);
    }
    // A voice outside 1 to kVoiceCount is kept as 0, matching the options where none is selected.
    magicType_ = voice >= 1 && voice <= kVoiceCount ? voice : 0;
}

}  // namespace omni
