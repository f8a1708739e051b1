/*
 * Checks the lighting page built from the LightControl layout: that it has each named control with
 * the expected class, how CLightControlUI fills and switches it for keyboard and mouse mode lists,
 * which notifications the real controls send, and how it looks inside the device panels. PageTags
 * supplies the tags used by the layout and the panels. PageTexts answers the page's own text keys
 * in Chinese or English through the resource manager's query interface, which SetUp installs and
 * TearDown removes. BuildPage places the page in a dark host widget, and SaveShotIfAsked stores
 * pictures of the states the tests reach.
 */
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lighting/CLightControlUI.h"
#include "shell/ui/ControlFactory.h"
#include "shell/ui/DialogBuilder.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/controls/CustomControls.h"
#include "shell/ui/dialogs/PanelLayouts.h"
#include "tests/ui/DialogShots.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

constexpr const char* kLayout = "XML\\CustomControlXML\\LightControl.xml";

// Builds what the main window builds: custom controls and the lighting
// page's layout tag.
class PageTags : public IDialogBuilderCallback {
public:
    QWidget* CreateControl(const std::string& tag, QWidget* parent) override {
        // Custom controls are tried first, so a tag they know is never taken for one of the page's
        // own tags.
        if (QWidget* control = CreateCustomControl(tag, parent)) return control;
        // Passing this as the callback lets tags inside the page layout be built the same way, and
        // parent puts the page where the tag stood.
        if (tag == "LightSetControlUI") return CDialogBuilder::Create(kLayout, this, parent);
        if (tag == "LightSetControlWideUI") {
            return CDialogBuilder::Create("XML\\CustomControlXML\\LightControlWide.xml", this,
                                          parent);
        }
        // Any other tag gets no widget from here.
        return nullptr;
    }
};

// Texts of the page's own keys until the language files have them, so the
// pictures read as they will.
class PageTexts : public IQueryControlText {
public:
    // Chooses which half of each pair QueryControlText returns; false gives the Chinese text.
    bool english = false;
    std::string QueryControlText(const std::string& key, const std::string&) override {
        // Built once on the first call; each key maps to its Chinese and English text.
        static const std::map<std::string, std::pair<std::string, std::string>> texts = {
            {"light_effect_title_text", {"灯效", "Effect"}},
            {"light_colour_title_text", {"颜色", "Colour"}},
            {"light_music_colour_title_text", {"音乐颜色", "Music colours"}},
            {"light_brightness_text", {"亮度", "Brightness"}},
            {"light_speed_text", {"速度", "Speed"}},
            {"light_direction_text", {"方向", "Direction"}},
            {"light_direction_one_text", {"正向", "Forward"}},
            {"light_direction_zero_text", {"反向", "Reverse"}},
            {"light_seven_colour_text", {"七彩", "Rainbow"}},
            {"light_same_mode_text", {"同步到所有设备", "Apply to all devices"}},
            {"light_music_background_text", {"背景色", "Background"}},
            {"light_music_foreground_text", {"前景色", "Foreground"}},
            {"light_custom_group_1", {"组 1", "Group 1"}},
            {"light_music_style_1", {"律动 1", "Style 1"}},
        };
        auto it = texts.find(key);
        // An empty answer leaves the language file's text in place, as
        // AWindowMayReplaceATextAndLeaveTheRest shows, so keys not listed here keep theirs.
        if (it == texts.end()) return {};
        return english ? it->second.second : it->second.first;
    }
};

