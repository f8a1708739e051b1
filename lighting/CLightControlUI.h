#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "devices/ILightControlUI.h"
#include "platform/UiControl.h"

namespace omni {

// The lighting page of a device panel, bound to the panel's
// "LightControlItem" subtree (the layout "LightControl.xml").
//
// Contract (besides ILightControlUI's):
// - The page shows and reads controls; it never talks to a device. The
//   main window's routes read a value here, change the device and show the
//   value again (LightPageActions).
// - Controls are found by name on first use; a missing control makes its
//   operation a no-op and its getter neutral: -1 for a selection, 0 for a
//   value, "" for a text, 0xFF000000 for a colour, 0 for a swatch.
// - Every change of mode, kind or same-mode flag lays the page out again
//   (LayoutForMode).
// - Colours are 0xFFRRGGBB.
// - The custom-group, preset-colour and music-style lists are filled with
//   their language keys when the skin leaves them empty.
class CLightControlUI final : public ILightControlUI {
public:
    // The R, G and B edits of the colour and of the music colour.
    static constexpr std::array<const char*, 3> kColourEdits = {"deng_edit_R", "deng_edit_G",
                                                                "deng_edit_B"};
    static constexpr std::array<const char*, 3> kAudioEdits = {
        "deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"};

    // `root` may be null: a page without controls.
    explicit CLightControlUI(UiControl* root);

    // ILightControlUI.
    void SetKind(int kind) override;
    void SetModeList(const std::vector<std::string>& names, const std::vector<bool>& visible,
                     int maxBrightness, int maxSpeed) override;
    void ShowLightParameters(const LightInfo& info) override;
    void SelectMode(int mode) override;
    void SelectCustomMode(int group) override;
    void SetSameModeAllowed(bool allowed) override;
    void SetAudioLightInfo(const MusicLightingRecord& record) override;
    MusicLightingRecord GetAudioLightInfo(bool takeColour) override;

    bool SameModeAllowed() const { return sameModeAllowed_; }

    // Mode and sub-modes: the combos' current indices, -1 without a control.
    int Mode();
    int CustomMode();
    int SubMode();
    void SelectSubMode(int subMode);
    // Lays the page out for the current mode.
    void Layout();

    // The sliders; "deng_light_value" and "deng_speed_value" name the level.
    int Brightness();
    void SetBrightness(int level);
    int Speed();
    void SetSpeed(int level);
    // 1 when "deng_FXL_check" is selected, 0 otherwise.
    int Direction();
    void SetDirection(int direction);
    bool SevenColour();
    void SetSevenColour(bool on);

    // Colour components: 0 red, 1 green, 2 blue ("deng_edit_R"/"G"/"B").
    std::string ColourText(int component);
    void SetColourText(int component, const std::string& text);
    // The three edits, and the sliders with their labels ("R 255").
    void ShowColourTexts(Argb colour);
    int ColourSliderValue(int component);
    Argb PaletteColour();
    // Sets "deng_Color_Pallet" and the colour button "deng_colordp_btn".
    void SetPaletteColour(Argb colour);
    // Only the colour button.
    void SetColourButton(Argb colour);
    Argb SwatchColour(int index);

    // Why music lighting stays dark, as the language key of a notice under
    // the music style ("light_music_state_text"); empty hides it.
    void ShowMusicCaptureState(std::string_view textKey);

    // Music colours.
    // The text of "deng_audioedit_R"/"G"/"B" by index 0..2 ("" outside);
    // throws LightPageError when the edit is missing.
    std::string GetLightAudioColor(int index);
    Argb AudioSwatchColour(int index);
    Argb AudioPaletteColour();

    // Colour of three components.
    static Argb MakeColour(uint8_t red, uint8_t green, uint8_t blue) {
        return 0xFF000000u | static_cast<Argb>(red) << 16 | static_cast<Argb>(green) << 8 | blue;
    }

private:
    void FillFixedList(std::string_view combo, const std::string& keyPrefix, int first, int count);
    UiControl* Find(std::string_view name);
    void SetEnabled(std::string_view name, bool enabled);
    void SetVisible(std::string_view name, bool visible);
    void SetSelected(std::string_view name, bool selected);
    bool IsSelected(std::string_view name);

    UiControl* root_;
    std::unordered_map<std::string, UiControl*> found_;
    int kind_ = 0;
    bool sameModeAllowed_ = false;
    MusicLightingRecord audio_;
};

}  // namespace omni
