/*
 * Checks the device panels the skin builds and the devices that bind them. PanelTest builds each
 * panel layout on its own and checks its profile bar, its page tabs and the LED buttons in its
 * device picture. PanelWorldTest builds the real main window, plugs simulated products through one
 * discovery pass into a DeviceManager, and checks that each device binds its panel, lights its
 * LEDs white, selects the first tab and fits the page area with the profile menu closed and open.
 * The last two tests check that each page finds the controls it names and that the headset sliders
 * cover the levels and presets. kPanels drives the first two tests.
 */
#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string_view>

#include "device_link/DiscoveryThread.h"
#include "devices/CKeySetControlUI.h"
#include "devices/CMagicControlUI.h"
#include "devices/CVoice6533ControlUI.h"
#include "devices/CShootControlUI.h"
#include "devices/CMacroControlUI.h"
#include "devices/KeyboardSettingsPage.h"
#include "devices/MouseDpiPage.h"
#include "devices/MousePointerPage.h"
#include "devices/SurroundPage.h"
#include "devices/DeviceFactory.h"
#include "devices/DeviceManager.h"
#include "platform/Clock.h"
#include "platform/ManualMessageLoop.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"
#include "profiles/DataFolders.h"
#include "shell/ui/ControlFactory.h"
#include "shell/ui/DialogBuilder.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/SkinTree.h"
#include "shell/ui/controls/CDeviceKeyButtonUI.h"
#include "shell/ui/controls/CustomControls.h"
#include "shell/ui/dialogs/PanelLayouts.h"
#include "sim/SimBackend.h"
#include "tests/ui/DialogShots.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

// The page tabs of the profile bar, in page order.
constexpr const char* kTabs[] = {"deng_Op_tab",   "key_Op_tab",       "macro_Op_tab",
                                 "system_Op_tab", "cursor_Op_tab",    "6533_voice_Op_tab",
                                 "magic_Op_tab",  "Virtual7.1_Op_tab"};

// One panel under test: its layout file, the class of its root, the name of its device picture,
// how many LED buttons the picture holds, and which simulated product brings that device in.
struct PanelCase {
    const char* layout;
    const char* rootClass;
    const char* selectPanel;
    // The expected LED numbers run from 0 to leds - 1.
    int leds;
    SimProductKind product;
    int option;             // row of the device tables
    const char* shownTabs;  // one letter per tab of kTabs: 1 shown, 0 hidden
};

// The mouse row "11111000" expects the first five tabs shown and the last three hidden; the mouse
// pad shows only the first tab.
const PanelCase kPanels[] = {
    {"XML\\DeviceXml\\mousedevice.xml", "QelvanorMouseDevice", "mouse_device_key_light", 15,
     SimProductKind::Mouse, 0, "11111000"},
    {"XML\\DeviceXml\\mousepaddevice.xml", "QelvanorMousePadDevice", "mousepad_device_key_light",
     15, SimProductKind::MousePad, 2, "10000000"},
    {"XML\\DeviceXml\\hs6533device.xml", "QelvanorHS6533Device", "hs6533_device_key_light", 13,
     SimProductKind::Headset, 3, "10000111"},
};

// The window's part in building: device pictures' controls by tag.
class TagCallback : public IDialogBuilderCallback {
public:
    // Hands each custom tag to CreateCustomControl, so a panel built here gets the same
    // device-picture widgets it would get elsewhere.
    QWidget* CreateControl(const std::string& tag, QWidget* parent) override {
        return CreateCustomControl(tag, parent);
    }
};

class PanelTest : public test::SkinTest {
protected:
    // The Chinese texts and the panel layouts are registered before any test builds a layout.
    void SetUp() override {
        SkinTest::SetUp();
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_cn.xml"));
        RegisterPanelLayouts();
    }

    TagCallback tags_;
};

// The LED buttons of a picture by the LED they stand for (user data "light_N").
std::map<int, QWidget*> LedButtons(UiControl* selectPanel) {
    std::map<int, QWidget*> leds;
    for (int i = 0; i < selectPanel->GetCount(); ++i) {
        UiControl* child = selectPanel->GetItemAt(i);
        const std::string data = child->GetUserData();
        // rfind with a start position of 0 can only match at the beginning, so this is a prefix
        // test.
        if (child->GetClass() != "DeviceKeyButton" || data.rfind("light_", 0) != 0) continue;
        // Drops the six letters of "light_", so "light_12" becomes LED 12.
        const int led = std::stoi(data.substr(6));
        EXPECT_EQ(leds.count(led), 0u) << "LED " << led << " twice";
        // A button's name must equal its user data, e.g. "light_3".
        EXPECT_EQ(child->GetName(), data);
        leds[led] = QtControl::WidgetOf(child);
    }
    return leds;
}