// The keyboard's mode names in list order; SelectMode takes an index into this list, so 9 is
// light_mode_colour_cycle, 14 is light_mode_custom and 29 is light_mode_music.
std::vector<std::string> KeyboardModes() {
    std::vector<std::string> names = {
        "light_mode_wave",         "light_mode_sweep",       "light_mode_spectrum",
        "light_mode_breath",       "light_mode_static",      "light_mode_ripple",
        "light_mode_reactive",     "light_mode_trail",       "light_mode_rain",
        "light_mode_colour_cycle", "light_mode_row_wave",    "light_mode_bounce",
        "light_mode_twinkle",      "light_mode_starlight",   "light_mode_custom",
        "light_mode_raindrop",     "light_mode_flow",        "light_mode_preset_colour",
        "light_mode_ring",         "light_mode_user_effect", "light_mode_travel_wave",
        "light_mode_typing",       "light_mode_user_effect", "light_mode_blink",
        "light_mode_drops",        "light_mode_splash",      "light_mode_breath_four",
        "light_mode_blink_four",   "light_mode_off",         "light_mode_music",
        "light_mode_host_colour"};
    return names;
}

class LightControlTest : public test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // Chinese is loaded by default; the English test loads its own file on top of it.
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_cn.xml"));
        // texts_ is a fixture member, so TearDown has to remove it before the fixture is
        // destroyed.
        CResourceManager::GetInstance().SetTextQueryInterface(&texts_);
        RegisterPanelLayouts();
    }
    void TearDown() override {
        // Removed before the base teardown, so the singleton never holds a pointer to a destroyed
        // texts_.
        CResourceManager::GetInstance().SetTextQueryInterface(nullptr);
        SkinTest::TearDown();
    }
    // The page alone, at the size it has beside a device picture.
    QWidget* BuildPage() {
        QWidget* page = CDialogBuilder::Create(kLayout, &tags_);
        // When the build fails no host is made, which is why every caller checks for nullptr.
        if (!page) return nullptr;
        // Replacing host_ deletes any earlier host together with the page parented to it.
        host_ = std::make_unique<QWidget>();
        host_->setObjectName("panel");
        // The id selector colours only the host itself, not the page's controls.
        host_->setStyleSheet("#panel { background: #131316; }");
        host_->resize(420, 404);
        page->setParent(host_.get());
        // This leaves a 12-pixel margin on every side: 12 + 396 + 12 = 420 wide and 12 + 380 + 12
        // = 404 high.
        page->setGeometry(12, 12, 396, 380);
        page->show();
        host_->show();
        return page;
    }
    QColor PixelAtCentre(QWidget* of) {
        // Grabbing the host rather than the widget includes the background behind it, and mapTo
        // converts the widget's centre into the shot's coordinates.
        const QImage shot = host_->grab().toImage();
        return shot.pixelColor(of->mapTo(host_.get(), of->rect().center()));
    }

    PageTags tags_;
    PageTexts texts_;
    std::unique_ptr<QWidget> host_;
};

