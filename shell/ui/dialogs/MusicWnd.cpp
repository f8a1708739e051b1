/*
 * The music style dialog edits a copy of MusicStyles. Each style has a name edit, a colour swatch
 * and a tab, and the three sliders show the selected style's RGB components. Selecting a tab loads
 * its values; moving a slider writes a component into the selected style and repaints its swatch;
 * leaving a name edit stores the name, restoring the default when it is empty. Control names carry
 * 1-based indices while styles are 0-based, and Styles() returns the edited copy with the selected
 * tab as the active style.
 */
#include "shell/ui/dialogs/MusicWnd.h"

#include <algorithm>
#include <array>

#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"

namespace omni {

namespace {

// Position c is component c (red, green, blue) in both arrays.
constexpr std::array<const char*, 3> kSliders = {"audio_r_slider", "audio_g_slider",
                                                 "audio_b_slider"};
constexpr std::array<const char*, 3> kValues = {"audio_r_value", "audio_g_value",
                                                "audio_b_value"};

// The decimal index after `prefix` in `name` (1..4 for the styles), or 0.
int IndexAfter(const std::string& name, std::string_view prefix) {
    // Exactly one character may follow the prefix, and only '1' to '4' count: "audio_select_tab3"
    // gives 3, while "audio_select_tab5" and "audio_select_tab12" give 0.
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const char digit = name.back();
    return digit >= '1' && digit <= '4' ? digit - '0' : 0;
}

}  // namespace

MusicWnd::MusicWnd(MusicStyles styles)
    : CChildWnd({"closebtn"}, "MUSIC_WND DPI SET ERROR", true), styles_(std::move(styles)) {}

bool MusicWnd::Create(WindowImplBase* owner) {
    return WindowImplBase::Create(owner, "  ", 0, 0, kWidth, kHeight);
}

UiControl* MusicWnd::Indexed(const char* prefix, int style) const {
    // Style s is named with s + 1, e.g. style 0 is "audio_edit_name1".
    return FindControl(std::string(prefix) + std::to_string(style + 1));
}

void MusicWnd::InitWindow() {
    CChildWnd::InitWindow();
    for (int s = 0; s < MusicStyles::kCount; ++s) {
        if (UiControl* edit = Indexed("audio_edit_name", s)) edit->SetText(styles_.Name(s));
        ShowSwatch(s);
    }
    // A saved style out of range falls back to style 0.
    SelectStyle(styles_.nAudioStyle < MusicStyles::kCount ? styles_.nAudioStyle : 0);
}

void MusicWnd::SelectStyle(int style) {
    // Set first, so slider changes are stored into this style.
    selected_ = style;
    if (auto* tab = AsSelectable(Indexed("audio_select_tab", style))) tab->SetSelected(true);
    for (int c = 0; c < 3; ++c) {
        const int value = styles_.Component(style, c);
        if (auto* slider = AsValue(FindControl(kSliders[c]))) slider->SetValue(value);
        if (UiControl* label = FindControl(kValues[c])) label->SetText(std::to_string(value));
    }
}

void MusicWnd::StoreComponent(int component, int value) {
    // The value is clamped to a byte before it is stored.
    styles_.Component(selected_, component) = static_cast<uint8_t>(std::clamp(value, 0, 255));
    if (UiControl* label = FindControl(kValues[component])) label->SetText(std::to_string(value));
    ShowSwatch(selected_);
}

void MusicWnd::StoreName(int style) {
    UiControl* edit = Indexed("audio_edit_name", style);
    if (!edit) return;
    std::string name = edit->GetText();
    // An empty name is replaced by the style's default, and the edit shows it.
    if (name.empty()) {
        name = MusicStyles::DefaultName(style);
        edit->SetText(name);
    }
    styles_.Name(style) = name;
}

void MusicWnd::ShowSwatch(int style) {
    if (UiControl* swatch = Indexed("audio_style_swatch", style)) {
        // Opaque ARGB from the style's components; e.g. 255, 128, 0 gives 0xFFFF8000.
        swatch->SetBkColor(0xFF000000u | uint32_t{styles_.Component(style, 0)} << 16 |
                           uint32_t{styles_.Component(style, 1)} << 8 |
                           styles_.Component(style, 2));
    }
}

MusicStyles MusicWnd::Styles() const {
    MusicStyles styles = styles_;
    // Reset to 0 and then set to the last selected tab, so no selected tab means style 0.
    styles.nAudioStyle = 0;
    for (int s = 0; s < MusicStyles::kCount; ++s) {
        auto* tab = AsSelectable(Indexed("audio_select_tab", s));
        if (tab && tab->IsSelected()) styles.nAudioStyle = static_cast<uint8_t>(s);
    }
    return styles;
}

void MusicWnd::Notify(TNotifyUI& msg) {
    if (msg.pSender) {
        const std::string name = msg.pSender->GetName();
        UiSelectable* tab = AsSelectable(msg.pSender);
        UiValueControl* slider = AsValue(msg.pSender);
        // Only a tab becoming selected switches; IndexAfter's 1-based index is shifted to a style
        // index.
        if (msg.type == NotifyType::SelectChanged && tab && tab->IsSelected()) {
            if (const int tab = IndexAfter(name, "audio_select_tab")) SelectStyle(tab - 1);
        } else if (slider && (msg.type == NotifyType::ValueChanged ||
                              msg.type == NotifyType::MoveValueChanged)) {
            for (int c = 0; c < 3; ++c) {
                if (name == kSliders[c]) StoreComponent(c, slider->GetValue());
            }
        } else if (msg.type == NotifyType::KillFocus) {
            // A name is committed when its edit loses focus.
            if (const int edit = IndexAfter(name, "audio_edit_name")) StoreName(edit - 1);
        }
    }
    // Always forwarded, so title buttons and OnClick still work.
    CChildWnd::Notify(msg);
}

bool MusicWnd::OnClick(const std::string& name) {
    if (name != "okbtn") return false;
    // An edit still focused has not been left yet.
    for (int s = 0; s < MusicStyles::kCount; ++s) {
        UiControl* edit = Indexed("audio_edit_name", s);
        // Only names that differ from the stored ones are taken, which covers the edit that still
        // has focus.
        if (edit && edit->GetText() != styles_.Name(s)) StoreName(s);
    }
    Close(1);
    return true;
}

}  // namespace omni