TEST_F(PanelTest, EachPanelHasItsProfileBarPictureAndLedButtons) {
    for (const PanelCase& c : kPanels) {
        // The unique_ptr owns the built tree and deletes it at the end of each pass through the
        // loop.
        std::unique_ptr<QWidget> root(CDialogBuilder::Create(c.layout, &tags_));
        ASSERT_TRUE(root) << c.layout;
        UiControl* panel = QtControl::Of(root.get());
        EXPECT_EQ(panel->GetClass(), c.rootClass);

        UiControl* profile = panel->FindSubControl("DeviceProfileItem");
        ASSERT_NE(profile, nullptr) << c.layout;
        EXPECT_EQ(profile->GetClass(), "DeviceProfile");
        for (const char* name :
             {"device_profile_combo", "device_profile_name_edit", "device_profile_edit_save_btn",
              "profile_fun_spread_btn", "profile_menu_layout", "device_add_btn", "device_sub_btn",
              "device_copy_btn", "device_reset_btn", "device_import_btn", "device_export_btn"}) {
            EXPECT_NE(profile->FindSubControl(name), nullptr) << c.layout << " " << name;
        }
        // A freshly built panel keeps its fold-out row of profile actions closed.
        EXPECT_FALSE(profile->FindSubControl("profile_menu_layout")->IsVisible());
        for (const char* tab : kTabs) {
            UiControl* option = profile->FindSubControl(tab);
            ASSERT_NE(option, nullptr) << c.layout << " " << tab;
            EXPECT_EQ(option->GetClass(), "Option") << tab;
        }
        EXPECT_NE(panel->FindSubControl("LightControlItem"), nullptr) << c.layout;

        // The device looks for its picture among the panel's own children.
        UiControl* select = nullptr;
        // Only direct children are searched, and the first SelectPanel found is used.
        for (int i = 0; i < panel->GetCount() && !select; ++i) {
            if (panel->GetItemAt(i)->GetClass() == "SelectPanel") select = panel->GetItemAt(i);
        }
        ASSERT_NE(select, nullptr) << c.layout;
        EXPECT_EQ(select->GetName(), c.selectPanel);
        const auto leds = LedButtons(select);
        EXPECT_EQ(static_cast<int>(leds.size()), c.leds) << c.layout;
        // The map is sorted, so begin and rbegin are the lowest and highest LED. With no
        // duplicates and size == leds, a lowest of 0 and a highest of leds - 1 mean every LED
        // 0..leds-1 appears exactly once; for the mouse that is 0..14.
        EXPECT_EQ(leds.begin()->first, 0);
        EXPECT_EQ(leds.rbegin()->first, c.leds - 1);
        const QRect area = QtControl::WidgetOf(select)->rect();
        for (const auto& [led, button] : leds)
            EXPECT_TRUE(area.contains(button->geometry())) << c.layout << " LED " << led;
    }
}

