#pragma once

namespace omni {

// What the lighting page enables and shows for one light mode of one kind of
// device: the three layout tables of the page as data.
struct LightPageLayout {
    // False for a kind without a table: only "deng_same_mode" (hidden) and
    // "deng_fx_layout" (enabled) are set then.
    bool known = false;

    // Enabled areas.
    bool sevenColour = false;  // "deng_7color_check"
    bool colour = false;       // "deng_color_layout"
    bool palette = false;      // "colorpallet_layout"
    bool brightness = false;   // "deng_light_layout"
    bool speed = false;        // "deng_speed_layout"
    bool direction = true;     // "deng_fx_layout"
    bool sameMode = false;     // "deng_same_mode" shown

    // Keyboard only: a page of another kind leaves these controls alone.
    bool keyboard = false;
    bool lightColour = true;      // "light_color_layout" enabled
    bool speedShown = true;       // "deng_speed_layout" visible
    bool customShown = false;     // "lightcustom_layout"
    bool subModeShown = false;    // "light_combo_ZZCCmodeSelectLayout"
    bool musicModeShown = false;  // "light_combo_AudiomodeSelectLayout"
    int colourTab = 0;            // "light_color_tablayout": 0 colour, 1 music colours
    // Language keys of the "deng_FXL_check" (direction 1) and
    // "deng_FXR_check" (direction 0) texts.
    const char* directionOne = nullptr;
    const char* directionZero = nullptr;

    bool operator==(const LightPageLayout&) const = default;
};

// The layout of mode `mode` on a page of kind `kind` (1 keyboard, 2 mouse,
// 3 mouse pad, 7 headset); "deng_same_mode" shows only where the mode offers
// it and `sameModeAllowed` is set. A mode outside the kind's table disables
// everything.
LightPageLayout LayoutForMode(int kind, int mode, bool sameModeAllowed);

}  // namespace omni