TEST_F(LightControlTest, TheLayoutHasEveryControlOfThePageOfTheRightKind) {
    QWidget* page = BuildPage();
    ASSERT_NE(page, nullptr);
    UiControl* root = QtControl::Of(page);
    // The layout's root reports the LightControl class, which the panel test also expects of the
    // replaced placeholder.
    EXPECT_EQ(root->GetClass(), "LightControl");
    struct Named {
        const char* name;
        const char* cls;
    };
    const Named controls[] = {
        {"light_combo_modeSelect", "Combo"},
        {"light_combo_custommodeSelect", "Combo"},
        {"light_combo_ZZCCmodeSelect", "Combo"},
        {"light_combo_audiomodeSelect", "Combo"},
        {"deng_light_slider", "Slider"},
        {"deng_speed_slider", "Slider"},
        {"deng_edit_R", "Edit"},
        {"deng_edit_G", "Edit"},
        {"deng_edit_B", "Edit"},
        {"R_light_slider", "Slider"},
        {"G_light_label", "Label"},
        {"deng_Color_Pallet", "ColorPalette"},
        {"deng_colordp_btn", "Button"},
        {"deng_7color_check", "Option"},
        {"deng_FXL_check", "Option"},
        {"deng_FXR_check", "Option"},
        {"deng_same_mode", "Button"},
        {"light_color_tablayout", "TabLayout"},
        {"deng_audioedit_R", "Edit"},
        {"deng_audioColor_Pallet", "ColorPalette"},
        {"deng_audiocolordp_btn", "Button"},
        {"audio_BkColor_check", "Option"},
        {"audio_FgColor_check", "Option"},
        {"deng_7audiocolor_check", "Option"},
        {"Close_bkColor_btn", "Button"},
        {"custom_bright_color_btn", "Button"},
        {"custom_off_color_btn", "Button"},
        {"music_setting_btn", "Button"},
    };
    for (const Named& c : controls) {
        UiControl* control = root->FindSubControl(c.name);
        // ASSERT stops at the first missing name, so the class check never runs on a control that
        // was not found.
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->GetClass(), c.cls) << c.name;
    }
    for (const char* layout :
         {"lighteffect_layout", "deng_color_layout", "colorpallet_layout", "deng_light_layout",
          "deng_speed_layout", "deng_fx_layout", "light_color_layout", "lightcustom_layout",
          "light_combo_ZZCCmodeSelectLayout", "light_combo_AudiomodeSelectLayout",
          "light_audiocolor_layout", "audiocolorpallet_layout"}) {
        EXPECT_NE(root->FindSubControl(layout), nullptr) << layout;
    }
    // The swatches carry their colours; the keyboard-only areas start hidden.
    CLightControlUI light(root);
    for (int i = 0; i < 8; ++i) {
        // The top byte of every one of the eight swatch values must be 0xFF.
        EXPECT_EQ(light.SwatchColour(i) >> 24, 0xFFu) << "swatch " << i;
        EXPECT_EQ(light.AudioSwatchColour(i), light.SwatchColour(i));
    }
    // Swatch 0 holds 0xFFFF0000; the next test checks that it paints as red.
    EXPECT_EQ(light.SwatchColour(0), 0xFFFF0000u);
    for (const char* hidden : {"lightcustom_layout", "light_combo_ZZCCmodeSelectLayout",
                               "light_combo_AudiomodeSelectLayout", "deng_same_mode"}) {
        // The keyboard test shows lightcustom_layout for the custom mode, and the mouse test shows
        // deng_same_mode once it is allowed.
        EXPECT_FALSE(root->FindSubControl(hidden)->IsVisible()) << hidden;
    }
    // Item counts of the music-style combo and the custom-group combo, taken from the layout
    // alone.
    EXPECT_EQ(root->FindSubControl("light_combo_audiomodeSelect")->GetCount(), 7);
    EXPECT_EQ(root->FindSubControl("light_combo_custommodeSelect")->GetCount(), 5);
    // It fits beside a device picture.
    EXPECT_LE(page->minimumSizeHint().width(), 396);
    EXPECT_LE(page->minimumSizeHint().height(), 380);
}