// The panels in the real main window, bound by the real device objects the
// device manager makes when the simulated products arrive.
class PanelWorldTest : public PanelTest, public DeviceManagerHost {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The no-device layout is registered before the main window is built from XML_MAIN.
        CControlFactory::GetInstance().RegistLayout("NoDeviceLinkUI",
                                                    "XML\\CustomControlXML\\NoDeviceLink.xml");
        main_.reset(CDialogBuilder::Create("XML_MAIN", &tags_));
        ASSERT_TRUE(main_);
        main_->setFixedSize(800, 572);  // as the main window is made
        // The window is shown before it is measured, so its layout has run and device_switch
        // reports the size the pages really get.
        main_->show();
        pageArea_ = main_->findChild<QWidget*>("device_switch")->size();
        // The read-only data folder is the one holding the built program.
        folders_ = std::make_unique<DataFolders>(std::filesystem::path(OMNI_PROGRAM).parent_path(),
                                                 dir_ / "data", dir_ / "tmp");
        context_.backend = &sim_;
        context_.clock = &clock_;
        context_.loop = &loop_;
        context_.folders = folders_.get();
        // The lambda reads manager_ when it is called, not when it is made, so it works even
        // though manager_ is only created on the next statement; it answers 1 when the manager
        // handled the message.
        context_.sendToMainWindow = [this](uint32_t message, uintptr_t w, intptr_t l) -> intptr_t {
            return manager_->HandleMessage(message, w, l) ? 1 : 0;
        };
        manager_ = std::make_unique<DeviceManager>(context_, slots_, QtControl::Of(main_.get()),
                                                   &builder_, this, MakeDevice);
        // The startup devices exist before the discovery thread is made, so products found by Plug
        // reach a manager that is already set up.
        manager_->CreateStartupDevices();
        discovery_ = std::make_unique<DiscoveryThread>(
            sim_, slots_, loop_,
            [this](uint32_t message, uintptr_t w, intptr_t l) {
                manager_->HandleMessage(message, w, l);
            },
            0xC000);
    }
    void TearDown() override {
        // The manager, which was given the main window's control, is released before main_ deletes
        // that widget tree, and PanelTest::TearDown runs last.
        manager_.reset();
        discovery_.reset();
        main_.reset();
        PanelTest::TearDown();
    }

    // Plugs the product by cable, runs one discovery pass on the test's thread, then runs whatever
    // that pass queued on the manual loop.
    void Plug(SimProductKind product) {
        sim_.Product(product).Plug(SimTransport::Cable);
        discovery_->RunPass(stop_);
        loop_.RunPending();
    }
    // A linear search by the device's option row; nullptr when no device has it.
    CQelvanorUSBDevice* DeviceOf(int option) {
        for (CQelvanorUSBDevice* device : manager_->AllDevices()) {
            if (device->OptionIndex() == option) return device;
        }
        return nullptr;
    }

    // The host hooks the manager may call do nothing here.
    void BringToFront() override {}
    void CloseChildWindows() override {}
    void StopMacroRecordingHook() override {}

    std::unique_ptr<QWidget> main_;
    SkinUiBuilder builder_{&tags_};
    ManualClock clock_{10000};
    ManualMessageLoop loop_{clock_};
    SimBackend sim_;
    std::unique_ptr<DataFolders> folders_;
    DeviceRecordList slots_;
    DeviceContext context_;
    std::unique_ptr<DeviceManager> manager_;
    std::unique_ptr<DiscoveryThread> discovery_;
    // stop_ is never signalled, so each RunPass is never told to stop.
    Event stop_{Event::Kind::ManualReset};
    QSize pageArea_;
};

// All three products are plugged within one fixture, so devices accumulate and each is found by
// its own option row.
TEST_F(PanelWorldTest, DevicesBindTheirPanelsAndThePanelsFitThePageArea) {
    for (const PanelCase& c : kPanels) {
        Plug(c.product);
        CQelvanorUSBDevice* device = DeviceOf(c.option);
        ASSERT_NE(device, nullptr) << c.layout;
        manager_->ShowTab(c.option, true, true);

        ASSERT_NE(device->SelectPanel(), nullptr) << c.layout;
        EXPECT_EQ(device->SelectPanel()->GetName(), c.selectPanel);
        for (const auto& [led, widget] : LedButtons(device->SelectPanel())) {
            auto* key = qobject_cast<CDeviceKeyButtonUI*>(widget);
            ASSERT_NE(key, nullptr);
            // On a freshly made default profile every LED is on and white, 0xFFFFFF with no alpha
            // byte.
            EXPECT_TRUE(key->LightOn()) << c.layout << " LED " << led;
            EXPECT_EQ(key->LightColour(), 0xFFFFFFu) << c.layout << " LED " << led;
        }

        UiControl* panel = device->Panel();
        UiControl* profile = panel->FindSubControl("DeviceProfileItem");
        auto* combo = QtControl::WidgetOf(profile->FindSubControl("device_profile_combo"));
        // The default profile is named "profile" in both the combo and the name edit.
        EXPECT_EQ(qobject_cast<QComboBox*>(combo)->currentText(), "profile") << c.layout;
        EXPECT_EQ(profile->FindSubControl("device_profile_name_edit")->GetText(), "profile");
        EXPECT_TRUE(profile->FindSubControl("deng_Op_tab")->AsSelectable()->IsSelected())
            << c.layout;
        // Eight tabs, one letter of shownTabs each.
        for (int t = 0; t < 8; ++t) {
            EXPECT_EQ(profile->FindSubControl(kTabs[t])->IsVisible(), c.shownTabs[t] == '1')
                << c.layout << " " << kTabs[t];
        }

        // Everything of the panel shows inside the main window's page area,
        // with the fold-out row of profile actions open too.
        QWidget* page = QtControl::WidgetOf(panel);
        ASSERT_TRUE(page->isVisible()) << c.layout;
        UiControl* menu = profile->FindSubControl("profile_menu_layout");
        // minimumSizeHint is the least size the panel's layout needs; it must fit within pageArea_
        // both with the menu row hidden and with it shown.
        for (bool menuOpen : {false, true}) {
            menu->SetVisible(menuOpen);
            const QSize need = page->minimumSizeHint();
            EXPECT_LE(need.width(), pageArea_.width()) << c.layout << " menu " << menuOpen;
            EXPECT_LE(need.height(), pageArea_.height()) << c.layout << " menu " << menuOpen;
            test::SaveShotIfAsked(main_.get(),
                                  QString(menuOpen ? "panel_menu_" : "panel_") + c.rootClass);
        }
        // The menu is closed again, as the panel was built.
        menu->SetVisible(false);
    }
}

