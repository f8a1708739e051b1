/*
 * Binds the lighting page's named skin controls to typed getters and setters. Each control is
 * looked up under root_ through Find, which caches the controls it finds by name. Changes of mode,
 * kind and the same-mode flag end in Layout, which asks LayoutForMode which groups to show or
 * enable. Music colours pass through a kept MusicLightingRecord, audio_. SetAudioLightInfo fills
 * the controls from a record and keeps it, and GetAudioLightInfo starts from that kept copy, lays
 * the controls' state over it and keeps the result. Colours travel as 0xFFRRGGBB values, split
 * into bytes by shifts of 16, 8 and 0 bits.
 */
#include "lighting/CLightControlUI.h"

#include "lighting/LightPageLayout.h"
#include "platform/UiColorPalette.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"

namespace omni {
namespace {

// Returned when the palette control is missing: opaque black.
constexpr Argb kMissingColour = 0xFF000000;
constexpr int kItemHeight = 30;
// The music mode index for which SetAudioLightInfo disables the colour groups.
constexpr int kMusicModeWithoutColours = 3;
constexpr int kCustomGroups = 5;   // the keyboard's custom colour groups
constexpr int kPresetColours = 4;  // sub-modes of the preset-colour mode
constexpr int kMusicStyles = 7;

// Indexed by component 0..2, in the same order as kColourEdits and the shift 16 - 8 * c.
constexpr const char* kColourSliders[] = {"R_light_slider", "G_light_slider", "B_light_slider"};
constexpr const char* kColourLabels[] = {"R_light_label", "G_light_label", "B_light_label"};
constexpr const char* kComponentNames[] = {"R", "G", "B"};

// The colour the record's edited side holds.
Argb EditedColour(const MusicLightingRecord& record) {
    // Edited(0), Edited(1) and Edited(2) are taken as red, green and blue, and the result is
    // always opaque.
    return CLightControlUI::MakeColour(record.Edited(0), record.Edited(1), record.Edited(2));
}

// Writes the colour's red, green and blue bytes into one side of the record. The uint8_t cast
// keeps only the low byte, so 0xFF3366CC gives 0x33, 0x66 and 0xCC, and the alpha byte is dropped.
void StoreEditedColour(MusicLightingRecord& record, bool foreground, Argb colour) {
    for (int c = 0; c < 3; ++c) {
        const auto value = static_cast<uint8_t>(colour >> (16 - 8 * c));
        if (foreground) {
            record.SetForeground(c, value);
        } else {
            record.SetBackground(c, value);
        }
    }
}

}  // namespace

CLightControlUI::CLightControlUI(UiControl* root) : root_(root) {
    // The lists of fixed choices, unless the skin lists them itself.
    FillFixedList("light_combo_custommodeSelect", "light_custom_group_", 1, kCustomGroups);
    FillFixedList("light_combo_ZZCCmodeSelect", "light_preset_colour_", 1, kPresetColours);
    FillFixedList("light_combo_audiomodeSelect", "light_music_style_", 1, kMusicStyles);
}

void CLightControlUI::FillFixedList(std::string_view combo, const std::string& keyPrefix, int first,
                                    int count) {
    auto* list = AsList(Find(combo));
    // A list the skin has already filled is left alone, so a skin can supply its own choices. A
    // missing combo is skipped.
    if (!list || list->GetCount() > 0) return;
    for (int i = 0; i < count; ++i) {
        // Keys run from first to first + count - 1, for example light_custom_group_1 to
        // light_custom_group_5, while each item's second text is the zero-based index "0" to "4".
        const std::string key = keyPrefix + std::to_string(first + i);
        list->AddListItem({key, std::to_string(i), true, true, kItemHeight});
    }
}

UiControl* CLightControlUI::Find(std::string_view name) {
    if (!root_) return nullptr;
    const std::string key(name);
    // A cached pointer is kept for the page's whole life, and that name is never looked up under
    // root_ again.
    if (auto it = found_.find(key); it != found_.end()) return it->second;
    UiControl* control = root_->FindSubControl(name);
    if (control) found_.emplace(key, control);  // a missing one is looked for again next time
    return control;
}

void CLightControlUI::SetEnabled(std::string_view name, bool enabled) {
    if (UiControl* control = Find(name)) control->SetEnabled(enabled);
}

void CLightControlUI::SetVisible(std::string_view name, bool visible) {
    if (UiControl* control = Find(name)) control->SetVisible(visible);
}

void CLightControlUI::ShowMusicCaptureState(std::string_view textKey) {
    UiControl* notice = Find("light_music_state_text");
    if (!notice) return;
    // An empty key only hides the notice; the last text stays on it.
    if (!textKey.empty()) notice->SetTextKey(std::string(textKey));
    notice->SetVisible(!textKey.empty());
}

void CLightControlUI::SetSelected(std::string_view name, bool selected) {
    if (auto* control = AsSelectable(Find(name))) control->SetSelected(selected);
}

bool CLightControlUI::IsSelected(std::string_view name) {
    auto* control = AsSelectable(Find(name));
    return control && control->IsSelected();
}

// ---------------------------------------------------------------------------
// Kind, modes and layout

void CLightControlUI::SetKind(int kind) {
    kind_ = kind;
    Layout();
}

void CLightControlUI::SetSameModeAllowed(bool allowed) {
    sameModeAllowed_ = allowed;
    Layout();
}

void CLightControlUI::SetModeList(const std::vector<std::string>& names,
                                  const std::vector<bool>& visible, int maxBrightness,
                                  int maxSpeed) {
    if (auto* combo = AsList(Find("light_combo_modeSelect"))) {
        // The old items are removed first, so a second call replaces the list instead of appending
        // to it.
        combo->RemoveAll();
        for (size_t i = 0; i < names.size(); ++i) {
            // When the visibility list is shorter than the names, the remaining modes are shown.
            const bool shown = i < visible.size() ? visible[i] : true;
            combo->AddListItem({names[i], names[i], true, shown, kItemHeight});
        }
    }
    if (auto* slider = AsValue(Find("deng_light_slider"))) slider->SetMaxValue(maxBrightness);
    if (auto* slider = AsValue(Find("deng_speed_slider"))) slider->SetMaxValue(maxSpeed);
}

int CLightControlUI::Mode() {
    auto* combo = AsList(Find("light_combo_modeSelect"));
    return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::SelectMode(int mode) {
    if (auto* combo = AsList(Find("light_combo_modeSelect"))) combo->SelectItem(mode);
    Layout();
}

int CLightControlUI::CustomMode() {
    auto* combo = AsList(Find("light_combo_custommodeSelect"));
    return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::SelectCustomMode(int group) {
    if (auto* combo = AsList(Find("light_combo_custommodeSelect"))) combo->SelectItem(group);
}

int CLightControlUI::SubMode() {
    auto* combo = AsList(Find("light_combo_ZZCCmodeSelect"));
    return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::SelectSubMode(int subMode) {
    if (auto* combo = AsList(Find("light_combo_ZZCCmodeSelect"))) combo->SelectItem(subMode);
}

// The order of steps matters. The same-mode, direction and effect groups are set for every mode.
// The next five are set only when LayoutForMode knows the mode. The keyboard groups, colour tab
// and direction captions are set only for a keyboard layout. An early return leaves those controls
// as the previous layout set them.
void CLightControlUI::Layout() {
    const LightPageLayout layout = LayoutForMode(kind_, Mode(), sameModeAllowed_);
    SetVisible("deng_same_mode", layout.sameMode);
    SetEnabled("deng_fx_layout", layout.direction);
    SetEnabled("lighteffect_layout", true);
    if (!layout.known) return;
    SetEnabled("deng_7color_check", layout.sevenColour);
    SetEnabled("deng_color_layout", layout.colour);
    SetEnabled("colorpallet_layout", layout.palette);
    SetEnabled("deng_light_layout", layout.brightness);
    SetEnabled("deng_speed_layout", layout.speed);
    if (!layout.keyboard) return;
    SetVisible("lightcustom_layout", layout.customShown);
    SetVisible("light_combo_ZZCCmodeSelectLayout", layout.subModeShown);
    SetVisible("light_combo_AudiomodeSelectLayout", layout.musicModeShown);
    SetVisible("deng_speed_layout", layout.speedShown);
    SetEnabled("light_color_layout", layout.lightColour);
    if (auto* tabs = AsList(Find("light_color_tablayout"))) tabs->SelectItem(layout.colourTab);
    // deng_FXL_check stands for direction 1 and deng_FXR_check for direction 0 (see Direction), so
    // they take the captions directionOne and directionZero.
    if (UiControl* one = Find("deng_FXL_check")) one->SetTextKey(layout.directionOne);
    if (UiControl* zero = Find("deng_FXR_check")) zero->SetTextKey(layout.directionZero);
}

void CLightControlUI::ShowLightParameters(const LightInfo& info) {
    // SelectMode already lays the page out once; the final Layout runs again after all other
    // values are shown.
    SelectMode(info.SelectItem);
    SetBrightness(info.Light);
    SetSpeed(info.Speed);
    const Argb colour = MakeColour(info.Red, info.Green, info.Blue);
    ShowColourTexts(colour);
    SetPaletteColour(colour);
    SetSevenColour(info.MultiColor != 0);
    SelectSubMode(info.ZZCCLedMode);
    // Any non-zero Fx is shown as direction 1.
    SetDirection(info.Fx != 0 ? 1 : 0);
    Layout();
}

// ---------------------------------------------------------------------------
// Values

int CLightControlUI::Brightness() {
    auto* slider = AsValue(Find("deng_light_slider"));
    return slider ? slider->GetValue() : 0;
}

void CLightControlUI::SetBrightness(int level) {
    if (auto* slider = AsValue(Find("deng_light_slider"))) slider->SetValue(level);
    if (UiControl* value = Find("deng_light_value")) value->SetText(std::to_string(level));
}

int CLightControlUI::Speed() {
    auto* slider = AsValue(Find("deng_speed_slider"));
    return slider ? slider->GetValue() : 0;
}

void CLightControlUI::SetSpeed(int level) {
    if (auto* slider = AsValue(Find("deng_speed_slider"))) slider->SetValue(level);
    if (UiControl* value = Find("deng_speed_value")) value->SetText(std::to_string(level));
}

int CLightControlUI::Direction() {
    return IsSelected("deng_FXL_check") ? 1 : 0;
}

void CLightControlUI::SetDirection(int direction) {
    // Exactly one of the two checks ends up selected: direction 0 selects FXR, and any other value
    // selects FXL.
    SetSelected("deng_FXL_check", direction != 0);
    SetSelected("deng_FXR_check", direction == 0);
}

bool CLightControlUI::SevenColour() {
    return IsSelected("deng_7color_check");
}

void CLightControlUI::SetSevenColour(bool on) {
    SetSelected("deng_7color_check", on);
}

// ---------------------------------------------------------------------------
// Colours

std::string CLightControlUI::ColourText(int component) {
    // A component outside 0..2 gives an empty text instead of indexing past kColourEdits.
    if (component < 0 || component > 2) return {};
    UiControl* edit = Find(kColourEdits[component]);
    return edit ? edit->GetText() : std::string();
}

void CLightControlUI::SetColourText(int component, const std::string& text) {
    if (component < 0 || component > 2) return;
    if (UiControl* edit = Find(kColourEdits[component])) edit->SetText(text);
}

void CLightControlUI::ShowColourTexts(Argb colour) {
    for (int c = 0; c < 3; ++c) {
        // Traced for 0xFF3366CC: c=0 shifts by 16 and gives 51, c=1 shifts by 8 and gives 102, c=2
        // gives 204. The labels then read R 51, G 102 and B 204.
        const int value = static_cast<int>((colour >> (16 - 8 * c)) & 0xFF);
        SetColourText(c, std::to_string(value));
        if (auto* slider = AsValue(Find(kColourSliders[c]))) slider->SetValue(value);
        if (UiControl* label = Find(kColourLabels[c]))
            label->SetText(std::string(kComponentNames[c]) + " " + std::to_string(value));
    }
}

int CLightControlUI::ColourSliderValue(int component) {
    if (component < 0 || component > 2) return 0;
    auto* slider = AsValue(Find(kColourSliders[component]));
    return slider ? slider->GetValue() : 0;
}

Argb CLightControlUI::PaletteColour() {
    auto* palette = AsPalette(Find("deng_Color_Pallet"));
    return palette ? palette->GetSelectColor() : kMissingColour;
}

void CLightControlUI::SetPaletteColour(Argb colour) {
    if (auto* palette = AsPalette(Find("deng_Color_Pallet"))) palette->SetSelectColor(colour);
    SetColourButton(colour);
}

void CLightControlUI::SetColourButton(Argb colour) {
    if (UiControl* button = Find("deng_colordp_btn")) button->SetBkColor(colour);
}

Argb CLightControlUI::SwatchColour(int index) {
    // Swatches are looked up under root_ on each call and are not cached in found_; a missing one
    // reads as 0.
    UiControl* swatch =
        root_ ? root_->FindSubControl("color_option_" + std::to_string(index)) : nullptr;
    return swatch ? swatch->GetBkColor() : 0;
}

// ---------------------------------------------------------------------------
// Music colours

void CLightControlUI::SetAudioLightInfo(const MusicLightingRecord& record) {
    auto* modes = AsList(Find("light_combo_audiomodeSelect"));
    // Both required controls are checked before audio_ changes, so a throw leaves the kept record
    // as it was.
    if (!modes) throw LightPageError(" SetAudioLightInfo control is NULL");
    UiControl* display = Find("deng_audiocolordp_btn");
    if (!display) throw LightPageError("GetAudioLightInfo control is NULL");
    audio_ = record;
    const int mode = record.Mode();
    modes->SelectItem(mode);
    const bool foreground = record.EditsForeground();
    SetSelected("audio_FgColor_check", foreground);
    SetSelected("audio_BkColor_check", !foreground);
    // The seven-colour check can be used only while the foreground is edited, and its selection is
    // updated only then. While the background is edited, its last selection stays showing.
    if (auto* seven = AsSelectable(Find("deng_7audiocolor_check"))) {
        seven->SetEnabled(foreground);
        if (foreground) seven->SetSelected(record.SevenColourFlag() != 0);
    }
    // Only the edited side's colour reaches the edits, the palette and the display, so switching
    // sides shows the other side's stored colour.
    const Argb colour = EditedColour(record);
    for (int c = 0; c < 3; ++c) {
        if (UiControl* edit = Find(kAudioEdits[c]))
            edit->SetText(std::to_string((colour >> (16 - 8 * c)) & 0xFF));
    }
    if (auto* palette = AsPalette(Find("deng_audioColor_Pallet"))) palette->SetSelectColor(colour);
    display->SetBkColor(colour);
    // In mode 3 the colour edits and the audio palette are disabled; every other mode enables
    // them.
    const bool colours = mode != kMusicModeWithoutColours;
    SetEnabled("light_audiocolor_layout", colours);
    SetEnabled("audiocolorpallet_layout", colours);
}

MusicLightingRecord CLightControlUI::GetAudioLightInfo(bool takeColour) {
    auto* modes = AsList(Find("light_combo_audiomodeSelect"));
    UiControl* display = Find("deng_audiocolordp_btn");
    auto* seven = AsSelectable(Find("deng_7audiocolor_check"));
    auto* background = AsSelectable(Find("audio_BkColor_check"));
    auto* foreground = AsSelectable(Find("audio_FgColor_check"));
    // All five controls must exist, and the throw comes before audio_ or the record changes.
    if (!modes || !display || !seven || !background || !foreground) {
        throw LightPageError("GetAudioLightInfo control is NULL");
    }
    MusicLightingRecord record = audio_;
    // Without a chosen music mode the stored one stays.
    if (const int mode = modes->GetCurSel(); mode >= 0) {
        record.SetMode(static_cast<uint8_t>(mode));
    }
    record.SetSevenColourFlag(seven->IsSelected() ? 1 : 0);
    // While switching from the background both options may be selected for
    // a moment; the foreground wins then.
    uint32_t editing = 1;
    // Trace: with only foreground selected, editing stays 1. With background selected, editing is
    // 1 only if the kept record edited the background and foreground is selected as well, which is
    // the moment of switching to foreground. Otherwise it is 0.
    if (background->IsSelected())
        editing = (!audio_.EditsForeground() && foreground->IsSelected()) ? 1 : 0;
    // The display shows the colour that was being edited.
    if (takeColour) StoreEditedColour(record, audio_.EditsForeground(), display->GetBkColor());
    // word2 takes the new editing choice only after takeColour has stored the colour under the
    // side audio_ was editing. The record then becomes the kept copy for the next call.
    record.word2 = editing;
    audio_ = record;
    return record;
}

std::string CLightControlUI::GetLightAudioColor(int index) {
    // A missing music edit throws, unlike the plain colour edits. An index outside 0..2 returns
    // empty before any lookup.
    if (index < 0 || index > 2) return {};
    UiControl* edit = Find(kAudioEdits[index]);
    if (!edit) throw LightPageError("GetLightAudioColor control is NULL");
    return edit->GetText();
}

Argb CLightControlUI::AudioSwatchColour(int index) {
    UiControl* swatch =
        root_ ? root_->FindSubControl("audiocolor_option_" + std::to_string(index)) : nullptr;
    return swatch ? swatch->GetBkColor() : 0;
}

Argb CLightControlUI::AudioPaletteColour() {
    auto* palette = AsPalette(Find("deng_audioColor_Pallet"));
    return palette ? palette->GetSelectColor() : kMissingColour;
}

}  // namespace omni