TEST_F(LightControlTest, TheKeyboardPageLaysItselfOutAndShowsItsColours) {
    QWidget* page = BuildPage();
    ASSERT_NE(page, nullptr);
    CLightControlUI light(QtControl::Of(page));
    // In every test here the mode list goes in before SetKind and before the parameters.
    light.SetModeList(KeyboardModes(), {}, 4, 4);
    light.SetKind(1);
    LightInfo info;
    // Index 0 is light_mode_wave, which the combo must show as its current item.
    info.SelectItem = 0;
    info.Light = 4;
    info.Speed = 2;
    info.Fx = 1;
    info.Red = 0;
    info.Green = 153;
    info.Blue = 255;
    // Light 4 must reach the brightness slider and its value label, and Green 153 the green label
    // as "G 153".
    light.ShowLightParameters(info);
    MusicLightingRecord music;
    // Packed fields of the music record; only how the page renders afterwards is checked here.
    music.word0 = 2 | 0x30u << 8 | 0x10u << 16 | 0x60u << 24;
    music.word1 = 0xFF | 0x66u << 8 | 0x00u << 16;
    music.word2 = 1;
    light.SetAudioLightInfo(music);

    auto* combo = page->findChild<QComboBox*>("light_combo_modeSelect");
    EXPECT_EQ(combo->currentIndex(), 0);
    // The combo holds translated names; a text still starting with the key prefix would mean a key
    // was never looked up.
    EXPECT_FALSE(combo->currentText().startsWith("light_mode")) << "names are language texts";
    EXPECT_EQ(page->findChild<QSlider*>("deng_light_slider")->value(), 4);
    EXPECT_EQ(QtControl::Of(page)->FindSubControl("deng_light_value")->GetText(), "4");
    EXPECT_EQ(QtControl::Of(page)->FindSubControl("G_light_label")->GetText(), "G 153");
    test::SaveShotIfAsked(host_.get(), "light_keyboard_wave");

    // The swatch paints its colour.
    const QColor red = PixelAtCentre(page->findChild<QWidget*>("color_option_0"));
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 60);

    // Custom colours: the group list and its buttons, no speed.
    light.SelectMode(14);
    EXPECT_TRUE(page->findChild<QWidget*>("lightcustom_layout")->isVisible());
    EXPECT_FALSE(page->findChild<QWidget*>("deng_speed_layout")->isVisible());
    test::SaveShotIfAsked(host_.get(), "light_keyboard_custom");

    // Music: the style list and the music colours.
    light.SelectMode(29);
    EXPECT_TRUE(page->findChild<QWidget*>("light_audio_page")->isVisible());
    EXPECT_FALSE(page->findChild<QWidget*>("light_color_page")->isVisible());
    test::SaveShotIfAsked(host_.get(), "light_keyboard_music");

    // A mode without colours greys the colour side out.
    light.SelectMode(9);
    EXPECT_FALSE(page->findChild<QWidget*>("light_color_layout")->isEnabled());
    test::SaveShotIfAsked(host_.get(), "light_keyboard_colour_cycle");
}

TEST_F(LightControlTest, TheMouseOffersSameModeWithTwoTabsAndEnglishTextsFit) {
    // English is loaded over the Chinese file from SetUp, and texts_ switches its answers before
    // the page is built.
    ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
    texts_.english = true;
    QWidget* page = BuildPage();
    ASSERT_NE(page, nullptr);
    CLightControlUI light(QtControl::Of(page));
    light.SetModeList(
        {"light_mode_wave", "light_mode_spectrum", "light_mode_breath", "light_mode_static",
         "light_mode_blink", "light_mode_marquee", "light_mode_reactive", "light_mode_breath_four",
         "light_mode_blink_four", "light_mode_off"},
        {}, 4, 4);
    // Kind 2 goes with ten mouse mode names; SelectItem 2 below is light_mode_breath in this list.
    light.SetKind(2);
    // Without this call deng_same_mode stays hidden, as the layout test checks.
    light.SetSameModeAllowed(true);
    LightInfo info;
    info.SelectItem = 2;
    info.Light = 3;
    info.Red = 255;
    info.Green = 64;
    light.ShowLightParameters(info);
    EXPECT_TRUE(page->findChild<QWidget*>("deng_same_mode")->isVisible());
    // For breath, the speed row is enabled and the direction row is not.
    EXPECT_TRUE(page->findChild<QWidget*>("deng_speed_layout")->isEnabled());
    EXPECT_FALSE(page->findChild<QWidget*>("deng_fx_layout")->isEnabled());
    // Only the width is checked here, because English labels are what could widen the page past
    // 396.
    EXPECT_LE(page->minimumSizeHint().width(), 396) << "English texts still fit";
    test::SaveShotIfAsked(host_.get(), "light_mouse_breath_en");
}

