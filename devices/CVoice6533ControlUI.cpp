/*
 * Ties the headset's voice page to a HeadsetAudio object. Refresh pulls settings, features, custom
 * equaliser names and band values from the headset and pushes them into the controls, and Notify
 * turns each user action into one headset call. Controls are looked up by name under the root
 * given to Bind and cached on first success. When the skin lacks a control, its filler does
 * nothing and its getter returns a fallback. The page keeps only eqType_ itself and reads
 * everything else back from the controls or the headset. Bind must come before any lookup, since
 * without a root every control is null.
 */
#include "devices/CVoice6533ControlUI.h"

#include "devices/capabilities/HeadsetAudio.h"
#include "platform/ControlName.h"
#include "platform/MsgBox.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"

namespace omni {
namespace {

constexpr int kMessageDpi = 96;

// The index after `prefix` when `name` is prefix + index in [first, last]; -1 otherwise.
int IndexedName(const std::string& name, std::string_view prefix, int first, int last) {
    // For example, "6533_eq_option_0" with first 1 gives -1, so -1 covers both a non-match and an
    // out-of-range index; callers test n > 0 or band >= 0.
    const auto split = SplitControlName(name);
    if (!split || !NameEquals(split->prefix, prefix)) return -1;
    return split->index >= first && split->index <= last ? split->index : -1;
}

std::string Numbered(std::string_view prefix, int n) {
    return std::string(prefix) + std::to_string(n);
}

}  // namespace

void CVoice6533ControlUI::Bind(UiControl* root) {
    // The cache is cleared so no pointer from an earlier root survives; controls are found again
    // lazily.
    root_ = root;
    controls_.clear();
}

UiControl* CVoice6533ControlUI::Control(const std::string& name) {
    if (!root_) return nullptr;
    const auto found = controls_.find(name);
    if (found != controls_.end()) return found->second;
    UiControl* control = root_->FindSubControl(name);
    if (control) controls_[name] = control;  // a missing one is looked for again
    return control;
}

void CVoice6533ControlUI::Refresh() {
    const HeadsetSettings s = headset_.Settings();
    const HeadsetAudioFeatures features = headset_.Features();
    // A nonzero selection value counts as on.
    ShowMicIn(s.MicInSelect != 0);
    SetMicInLevel(s.MicInValue);
    ShowMonitor(s.MicMonitorSelect != 0);
    SetMonitorLevel(s.MicMonitorValue);
    ShowEqType(s.EqType);
    // The combo is emptied before refilling so names are not duplicated across refreshes.
    // SelectCustomEq then picks the stored index among the fresh entries and also empties the name
    // edit.
    ClearCustomEqNames();
    for (const std::string& name : headset_.CustomEqNames()) AddCustomEqName(name);
    SelectCustomEq(s.CustomEqSelectIndex);
    // The custom list is operable only while the custom preset is the active type.
    SetCustomMode(s.EqType == kEqCustom);
    const EqBands bands = headset_.Bands();
    for (int i = 0; i < kEqBandCount; ++i) SetEqBand(i, bands[static_cast<size_t>(i)]);

    // What the library cannot do is shown unavailable, never pretended.
    auto show = [this](const char* name, bool on) {
        if (UiControl* c = Control(name)) c->SetVisible(on);
    };
    auto enable = [this](const char* name, bool on) {
        if (UiControl* c = Control(name)) c->SetEnabled(on);
    };
    // At most one notice shows for the equaliser: the general one when the library is missing, and
    // the equaliser one only when the library is present without an equaliser.
    show("6533_audio_unavailable", !features.library);
    show("6533_eq_unavailable", features.library && !features.equaliser);
    enable("6533_eq_box", features.library && features.equaliser);
    enable("6533_monitor_box", features.library && features.monitoring);
    // The microphone controls need only the library, unlike the equaliser and monitoring boxes,
    // which also need their feature.
    enable("6533_MicIn_option", features.library);
    enable("6533_MicIn_slider", features.library);
}

bool CVoice6533ControlUI::Notify(const TNotifyUI& msg) {
    if (!msg.pSender) return false;
    UiControl& sender = *msg.pSender;
    const std::string name = sender.GetName();
    if (msg.type == NotifyType::SelectChanged) {
        UiSelectable* option = AsSelectable(&sender);
        // The test n > 0 both rejects non-matches and keeps the range starting at 1. For example,
        // "6533_eq_option_2" chooses preset 2 together with the combo's current entry.
        if (const int n = IndexedName(name, "6533_eq_option_", 1, kEqCustom); n > 0) {
            // An option group also reports the option that lost its selection.
            if (option && option->IsSelected()) headset_.ChooseEqPreset(n, GetSelectedCustomEq());
            return true;
        }
        if (NameEquals(name, "6533_MicIn_option")) {
            // The mute is toggled rather than set from the option's new state.
            headset_.ToggleMicInMute();
            return true;
        }
        if (NameEquals(name, "6533_MicMoniter_option")) {
            headset_.ToggleMonitorMute();
            return true;
        }
        return false;
    }
    // Senders that are not value controls skip this branch, so a value change from them is left
    // unhandled.
    if (UiValueControl* slider = AsValue(&sender); slider && msg.type == NotifyType::ValueChanged) {
        // Bands are zero-based: "6533_eq_hz_slider_0" is the first band, and an index past
        // kEqBandCount - 1 is ignored.
        if (const int band = IndexedName(name, "6533_eq_hz_slider_", 0, kEqBandCount - 1);
            band >= 0) {
            headset_.SetEqBand(band, slider->GetValue());
            return true;
        }
        if (NameEquals(name, "6533_MicIn_slider")) {
            headset_.SetMicInLevel(slider->GetValue());
            return true;
        }
        if (NameEquals(name, "6533_MicMoniter_slider")) {
            headset_.SetMonitorLevel(slider->GetValue());
            return true;
        }
        return false;
    }
    if (msg.type == NotifyType::ItemSelect && NameEquals(name, "custom_eq_name_combo")) {
        headset_.ApplyCustomEq(GetSelectedCustomEq());
        return true;
    }
    if (msg.type == NotifyType::Click && NameEquals(name, "hs_EQ_btn_save")) {
        // This sends the typed name, the current slider values (a missing slider contributes -1)
        // and the selected combo position.
        const int result =
            headset_.SaveCustomEq(GetCustomEqNameText(), GetEqBands(), GetSelectedCustomEq());
        // A result of 0 shows message_text_5 through the host, and only when a host was given.
        if (result == 0 && messages_) messages_->MsgBox("", "message_text_5", kMessageDpi, true, 0);
        return true;
    }
    if (msg.type == NotifyType::Click && NameEquals(name, "hs_EQ_btn_delete")) {
        // This deletes whichever entry the combo has selected; the page does not remove the name
        // from its own list here.
        headset_.DeleteCustomEq(GetSelectedCustomEq());
        return true;
    }
    return false;
}

void CVoice6533ControlUI::ShowEqType(int type) {
    // Every option is set, selected only for the matching number, so a type outside 1..kEqCustom
    // leaves all of them unselected.
    for (int n = 1; n <= kEqCustom; ++n) {
        if (auto* option = AsSelectable(Control(Numbered("6533_eq_option_", n))))
            option->SetSelected(n == type, false);
    }
    // For example, type 0 or kEqCustom + 1 stores 0, which EqType then reports.
    eqType_ = type >= 1 && type <= kEqCustom ? type : 0;
}

void CVoice6533ControlUI::SetEqBand(int band, int value) {
    if (auto* slider = AsValue(Control(Numbered("6533_eq_hz_slider_", band))))
        slider->SetValue(value);
}

int CVoice6533ControlUI::GetEqBand(int band) {
    auto* slider = AsValue(Control(Numbered("6533_eq_hz_slider_", band)));
    return slider ? slider->GetValue() : -1;
}

EqBands CVoice6533ControlUI::GetEqBands() {
    // The array starts zeroed and every band is then overwritten, so a missing slider shows up as
    // -1 in its slot.
    EqBands bands{};
    for (int i = 0; i < kEqBandCount; ++i) bands[static_cast<size_t>(i)] = GetEqBand(i);
    return bands;
}

void CVoice6533ControlUI::SetCustomMode(bool on) {
    if (UiControl* layout = Control("custom_eq_option_layout")) layout->SetEnabled(on);
}

void CVoice6533ControlUI::ShowMicIn(bool on) {
    if (auto* option = AsSelectable(Control("6533_MicIn_option"))) option->SetSelected(on, false);
}

void CVoice6533ControlUI::SetMicInLevel(int level) {
    if (auto* slider = AsValue(Control("6533_MicIn_slider"))) slider->SetValue(level);
}

int CVoice6533ControlUI::GetMicInLevel() {
    auto* slider = AsValue(Control("6533_MicIn_slider"));
    return slider ? slider->GetValue() : -1;
}

void CVoice6533ControlUI::ShowMonitor(bool on) {
    if (auto* option = AsSelectable(Control("6533_MicMoniter_option")))
        option->SetSelected(on, false);
}

void CVoice6533ControlUI::SetMonitorLevel(int level) {
    if (auto* slider = AsValue(Control("6533_MicMoniter_slider"))) slider->SetValue(level);
}

int CVoice6533ControlUI::GetMonitorLevel() {
    auto* slider = AsValue(Control("6533_MicMoniter_slider"));
    return slider ? slider->GetValue() : -1;
}

void CVoice6533ControlUI::AddCustomEqName(const std::string& name) {
    // Shown as typed, never looked up as a language key.
    if (auto* combo = AsList(Control("custom_eq_name_combo")))
        combo->AddListItem({.text = name, .userData = name, .textIsKey = false, .height = 30});
}

void CVoice6533ControlUI::ClearCustomEqNames() {
    if (UiControl* combo = Control("custom_eq_name_combo")) combo->RemoveAll();
}

void CVoice6533ControlUI::RemoveCustomEqNameAt(int position) {
    if (UiControl* combo = Control("custom_eq_name_combo")) combo->RemoveAt(position);
}

int CVoice6533ControlUI::GetCustomEqCount() {
    UiControl* combo = Control("custom_eq_name_combo");
    return combo ? combo->GetCount() : 0;
}

std::string CVoice6533ControlUI::GetCustomEqNameAt(int position) {
    UiControl* combo = Control("custom_eq_name_combo");
    UiControl* item = combo ? combo->GetItemAt(position) : nullptr;
    // A missing combo, or a position with no item, yields empty text.
    return item ? item->GetText() : std::string();
}

int CVoice6533ControlUI::GetSelectedCustomEq() {
    auto* combo = AsList(Control("custom_eq_name_combo"));
    return combo ? combo->GetCurSel() : -1;
}

void CVoice6533ControlUI::SelectCustomEq(int position) {
    if (auto* combo = AsList(Control("custom_eq_name_combo"))) combo->SelectItem(position, false);
    // The name edit is emptied on every selection, so a name typed earlier does not carry over to
    // the newly selected entry.
    SetCustomEqNameText("");
}

void CVoice6533ControlUI::SetCustomEqNameText(const std::string& text) {
    if (UiControl* edit = Control("custom_eq_name_edit")) edit->SetText(text);
}

std::string CVoice6533ControlUI::GetCustomEqNameText() {
    UiControl* edit = Control("custom_eq_name_edit");
    return edit ? edit->GetText() : std::string();
}

}  // namespace omni
