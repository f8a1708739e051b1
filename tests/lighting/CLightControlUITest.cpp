/*
 * Tests CLightControlUI against a tree of fake controls that it finds by name. PageFixture builds
 * the fake page under a panel and gives the controller 31 modes and kind 1. The tests then either
 * push a LightInfo or a music record in and read the controls, or set controls and read the record
 * back. The layout depends on the mode and the kind together. Music records pack their colours
 * into three words, which the Music helper builds. The error tests show two outcomes for missing
 * controls or controls of the wrong kind: music calls throw LightPageError naming the call, while
 * the other calls do nothing and read neutral values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lighting/CLightControlUI.h"
#include "tests/lighting/FakeLightPage.h"

namespace omni {
namespace {

using test::FakeControl;

// Produces light_mode_0 up to light_mode_{count-1}, enough entries to fill the mode list.
std::vector<std::string> ModeNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("light_mode_" + std::to_string(i));
    return names;
}

struct PageFixture : ::testing::Test {
    FakeControl root{"panel", "HorizontalLayout"};
    // item must come before page, because members initialise in declaration order and page is
    // built from item.
    FakeControl* item = test::AddFakeLightPage(root);
    CLightControlUI page{item};

    FakeControl* C(const char* name) { return root.Child(name); }

    void SetUp() override {
        // No visibility flags are given, so all 31 modes are visible; the brightness and speed
        // maxima are both 4.
        page.SetModeList(ModeNames(31), {}, 4, 4);
        page.SetKind(1);
    }
    // Music record: mode, background, foreground, seven flag, editing foreground.
    static MusicLightingRecord Music(uint8_t mode, uint32_t bg, uint32_t fg, bool seven,
                                     bool editFg) {
        // word0 holds the mode followed by the background's red, green and blue, and word1 holds
        // the foreground's red, green and blue. For example, Music(2, 0x102030, ...) gives word0
        // 0x30201002.
        MusicLightingRecord r;
        r.word0 = mode | ((bg >> 16) & 0xFF) << 8 | ((bg >> 8) & 0xFF) << 16 | (bg & 0xFF) << 24;
        r.word1 = ((fg >> 16) & 0xFF) | ((fg >> 8) & 0xFF) << 8 | (fg & 0xFF) << 16 |
                  (seven ? 1u << 24 : 0u);
        // word2 names the colour being edited: 1 for the foreground, 0 for the background.
        r.word2 = editFg ? 1 : 0;
        return r;
    }
};

TEST_F(PageFixture, TheModeListHoldsLanguageKeysWithTheirVisibilityAndSetsTheRanges) {
    page.SetModeList({"light_mode_wave", "light_mode_user_effect", "light_mode_static"},
                     {true, false}, 4, 3);
    FakeControl* combo = C("light_combo_modeSelect");
    ASSERT_EQ(combo->GetCount(), 3);
    // Item 1 is the one flagged false.
    auto* hidden = dynamic_cast<FakeControl*>(combo->GetItemAt(1));
    EXPECT_EQ(hidden->GetText(), "light_mode_user_effect");
    EXPECT_EQ(hidden->GetUserData(), "light_mode_user_effect");
    EXPECT_TRUE(hidden->textIsKey_);
    EXPECT_EQ(hidden->listItemHeight_, 30);
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(combo->GetItemAt(2)->IsVisible()) << "a missing flag counts as visible";
    EXPECT_EQ(C("deng_light_slider")->GetMaxValue(), 4);
    // The last two arguments of SetModeList set these two maxima.
    EXPECT_EQ(C("deng_speed_slider")->GetMaxValue(), 3);
}

TEST_F(PageFixture, ShowLightParametersShowsEveryFieldAndLaysThePageOutForTheMode) {
    LightInfo info;
    info.SelectItem = 29;
    info.Light = 3;
    info.Speed = 2;
    info.Fx = 0;
    info.MultiColor = 1;
    info.Red = 10;
    info.Green = 20;
    info.Blue = 200;
    info.ZZCCLedMode = 2;
    // RGB 10, 20 and 200 are 0x0A, 0x14 and 0xC8, shown as 0xFF0A14C8 with a full alpha byte.
    page.ShowLightParameters(info);

    EXPECT_EQ(page.Mode(), 29);
    EXPECT_EQ(C("deng_light_slider")->GetValue(), 3);
    EXPECT_EQ(C("deng_speed_slider")->GetValue(), 2);
    EXPECT_EQ(C("deng_edit_R")->GetText(), "10");
    EXPECT_EQ(C("deng_edit_G")->GetText(), "20");
    EXPECT_EQ(C("deng_edit_B")->GetText(), "200");
    EXPECT_EQ(C("deng_Color_Pallet")->GetSelectColor(), 0xFF0A14C8u);
    EXPECT_EQ(C("deng_colordp_btn")->GetBkColor(), 0xFF0A14C8u);
    EXPECT_TRUE(C("deng_7color_check")->IsSelected());
    // ZZCCLedMode shows up as SubMode. Fx 0 selects the right-hand direction check, and Fx 1
    // selects the left-hand one.
    EXPECT_EQ(page.SubMode(), 2);
    EXPECT_FALSE(C("deng_FXL_check")->IsSelected());
    EXPECT_TRUE(C("deng_FXR_check")->IsSelected());
    // Mode 29: no speed area, the music list and the music colour tab.
    EXPECT_FALSE(C("deng_speed_layout")->IsVisible());
    EXPECT_TRUE(C("light_combo_AudiomodeSelectLayout")->IsVisible());
    EXPECT_EQ(C("light_color_tablayout")->GetCurSel(), 1);
    EXPECT_TRUE(C("deng_fx_layout")->IsEnabled());

    // Back to mode 0 everything keyboard-only is put back.
    info.SelectItem = 0;
    info.Fx = 1;
    // Only the mode and Fx change here, so the page itself must undo the layout it set for mode
    // 29.
    page.ShowLightParameters(info);
    EXPECT_TRUE(C("deng_speed_layout")->IsVisible());
    EXPECT_FALSE(C("light_combo_AudiomodeSelectLayout")->IsVisible());
    EXPECT_EQ(C("light_color_tablayout")->GetCurSel(), 0);
    EXPECT_TRUE(C("deng_FXL_check")->IsSelected());
    // With kind 1, the direction checks are relabelled by mode: right to left here, and down and
    // up at mode 10 below.
    EXPECT_EQ(C("deng_FXL_check")->GetTextKey(), "light_set_right_to_left_text");
}

TEST_F(PageFixture, TheLayoutReachesTheNamedControls) {
    page.SelectMode(14);
    EXPECT_TRUE(C("lightcustom_layout")->IsVisible());
    EXPECT_FALSE(C("deng_speed_layout")->IsVisible());
    EXPECT_FALSE(C("deng_7color_check")->IsEnabled());
    EXPECT_TRUE(C("colorpallet_layout")->IsEnabled());
    page.SelectMode(17);
    EXPECT_FALSE(C("lightcustom_layout")->IsVisible());
    EXPECT_TRUE(C("light_combo_ZZCCmodeSelectLayout")->IsVisible());
    EXPECT_FALSE(C("light_color_layout")->IsEnabled());
    EXPECT_FALSE(C("deng_color_layout")->IsEnabled());
    page.SelectMode(10);
    EXPECT_EQ(C("deng_FXL_check")->GetTextKey(), "light_set_down_to_up_text");
    EXPECT_EQ(C("deng_FXR_check")->GetTextKey(), "light_set_up_to_down_text");
    EXPECT_TRUE(C("lighteffect_layout")->IsEnabled());
}

TEST(LightPage, SameModeFollowsTheFlagAndTheMouseLeavesKeyboardAreasAlone) {
    FakeControl root{"panel"};
    test::AddFakeLightPage(root);
    CLightControlUI page(root.Child("LightControlItem"));
    auto C = [&](const char* name) { return root.Child(name); };
    page.SetModeList(ModeNames(10), {}, 4, 4);
    // Kind 2 is the mouse layout, which the checks below expect.
    page.SetKind(2);
    page.SelectMode(1);
    // The same-mode option stays hidden until SetSameModeAllowed(true). Even after that, mode 5
    // hides it while modes 1 and 9 show it.
    EXPECT_FALSE(C("deng_same_mode")->IsVisible());
    page.SetSameModeAllowed(true);
    EXPECT_TRUE(C("deng_same_mode")->IsVisible());
    page.SelectMode(5);
    EXPECT_FALSE(C("deng_same_mode")->IsVisible());
    page.SelectMode(9);
    EXPECT_TRUE(C("deng_same_mode")->IsVisible());
    EXPECT_FALSE(C("deng_light_layout")->IsEnabled());
    EXPECT_FALSE(C("light_combo_AudiomodeSelectLayout")->IsVisible());
    EXPECT_EQ(C("deng_FXL_check")->GetTextKey(), "") << "a mouse keeps the skin's texts";
}

TEST_F(PageFixture, TheMusicRecordShowsTheEditedColour) {
    // The foreground 0xA0B0C0 is the colour being edited, so the fields show its red 0xA0 as 160
    // and its blue 0xC0 as 192.
    page.SetAudioLightInfo(Music(2, 0x102030, 0xA0B0C0, true, true));
    EXPECT_EQ(C("light_combo_audiomodeSelect")->GetCurSel(), 2);
    EXPECT_EQ(C("deng_audioedit_R")->GetText(), "160");
    EXPECT_EQ(C("deng_audioedit_B")->GetText(), "192");
    EXPECT_TRUE(C("audio_FgColor_check")->IsSelected());
    EXPECT_FALSE(C("audio_BkColor_check")->IsSelected());
    EXPECT_TRUE(C("deng_7audiocolor_check")->IsEnabled());
    EXPECT_TRUE(C("deng_7audiocolor_check")->IsSelected());
    EXPECT_EQ(C("deng_audiocolordp_btn")->GetBkColor(), 0xFFA0B0C0u);
    EXPECT_EQ(C("deng_audioColor_Pallet")->GetSelectColor(), 0xFFA0B0C0u);

    // Now the background is edited: its green 0x20 shows as 32. The seven-colour check is disabled
    // even though its flag is still set.
    page.SetAudioLightInfo(Music(3, 0x102030, 0xA0B0C0, true, false));
    EXPECT_EQ(C("deng_audioedit_G")->GetText(), "32");
    EXPECT_TRUE(C("audio_BkColor_check")->IsSelected());
    EXPECT_FALSE(C("deng_7audiocolor_check")->IsEnabled());
    EXPECT_EQ(C("deng_audiocolordp_btn")->GetBkColor(), 0xFF102030u);
    // Music style 3 has no colours to edit.
    EXPECT_FALSE(C("light_audiocolor_layout")->IsEnabled());
    EXPECT_FALSE(C("audiocolorpallet_layout")->IsEnabled());
}

TEST_F(PageFixture, SwitchingFromBackgroundToForegroundWithBothSelectedEditsTheForeground) {
    page.SetAudioLightInfo(Music(1, 0x112233, 0x445566, false, false));
    // The user selects the foreground; for a moment both options are on.
    C("audio_FgColor_check")->SetSelected(true);
    ASSERT_TRUE(C("audio_BkColor_check")->IsSelected());
    // word2 is 0 only when the background option is on and the foreground option is off, as the
    // three reads in this test show.
    EXPECT_EQ(page.GetAudioLightInfo(false).word2, 1u);
    // Editing the foreground, the background option alone means the background.
    C("audio_FgColor_check")->SetSelected(false);
    EXPECT_EQ(page.GetAudioLightInfo(false).word2, 0u);
    C("audio_BkColor_check")->SetSelected(false);
    EXPECT_EQ(page.GetAudioLightInfo(false).word2, 1u) << "no background option: foreground";
}

TEST_F(PageFixture, TakingTheColourStoresTheShownColourIntoTheColourBeingEdited) {
    page.SetAudioLightInfo(Music(1, 0x112233, 0x445566, false, false));
    // GetAudioLightInfo(true) takes this button's colour into the colour being edited, which is
    // the background here.
    C("deng_audiocolordp_btn")->SetBkColor(0xFF0000FF);
    C("light_combo_audiomodeSelect")->SelectItem(5);
    C("deng_7audiocolor_check")->SetSelected(true);
    const MusicLightingRecord r = page.GetAudioLightInfo(true);
    // Blue 0xFF lands in the top byte of word0, next to mode 5. word1 keeps the old foreground and
    // gains the seven-colour flag.
    EXPECT_EQ(r.word0, Music(5, 0x0000FF, 0, false, false).word0);
    EXPECT_EQ(r.word1, Music(0, 0, 0x445566, true, false).word1);
    EXPECT_EQ(r.word2, 0u);
}

TEST(LightPageErrors, MusicOperationsSayWhichControlIsMissing) {
    FakeControl root{"panel"};
    // The page is rooted on an empty panel, so every control lookup fails.
    CLightControlUI bare(&root);
    try {
        bare.SetAudioLightInfo({});
        FAIL();
    } catch (const LightPageError& e) {
        // The message is compared exactly, including its leading space.
        EXPECT_STREQ(e.what(), " SetAudioLightInfo control is NULL");
    }
    // With the mode list present, the next missing control is reported under the GetAudioLightInfo
    // name.
    root.AddChild("light_combo_audiomodeSelect", "Combo");
    try {
        bare.SetAudioLightInfo({});
        FAIL();
    } catch (const LightPageError& e) {
        EXPECT_STREQ(e.what(), "GetAudioLightInfo control is NULL");
    }
    root.AddChild("deng_audiocolordp_btn", "Button");
    EXPECT_NO_THROW(bare.SetAudioLightInfo({}));
    EXPECT_THROW(bare.GetAudioLightInfo(true), LightPageError) << "options are missing";
    // An argument of 3 returns an empty string, while an argument of 0 throws for its missing
    // control.
    EXPECT_EQ(bare.GetLightAudioColor(3), "");
    try {
        bare.GetLightAudioColor(0);
        FAIL();
    } catch (const LightPageError& e) {
        EXPECT_STREQ(e.what(), "GetLightAudioColor control is NULL");
    }
}

TEST(LightPageErrors, APageWithoutControlsDoesNothingAndReadsNeutral) {
    // There is no root at all, so every call below must leave nothing changed.
    CLightControlUI none(nullptr);
    none.SetKind(1);
    none.SetModeList(ModeNames(3), {}, 4, 4);
    none.ShowLightParameters(LightInfo{});
    EXPECT_EQ(none.Mode(), -1);
    EXPECT_EQ(none.CustomMode(), -1);
    EXPECT_EQ(none.Brightness(), 0);
    EXPECT_EQ(none.ColourText(1), "");
    // The neutral colour is opaque black, 0xFF000000, while swatches read as 0 and texts as empty.
    EXPECT_EQ(none.PaletteColour(), 0xFF000000u);
    EXPECT_EQ(none.SwatchColour(2), 0u);
    EXPECT_EQ(none.AudioPaletteColour(), 0xFF000000u);
}

// A control found by its name but of another kind than the page expects is
// passed over as if it were missing.
TEST(LightPageErrors, ControlsOfAnotherKindArePassedOver) {
    FakeControl root{"panel", "VerticalLayout"};
    // Each name exists in the tree, but with a kind the page does not accept for that name.
    FakeControl* modes = root.AddChild("light_combo_modeSelect", "Label");
    FakeControl* brightness = root.AddChild("deng_light_slider", "Label");
    FakeControl* palette = root.AddChild("deng_Color_Pallet", "Button");
    FakeControl* left = root.AddChild("deng_FXL_check", "Label");
    root.AddChild("light_combo_audiomodeSelect", "Slider");
    root.AddChild("deng_audiocolordp_btn", "Button");
    CLightControlUI page(&root);

    page.SetModeList(ModeNames(3), {}, 4, 4);
    EXPECT_EQ(modes->GetCount(), 0);
    EXPECT_EQ(page.Mode(), -1);
    page.SetBrightness(3);
    EXPECT_EQ(brightness->GetValue(), 0);
    EXPECT_EQ(brightness->GetMaxValue(), 100) << "the range is left alone too";
    EXPECT_EQ(page.Brightness(), 0);
    page.SetPaletteColour(0xFF102030);
    EXPECT_EQ(palette->GetSelectColor(), 0u);
    EXPECT_EQ(page.PaletteColour(), 0xFF000000u);
    left->SetSelected(true);
    // The left check is selected, yet Direction reads 0 because the check is a Label.
    EXPECT_EQ(page.Direction(), 0);
    EXPECT_THROW(page.SetAudioLightInfo({}), LightPageError) << "the music modes are no list";
}

}  // namespace
}  // namespace omni