// A page binds its controls by name under its root: every name it lists must
// be in its skin layout there, or the control silently does nothing.
TEST_F(PanelTest, EveryPageFindsTheControlsItNamesInItsLayout) {
    // The layout to build, the control whose subtree the page searches, and the names the page
    // binds.
    struct PageCase {
        const char* layout;
        const char* root;
        std::span<const std::string_view> names;
    };
    const PageCase pages[] = {
        {"XML\\DeviceXml\\keyboarddevice.xml", "keyboard_setting_page",
         KeyboardSettingsPage::kControlNames},
        {"XML\\DeviceXml\\mousedevice.xml", "mouse_dpi_page", MouseDpiPage::kControlNames},
        {"XML\\DeviceXml\\mousedevice.xml", "mouse_pointer_page",
         MousePointerPage::kControlNames},
        {"XML\\DeviceXml\\mousedevice.xml", "KeySetControlItem", CKeySetControlUI::kControlNames},
        {"XML\\DeviceXml\\keyboarddevice.xml", "KeySetControlItem",
         CKeySetControlUI::kControlNames},
        {"XML\\DeviceXml\\hs6533device.xml", "Voice6533ControlItem",
         CVoice6533ControlUI::kControlNames},
        {"XML\\DeviceXml\\hs6533device.xml", "MagicControlItem", CMagicControlUI::kControlNames},
        {"XML\\DeviceXml\\hs6533device.xml", "Virtual71ControlItem", SurroundPage::kControlNames},
        {"XML\\DeviceXml\\mousedevice.xml", "ShootControlItem", CShootControlUI::kControlNames},
        {"XML\\DeviceXml\\keyboarddevice.xml", "MacroControlItem",
         CMacroControlUI::kControlNames},
        {"XML\\DeviceXml\\mousedevice.xml", "MacroControlItem", CMacroControlUI::kControlNames},
    };
    for (const PageCase& c : pages) {
        std::unique_ptr<QWidget> built(CDialogBuilder::Create(c.layout, &tags_));
        ASSERT_TRUE(built) << c.layout;
        UiControl* root = QtControl::Of(built.get())->FindSubControl(c.root);
        ASSERT_NE(root, nullptr) << c.root;
        for (std::string_view name : c.names) {
            // A numbered name is checked by its first member, counted from 0 or 1.
            const std::string shown = std::string(name) + (name.back() == '_' ? "0" : "");
            const bool found = root->FindSubControl(shown) ||
                               (name.back() == '_' && root->FindSubControl(std::string(name) + "1"));
            EXPECT_TRUE(found) << c.root << " lacks " << shown;
        }
    }
}

// The headset's sliders deliver what the device expects: levels 0 to 100, and
// bands that can show every built-in preset.
TEST_F(PanelTest, HeadsetSlidersCoverTheLevelsAndEveryPresetsBands) {
    std::unique_ptr<QWidget> built(CDialogBuilder::Create("XML\\DeviceXml\\hs6533device.xml", &tags_));
    ASSERT_TRUE(built);
    UiControl* voice = QtControl::Of(built.get())->FindSubControl("Voice6533ControlItem");
    ASSERT_NE(voice, nullptr);
    // The microphone input and monitor sliders must run exactly from 0 to 100.
    for (const char* level : {"6533_MicIn_slider", "6533_MicMoniter_slider"}) {
        auto* slider = AsValue(voice->FindSubControl(level));
        ASSERT_NE(slider, nullptr) << level;
        EXPECT_EQ(slider->GetMinValue(), 0) << level;
        EXPECT_EQ(slider->GetMaxValue(), 100) << level;
    }
    // Each band slider's range must hold that band's value in every built-in preset, or a preset
    // could not be shown on it.
    for (int i = 0; i < kEqBandCount; ++i) {
        auto* band = AsValue(voice->FindSubControl("6533_eq_hz_slider_" + std::to_string(i)));
        ASSERT_NE(band, nullptr) << i;
        for (const EqBands& preset : kEqPresets) {
            EXPECT_LE(band->GetMinValue(), preset[static_cast<size_t>(i)]) << i;
            EXPECT_GE(band->GetMaxValue(), preset[static_cast<size_t>(i)]) << i;
        }
    }
    // Preset options are numbered from 1 to kEqCustom inclusive.
    for (int n = 1; n <= kEqCustom; ++n)
        EXPECT_NE(voice->FindSubControl("6533_eq_option_" + std::to_string(n)), nullptr) << n;
}

}  // namespace
}  // namespace omni
