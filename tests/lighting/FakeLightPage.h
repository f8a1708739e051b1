/*
 * Gives lighting tests a fake control tree to hand to CLightControlUI, so page code can be driven
 * without a real skin. One function adds each named control under its layout, fills the three
 * drop-down lists, sets slider ranges and swatch colours, hides the keyboard-only areas and
 * returns the page container.
 */
#pragma once

#include <string>

#include "tests/support/FakeControl.h"

namespace omni::test {

// The lighting page's controls as the skin's "LightControl.xml" names them,
// as fakes under a container "LightControlItem" added to `parent`. The
// keyboard-only areas start hidden, as in the skin; swatches carry colours.
inline FakeControl* AddFakeLightPage(FakeControl& parent) {
    FakeControl* page = parent.AddChild("LightControlItem", "LightControl");
    FakeControl* effect = page->AddChild("lighteffect_layout", "VerticalLayout");
    effect->AddChild("light_combo_modeSelect", "Combo");
    FakeControl* custom = effect->AddChild("lightcustom_layout", "HorizontalLayout");
    FakeControl* customCombo = custom->AddChild("light_combo_custommodeSelect", "Combo");
    // There are four custom groups, whose item texts are numbered from 1, while the sub-mode and
    // music lists below are numbered from 0.
    for (int i = 0; i < 4; ++i)
        customCombo->AddListItem({"light_custom_group_" + std::to_string(i + 1), "", true});
    custom->AddChild("custom_bright_color_btn", "Button");
    custom->AddChild("custom_off_color_btn", "Button");
    custom->SetVisible(false);
    // This area is hidden like the custom area, yet tests still reach its combo by name through
    // the root.
    FakeControl* sub = effect->AddChild("light_combo_ZZCCmodeSelectLayout", "HorizontalLayout");
    FakeControl* subCombo = sub->AddChild("light_combo_ZZCCmodeSelect", "Combo");
    for (int i = 0; i < 4; ++i)
        subCombo->AddListItem({"light_preset_colour_" + std::to_string(i), "", true});
    sub->SetVisible(false);
    FakeControl* music = effect->AddChild("light_combo_AudiomodeSelectLayout", "HorizontalLayout");
    FakeControl* musicCombo = music->AddChild("light_combo_audiomodeSelect", "Combo");
    // The music list has seven styles, unlike the four entries of the other two lists.
    for (int i = 0; i < 7; ++i)
        musicCombo->AddListItem({"light_music_style_" + std::to_string(i), "", true});
    music->SetVisible(false);
    // Brightness and speed both run from 0 to 4, and the action tests set 1 and 4 on them.
    effect->AddChild("deng_light_layout", "HorizontalLayout")
        ->AddChild("deng_light_slider", "Slider")
        ->SetMaxValue(4);
    effect->AddChild("deng_speed_layout", "HorizontalLayout")
        ->AddChild("deng_speed_slider", "Slider")
        ->SetMaxValue(4);
    FakeControl* fx = effect->AddChild("deng_fx_layout", "HorizontalLayout");
    fx->AddChild("deng_FXL_check", "Option");
    fx->AddChild("deng_FXR_check", "Option");
    effect->AddChild("deng_7color_check", "CheckBox");
    // The same-mode button also starts hidden, and the layout code decides when it shows.
    effect->AddChild("deng_same_mode", "Button")->SetVisible(false);

    FakeControl* colours = page->AddChild("light_color_layout", "VerticalLayout");
    FakeControl* tabs = colours->AddChild("light_color_tablayout", "TabLayout");
    FakeControl* plain = tabs->AddChild("light_color_page", "VerticalLayout");
    plain->AddChild("colorpallet_layout", "VerticalLayout")
        ->AddChild("deng_Color_Pallet", "ColorPalette");
    FakeControl* rgb = plain->AddChild("deng_color_layout", "VerticalLayout");
    // Each colour part gets an edit box, a 0 to 255 slider and a label, named like deng_edit_R,
    // R_light_slider and R_light_label.
    const char* parts[] = {"R", "G", "B"};
    for (const char* part : parts) {
        rgb->AddChild(std::string("deng_edit_") + part, "Edit");
        rgb->AddChild(std::string(part) + "_light_slider", "Slider")->SetMaxValue(255);
        rgb->AddChild(std::string(part) + "_light_label", "Label");
    }
    rgb->AddChild("deng_colordp_btn", "Button");
    // The swatches run red, green, blue, white, so the action tests pick index 2 and expect blue.
    const Argb swatches[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i)
        plain->AddChild("color_option_" + std::to_string(i), "Button")->SetBkColor(swatches[i]);

    FakeControl* musicPage = tabs->AddChild("light_audio_page", "VerticalLayout");
    musicPage->AddChild("audiocolorpallet_layout", "VerticalLayout")
        ->AddChild("deng_audioColor_Pallet", "ColorPalette");
    FakeControl* musicColours = musicPage->AddChild("light_audiocolor_layout", "VerticalLayout");
    // The music side has only R, G and B edit boxes, with no sliders or labels.
    for (const char* part : parts)
        musicColours->AddChild(std::string("deng_audioedit_") + part, "Edit");
    musicColours->AddChild("deng_audiocolordp_btn", "Button");
    musicColours->AddChild("audio_BkColor_check", "Option");
    musicColours->AddChild("audio_FgColor_check", "Option");
    musicColours->AddChild("deng_7audiocolor_check", "CheckBox");
    musicColours->AddChild("Close_bkColor_btn", "Button");
    // The music swatches reuse the same four colours in the same order.
    for (int i = 0; i < 4; ++i) {
        musicPage->AddChild("audiocolor_option_" + std::to_string(i), "Button")
            ->SetBkColor(swatches[i]);
    }
    // The container is returned so a caller can build CLightControlUI over it.
    return page;
}

}  // namespace omni::test