TEST_F(LightControlTest, TheRealControlsSayWhatTheRoutesListenFor) {
    // A real window rather than the built page, so clicks and keys go through its own event
    // handling and its recorder sees the notifications.
    test::TestWindow window(kLayout);
    ASSERT_TRUE(window.Create(nullptr, "light", 0, 0, 396, 380));
    window.ShowWindow(true);
    QWidget* root = window.GetWidget();
    root->activateWindow();
    // Focus changes, which produce the killfocus checked below, need the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    auto* swatch = root->findChild<QWidget*>("color_option_3");
    ASSERT_NE(swatch, nullptr);
    QTest::mouseClick(swatch, Qt::LeftButton);
    auto* direction = root->findChild<QWidget*>("deng_FXR_check");
    QTest::mouseClick(direction, Qt::LeftButton);
    auto* brightness = root->findChild<QSlider*>("deng_light_slider");
    brightness->setFocus();
    QTest::keyClick(brightness, Qt::Key_Right);
    auto* edit = root->findChild<QWidget*>("deng_edit_G");
    edit->setFocus();
    QTest::keyClicks(edit, "12");
    // Moving focus back to the slider makes the edit lose focus after typing "12", and that is
    // what produces killfocus.
    brightness->setFocus();
    std::vector<std::string> seen;
    for (const test::Seen& s : window.recorder.seen)
        seen.push_back(std::string(NotifyTypeText(s.type)) + " " + s.sender);
    auto saw = [&](const std::string& what) {
        return std::find(seen.begin(), seen.end(), what) != seen.end();
    };
    // Each user action must show up: the swatch click, the direction option's change, the slider's
    // value change and the edit losing focus.
    EXPECT_TRUE(saw("click color_option_3"));
    EXPECT_TRUE(saw("selectchanged deng_FXR_check"));
    EXPECT_TRUE(saw("valuechanged deng_light_slider"));
    EXPECT_TRUE(saw("killfocus deng_edit_G"));
}

// What the panels will look like once their "LightControlItem" is the page:
// the mouse's column beside its picture, and the keyboard's row under its.
TEST_F(LightControlTest, InsideTheDevicePanels) {
    struct Panel {
        const char* file;
        const char* shot;
    };
    for (const Panel& p : {Panel{"XML/DeviceXml/mousedevice.xml", "light_in_mouse_panel"},
                           Panel{"XML/DeviceXml/keyboarddevice.xml", "light_in_keyboard_panel"}}) {
        QFile source(QString(OMNI_SKIN_DIR) + p.file);
        // A missing file skips the whole test, including any panel not yet tried.
        if (!source.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no panel " << p.file;
        QString xml = QString::fromUtf8(source.readAll());
        // The placeholder becomes the page's layout tag.
        xml.replace(
            QRegularExpression("<widget class=\"QWidget\" name=\"LightControlItem\">.*?</widget>",
                               QRegularExpression::DotMatchesEverythingOption),
            "<widget class=\"LightSetControlUI\" name=\"LightControlItem\"/>");
        // The edited XML is written out because CDialogBuilder::Create takes a file.
        const std::string file = WriteLayout("panel.xml", xml.toStdString());
        // tags_ lets the replacement tag build the page through PageTags.
        std::unique_ptr<QWidget> panel(CDialogBuilder::Create(file, &tags_));
        ASSERT_NE(panel, nullptr) << p.file;
        panel->resize(800, 456);
        // The selector uses the panel's own object name, so the dark background stays off its
        // child controls.
        panel->setStyleSheet("QWidget#" + panel->objectName() + " { background: #131316; }");
        panel->show();
        UiControl* item = QtControl::Of(panel.get())->FindSubControl("LightControlItem");
        ASSERT_NE(item, nullptr);
        // The placeholder is now the page itself, so it reports the page's class.
        EXPECT_EQ(item->GetClass(), "LightControl");
        CLightControlUI light(item);
        light.SetModeList(KeyboardModes(), {}, 4, 4);
        light.SetKind(1);
        // Only Light, Speed, Blue and Green are set; every other field keeps LightInfo's default.
        LightInfo info;
        info.Light = 3;
        info.Speed = 2;
        info.Blue = 255;
        info.Green = 153;
        light.ShowLightParameters(info);
        test::SaveShotIfAsked(panel.get(), p.shot);
    }
}

}  // namespace
}  // namespace omni
