/*
 * Tests the wide lighting page, first as a bare layout and then inside the real main window with a
 * simulated keyboard. The first test builds the tall and wide layouts through CDialogBuilder with
 * the custom-control callback. It reduces every named control to a ControlRecord and requires each
 * tall control to reappear in the wide page unchanged, with any extra controls limited to
 * containers and labels. The panel fixture builds the main window, a DeviceManager and a
 * DiscoveryThread on a manual clock and loop, plugs the simulated keyboard and drives one
 * discovery pass. It then checks binding, fit in every mode and language, per-mode areas and
 * palette picks.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "device_link/DiscoveryThread.h"
#include "devices/DeviceFactory.h"
#include "devices/DeviceManager.h"
#include "lighting/CLightControlUI.h"
#include "lighting/LightPageActions.h"
#include "platform/Clock.h"
#include "platform/ManualMessageLoop.h"
#include "profiles/DataFolders.h"
#include "shell/ui/DialogBuilder.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/SkinTree.h"
#include "shell/ui/controls/CustomControls.h"
#include "sim/SimBackend.h"
#include "tests/ui/DialogShots.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

constexpr const char* kTallLayout = "XML\\CustomControlXML\\LightControl.xml";
constexpr const char* kWideLayout = "XML\\CustomControlXML\\LightControlWide.xml";
constexpr int kKeyboardOption = 1;  // the keyboard's row of the device tables
// Length of the keyboard's mode list: the bound combo must hold exactly this many entries, and the
// fit test walks modes 0 to 30.
constexpr int kKeyboardModes = 31;
// The room the keyboard's picture leaves the lighting page.
constexpr QSize kWideSlot(768, 160);

// The areas the page enables, disables, shows or hides as a whole.
const std::set<QString> kPageAreas = {
    "lighteffect_layout",
    "deng_color_layout",
    "colorpallet_layout",
    "deng_light_layout",
    "deng_speed_layout",
    "deng_fx_layout",
    "light_color_layout",
    "lightcustom_layout",
    "light_combo_ZZCCmodeSelectLayout",
    "light_combo_AudiomodeSelectLayout",
    "light_color_tablayout",
    "light_audiocolor_layout",
    "audiocolorpallet_layout",
};

// Settings of a control that change what it does (as opposed to how it looks).
constexpr const char* kBehaviourProperties[] = {"textkey",  "tooltipkey", "group",
                                                "userdata", "bkcolor",    "numberonly",
                                                "maxchar",  "minvalue",   "maxvalue"};

// What the page relies on in one named control.
struct ControlRecord {
    // Class family from Family, so two arrangements that differ only in a layout's direction still
    // compare equal.
    std::string cls;
    std::string areas;      // the page's areas around it, outermost first; "[n]" a tab page
    std::string behaviour;  // kBehaviourProperties, slider range, hidden at start

    // Defaulted equality compares the three strings member by member.
    bool operator==(const ControlRecord&) const = default;
};

// A container or layout may change its direction in a different arrangement.
std::string Family(const QString& cls) {
    // Built once; only these four classes fold into "container", and every other class keeps its
    // own name.
    static const std::set<QString> containers = {"HorizontalLayout", "VerticalLayout", "Container",
                                                 "Control"};
    // For example, "HorizontalLayout" and "VerticalLayout" both give "container", while "Label"
    // stays "Label".
    return containers.count(cls) ? "container" : cls.toStdString();
}

// Builds the record by walking up from the control to root and then reading its own settings, so
// two controls match only if class family, enclosing areas and behaviour strings are all equal.
ControlRecord RecordOf(QWidget* control, QWidget* root) {
    ControlRecord record;
    record.cls = Family(SkinTree::ClassOf(control));
    QStringList areas;
    // The walk stops at root, so nothing at or above root contributes; each step looks at the
    // parent of the widget just passed.
    for (QWidget* w = control; w && w != root; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (auto* tabs = qobject_cast<QStackedWidget*>(parent))
            areas.prepend(QStringLiteral("[%1]").arg(tabs->indexOf(w)));
        // Because the walk goes upward and prepends, outermost ends up first. For example, a
        // control on page 1 of a stacked widget named in kPageAreas reads "<that name> [1]".
        if (parent && kPageAreas.count(parent->objectName())) areas.prepend(parent->objectName());
    }
    record.areas = areas.join(' ').toStdString();
    QStringList behaviour;
    // property() gives an invalid QVariant for a setting that is neither declared nor set, so only
    // present settings are listed, always in array order, keeping the strings comparable between
    // layouts.
    for (const char* name : kBehaviourProperties) {
        const QVariant value = control->property(name);
        if (value.isValid()) behaviour << QStringLiteral("%1=%2").arg(name, value.toString());
    }
    // Sliders also carry their range and page step, for example "range=0..100/10".
    if (auto* slider = qobject_cast<QSlider*>(control)) {
        behaviour << QStringLiteral("range=%1..%2/%3")
                         .arg(slider->minimum())
                         .arg(slider->maximum())
                         .arg(slider->pageStep());
    }
    // isHidden reflects the control's own explicit hiding, not its ancestors', so the start state
    // is recorded even though the page is never shown.
    if (control->isHidden()) behaviour << QStringLiteral("hidden");
    // Space-joined, for example "textkey=... maxvalue=100 hidden".
    record.behaviour = behaviour.join(' ').toStdString();
    return record;
}

// Every named control below `root`, as the skin's tree sees it.
std::map<std::string, ControlRecord> RecordsOf(QWidget* root) {
    // Keyed by object name; a name met twice keeps the record of its last visit.
    std::map<std::string, ControlRecord> records;
    // Depth-first walk with an explicit stack over the skin's tree (SkinTree::Children), not Qt's
    // object tree.
    std::vector<QWidget*> pending = {root};
    while (!pending.empty()) {
        QWidget* w = pending.back();
        pending.pop_back();
        // Root and unnamed widgets get no record, but their children are still visited.
        if (w != root && !w->objectName().isEmpty())
            records[w->objectName().toStdString()] = RecordOf(w, root);
        for (QWidget* child : SkinTree::Children(w))
            pending.push_back(child);
    }
    return records;
}

// The custom controls, as the main window makes them.
class PageTags : public IDialogBuilderCallback {
public:
    // Forwards every custom tag and its parent to CreateCustomControl.
    QWidget* CreateControl(const std::string& tag, QWidget* parent) override {
        return CreateCustomControl(tag, parent);
    }
};

class LightControlWideTest : public test::SkinTest {
protected:
    PageTags tags_;
};

TEST_F(LightControlWideTest, HoldsEveryControlOfTheTallPageInTheSameAreas) {
    // Each layout is built as its own top-level widget, owned here and freed at the end of the
    // test.
    std::unique_ptr<QWidget> tall(CDialogBuilder::Create(kTallLayout, &tags_));
    std::unique_ptr<QWidget> wide(CDialogBuilder::Create(kWideLayout, &tags_));
    ASSERT_TRUE(tall && wide);
    // The wide layout's root must still be a LightControl so it can take the tall page's place.
    EXPECT_EQ(QtControl::Of(wide.get())->GetClass(), "LightControl");

    const auto tallControls = RecordsOf(tall.get());
    const auto wideControls = RecordsOf(wide.get());
    // Guards against a failed or empty read, which would let the comparison loop pass with nothing
    // checked.
    ASSERT_GT(tallControls.size(), 80u) << "the tall page was read";
    for (const auto& [name, record] : tallControls) {
        auto it = wideControls.find(name);
        // Each missing name is reported and the loop goes on, so one run lists all gaps.
        if (it == wideControls.end()) {
            ADD_FAILURE() << "the wide page lacks " << name;
            continue;
        }
        // Fields are compared one by one rather than with operator==, so a failure says which of
        // class, area or behaviour differs.
        EXPECT_EQ(it->second.cls, record.cls) << name;
        EXPECT_EQ(it->second.areas, record.areas) << name;
        EXPECT_EQ(it->second.behaviour, record.behaviour) << name;
    }
    // What the wide page adds only arranges and names things.
    for (const auto& [name, record] : wideControls) {
        if (tallControls.count(name)) continue;
        // Anything new must be a container or a Label, so the wide page adds no control with
        // behaviour of its own.
        EXPECT_TRUE(record.cls == "container" || record.cls == "Label")
            << name << " is a " << record.cls;
    }
}

// What is wrong with a laid-out page as a person would see it: a control
// reaching out of the page, or a text wider than its control.
std::vector<std::string> LayoutFaults(QWidget* page) {
    std::vector<std::string> faults;
    const QRect area = page->rect();
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Unnamed widgets, widgets hidden within the page and separate windows such as popups are
        // skipped, since their geometry is not part of the page.
        if (w->objectName().isEmpty() || !w->isVisibleTo(page) || w->isWindow()) continue;
        const std::string name = w->objectName().toStdString();
        // Geometry is mapped into page coordinates. For example, in a 100-wide page, a widget at x
        // 90 with width 20 spans 90..109 and is reported.
        if (!area.contains(QRect(w->mapTo(page, QPoint(0, 0)), w->size())))
            faults.push_back(name + " reaches out of the page");
        // By default the room is the widget's whole width; combo boxes narrow it below.
        int need = 0, room = w->width();
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            // A label's minimumSizeHint is the least width that shows its text.
            need = label->minimumSizeHint().width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            // A button's sizeHint includes its frame and padding around the text.
            need = button->sizeHint().width();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            text = combo->currentText();
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.currentText = text;
            // For a combo, the room is only the style's edit field, leaving out the arrow and
            // frame, and the need is the bare text advance.
            room = combo->style()
                       ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                        combo)
                       .width();
            need = combo->fontMetrics().horizontalAdvance(text);
        }
        // An empty text is never a fault. For example, need 120 against room 100 gives "name cuts
        // "text" (120 > 100)".
        if (!text.isEmpty() && need > room) {
            faults.push_back(name + " cuts \"" + text.toStdString() + "\" (" +
                             std::to_string(need) + " > " + std::to_string(room) + ")");
        }
    }
    return faults;
}

// The keyboard's panel in the real main window, bound by the keyboard object
// the device manager makes when the simulated keyboard arrives.
class LightControlWidePanelTest : public test::SkinTest, public DeviceManagerHost {
protected:
    // The order matters: window first, then the shared context, then the manager, then discovery,
    // and only after the messages are pumped and the timer advanced is the keyboard looked up.
    void SetUp() override {
        SkinTest::SetUp();
        // An 800 by 572 main window.
        ASSERT_TRUE(window_.Create(nullptr, "Omnivar512", 0, 0, 800, 572));
        window_.GetWidget()->setFixedSize(800, 572);  // as the program makes it
        window_.ShowWindow(true);
        // Data folders under the program's own directory for reading, and data and tmp subfolders
        // of dir_.
        folders_ = std::make_unique<DataFolders>(std::filesystem::path(OMNI_PROGRAM).parent_path(),
                                                 dir_ / "data", dir_ / "tmp");
        // The context hands the manager raw pointers to fixture members. These are declared before
        // manager_, and TearDown releases manager_ first.
        context_.backend = &sim_;
        context_.clock = &clock_;
        context_.loop = &loop_;
        context_.folders = folders_.get();
        // Messages to the main window go straight to the manager: 1 when it handled them, 0
        // otherwise. manager_ is read when the lambda runs, so it is set before any message
        // arrives.
        context_.sendToMainWindow = [this](uint32_t message, uintptr_t w, intptr_t l) -> intptr_t {
            return manager_->HandleMessage(message, w, l) ? 1 : 0;
        };
        context_.makeLightPage = [](UiControl& item) -> std::unique_ptr<ILightControlUI> {
            return std::make_unique<CLightControlUI>(&item);
        };
        manager_ =
            std::make_unique<DeviceManager>(context_, slots_, QtControl::Of(window_.GetWidget()),
                                            &window_.Builder(), this, MakeDevice);
        // Startup devices exist before discovery, so the arriving keyboard finds its slot in
        // place.
        manager_->CreateStartupDevices();
        // Discovery posts its messages through this lambda directly to the manager.
        discovery_ = std::make_unique<DiscoveryThread>(
            sim_, slots_, loop_,
            [this](uint32_t message, uintptr_t w, intptr_t l) {
                manager_->HandleMessage(message, w, l);
            },
            0xC000);
        // The simulated keyboard is plugged by cable, and one discovery pass runs synchronously
        // with stop_ never set.
        sim_.Product(SimProductKind::Keyboard).Plug(SimTransport::Cable);
        discovery_->RunPass(stop_);
        // Delivers the messages queued by the pass before the clock moves on.
        loop_.RunPending();
        loop_.AdvanceBy(1000);  // the tab's connect timer
        // Picks the device in the keyboard's row; if several matched, the last one would win.
        for (CQelvanorUSBDevice* device : manager_->AllDevices()) {
            if (device->OptionIndex() == kKeyboardOption) keyboard_ = device;
        }
        ASSERT_NE(keyboard_, nullptr);
        // Shows the keyboard's tab so its panel and lighting page are laid out.
        manager_->ShowTab(kKeyboardOption, true, true);
        // dynamic_cast gives null unless the bound page is a CLightControlUI, which the assertion
        // turns into a clear failure.
        page_ = dynamic_cast<CLightControlUI*>(keyboard_->LightPage());
        ASSERT_NE(page_, nullptr) << "the keyboard binds a lighting page";
        panel_ = QtControl::WidgetOf(keyboard_->Panel());
        // The lighting item inside the keyboard's panel, which all the lookups below search.
        item_ = panel_->findChild<QWidget*>("LightControlItem");
        ASSERT_NE(item_, nullptr);
    }
    // Devices and discovery are released before the base fixture's own teardown.
    void TearDown() override {
        manager_.reset();
        discovery_.reset();
        SkinTest::TearDown();
    }

    // DeviceManagerHost hooks the manager may call; here they do nothing.
    void BringToFront() override {}
    void CloseChildWindows() override {}
    void StopMacroRecordingHook() override {}

    void UseLanguage(const char* file) {
        // Loads the language file, then asks every control to take its new text.
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage(file));
        CResourceManager::GetInstance().ReloadText();
        // Each pass can post further layout requests, hence more than one.
        for (int pass = 0; pass < 3; ++pass)  // the layouts follow the new texts
            QCoreApplication::processEvents();
    }
    // A user's choice of mode in the page's list, carried to the keyboard.
    void ChooseMode(int mode) {
        // Fails the test and returns early if the mode list is missing or is not a QComboBox.
        auto* combo = qobject_cast<QComboBox*>(Control("light_combo_modeSelect"));
        ASSERT_NE(combo, nullptr);
        // The index is set before LightPageActions::ChooseMode, so the action finds the new choice
        // on the page; events are processed after so the areas update.
        combo->setCurrentIndex(mode);
        LightPageActions(*keyboard_, *page_, 1920, 1080).ChooseMode();
        QCoreApplication::processEvents();
    }
    QWidget* Control(const char* name) {
        // EXPECT rather than ASSERT, so a missing name is recorded but the caller gets null and
        // goes on; Shown and Enabled then answer false.
        QWidget* control = item_->findChild<QWidget*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    bool Shown(const char* name) {
        QWidget* control = Control(name);
        // isVisible holds only when every ancestor is shown as well.
        return control && control->isVisible();
    }
    bool Enabled(const char* name) {
        QWidget* control = Control(name);
        return control && control->isEnabled();
    }
    // The picture follows the keyboard's effect on the frame pump first.
    void SaveShot(const char* name) {
        // Running the manual loop 50 forward lets the effect reach the picture; SaveShotIfAsked
        // writes the shot only when asked to.
        loop_.AdvanceBy(50);
        test::SaveShotIfAsked(window_.GetWidget(), name);
    }
    // The room the main window gives a device page: the size of its "device_switch" widget, read
    // fresh on each call.
    QSize PageArea() { return window_.GetWidget()->findChild<QWidget*>("device_switch")->size(); }

    MainWindow window_;
    // The clock starts at 10000 and is declared before loop_, which is built on it.
    ManualClock clock_{10000};
    ManualMessageLoop loop_{clock_};
    SimBackend sim_;
    std::unique_ptr<DataFolders> folders_;
    DeviceRecordList slots_;
    DeviceContext context_;
    std::unique_ptr<DeviceManager> manager_;
    std::unique_ptr<DiscoveryThread> discovery_;
    // Manual-reset stop event handed to RunPass; nothing here sets it.
    Event stop_{Event::Kind::ManualReset};
    // Non-owning pointers into the manager's keyboard and its page, panel and item, filled in
    // SetUp.
    CQelvanorUSBDevice* keyboard_ = nullptr;
    CLightControlUI* page_ = nullptr;
    QWidget* panel_ = nullptr;
    QWidget* item_ = nullptr;
};

TEST_F(LightControlWidePanelTest, TheKeyboardBindsTheWidePageOfItsPanel) {
    EXPECT_EQ(QtControl::Of(item_)->GetClass(), "LightControl");
    // Only the wide layout has this area, so its presence shows which layout was bound.
    EXPECT_NE(item_->findChild<QWidget*>("light_level_area"), nullptr) << "the wide layout";
    EXPECT_EQ(item_->findChild<QComboBox*>("light_combo_modeSelect")->count(), kKeyboardModes);
    // The keyboard's live record shows on it.
    const LightInfo live = keyboard_->LightParameters();
    EXPECT_EQ(page_->Mode(), live.SelectItem);
    EXPECT_EQ(item_->findChild<QSlider*>("deng_light_slider")->value(), live.Light);
    EXPECT_EQ(page_->ColourText(0), std::to_string(live.Red));
    EXPECT_EQ(page_->ColourSliderValue(2), live.Blue);
}

// Every keyboard mode, with the same-mode button allowed, in both languages,
// with the profile bar's fold-out row of actions shut and open: the panel fits
// the main window's page area, nothing leaves the page and no text is cut.
TEST_F(LightControlWidePanelTest, FitsThePageAreaInEveryModeWithoutCuttingATextInBothLanguages) {
    // A picture to save at one mode and menu state.
    struct Shot {
        int mode;
        bool menuOpen;
        const char* name;
    };
    struct Language {
        const char* file;
        std::vector<Shot> shots;
    };
    // Per language, the modes and menu states whose pictures are saved, for example mode 14 with
    // the menu open in Chinese.
    const Language languages[] = {
        {"lan_cn.xml",
         {{0, false, "light_wide_keyboard_wave_cn"},
          {4, false, "light_wide_keyboard_same_mode_cn"},
          {14, false, "light_wide_keyboard_custom_cn"},
          {14, true, "light_wide_keyboard_custom_menu_cn"},
          {17, false, "light_wide_keyboard_preset_cn"},
          {29, false, "light_wide_keyboard_music_cn"}}},
        {"lan_en.xml",
         {{10, false, "light_wide_keyboard_row_wave_en"},
          {26, false, "light_wide_keyboard_breath_four_en"},
          {29, false, "light_wide_keyboard_music_en"},
          {29, true, "light_wide_keyboard_music_menu_en"}}},
    };
    UiControl* profileMenu = QtControl::Of(panel_)->FindSubControl("profile_menu_layout");
    ASSERT_NE(profileMenu, nullptr);
    // Allowing the same-mode button makes the check cover the widest case.
    page_->SetSameModeAllowed(true);
    for (const Language& language : languages) {
        // The language is switched before walking the modes, so every mode is measured with that
        // language's texts.
        UseLanguage(language.file);
        for (int mode = 0; mode < kKeyboardModes; ++mode) {
            ChooseMode(mode);
            // The item alone must fit kWideSlot, 768 by 160, in every mode.
            EXPECT_LE(item_->minimumSizeHint().width(), kWideSlot.width()) << mode;
            EXPECT_LE(item_->minimumSizeHint().height(), kWideSlot.height()) << mode;
            // Each mode is checked with the profile bar's fold-out row shut, then open, since the
            // open row takes room from the page.
            for (bool menuOpen : {false, true}) {
                profileMenu->SetVisible(menuOpen);
                QCoreApplication::processEvents();
                const std::string where = std::string(language.file) + " mode " +
                                          std::to_string(mode) + (menuOpen ? " menu open" : "");
                // The panel's least size is compared with the page area, both read after each
                // change.
                const QSize need = panel_->minimumSizeHint();
                EXPECT_LE(need.width(), PageArea().width()) << where;
                EXPECT_LE(need.height(), PageArea().height()) << where;
                // Each fault becomes its own failure, labelled with language, mode and menu state.
                for (const std::string& fault : LayoutFaults(item_))
                    ADD_FAILURE() << where << ": " << fault;
                // A picture is saved only where a listed mode and menu state match the current
                // ones.
                for (const Shot& shot : language.shots) {
                    if (shot.mode == mode && shot.menuOpen == menuOpen) SaveShot(shot.name);
                }
            }
            // Leaves the row shut, so the next mode starts from the same state.
            profileMenu->SetVisible(false);
        }
    }
}

// The areas a keyboard mode brings up, reached as a user reaches them: a
// choice in the mode list carried to the keyboard.
TEST_F(LightControlWidePanelTest, ChoosingAModeShowsTheAreasOfThatMode) {
    // Expected state for one mode: which sub-areas show, which colour tab (0 colours, 1 music
    // colours) and whether colour input is enabled.
    struct Case {
        int mode;
        bool custom, subMode, music, speed;
        int colourTab;
        bool colours;
    };
    const Case cases[] = {
        {14, true, false, false, false, 0, true},   // custom colours
        {17, false, true, false, false, 0, false},  // preset colours
        {29, false, false, true, false, 1, true},   // music
        {9, false, false, false, true, 0, false},   // colour cycle: no colour of its own
        {0, false, false, false, true, 0, true},
    };
    for (const Case& c : cases) {
        ChooseMode(c.mode);
        const std::string where = "mode " + std::to_string(c.mode);
        // The keyboard itself must have taken the mode, not only the page.
        EXPECT_EQ(keyboard_->LightParameters().SelectItem, c.mode) << where;
        EXPECT_EQ(Shown("lightcustom_layout"), c.custom) << where;
        EXPECT_EQ(Shown("light_combo_ZZCCmodeSelectLayout"), c.subMode) << where;
        EXPECT_EQ(Shown("light_combo_AudiomodeSelectLayout"), c.music) << where;
        EXPECT_EQ(Shown("deng_speed_layout"), c.speed) << where;
        // Exactly one of the two colour tab pages shows, chosen by colourTab.
        EXPECT_EQ(Shown("light_audio_page"), c.colourTab == 1) << where;
        EXPECT_EQ(Shown("light_color_page"), c.colourTab == 0) << where;
        EXPECT_EQ(Enabled("light_color_layout"), c.colours) << where;
        // The same-mode button stays hidden with only one device tab.
        EXPECT_FALSE(Shown("deng_same_mode")) << where << ": one device tab";
    }
}

// The compact palette is still a palette: a click in its field picks the
// colour drawn there, and the keyboard takes it.
TEST_F(LightControlWidePanelTest, AColourPickedInTheCompactPaletteReachesTheKeyboard) {
    // Mode 0, whose colour area is enabled per the cases above, so a pick is accepted.
    ChooseMode(0);
    test::Recorder seen;
    // A recorder is installed as the window's notify handler to count the palette's notifications.
    window_.SetNotifyHandler(&seen);
    auto* palette = item_->findChild<QWidget*>("deng_Color_Pallet");
    ASSERT_NE(palette, nullptr);
    ASSERT_GE(palette->height(), 60) << "room to pick in";
    // A point in the upper right of the field: a strong, light colour.
    const QPoint at(palette->width() * 3 / 4, palette->height() / 5);
    // The colour is read back from the palette's own rendering, so the test does not depend on how
    // the field is computed.
    const QColor drawn = palette->grab().toImage().pixelColor(at);
    const LightInfo before = keyboard_->LightParameters();
    // Alpha is masked off on both sides. The picked colour must differ from the current one, or
    // the test would pass without anything changing.
    ASSERT_NE(drawn.rgb() & 0xFFFFFF,
              CLightControlUI::MakeColour(before.Red, before.Green, before.Blue) & 0xFFFFFF)
        << "a pick that changes the colour";
    QTest::mouseClick(palette, Qt::LeftButton, Qt::NoModifier, at);
    // Exactly one ColorChanged, sent by the palette itself.
    ASSERT_EQ(seen.Count(NotifyType::ColorChanged), 1);
    EXPECT_EQ(seen.seen.back().sender, "deng_Color_Pallet");
    // Carries the pick to the keyboard, as the page's action would after the notification.
    LightPageActions(*keyboard_, *page_, 1920, 1080).ChoosePaletteColour();

    const LightInfo live = keyboard_->LightParameters();
    // Each channel may be off by up to 3 from the drawn pixel.
    EXPECT_NEAR(live.Red, drawn.red(), 3);
    EXPECT_NEAR(live.Green, drawn.green(), 3);
    EXPECT_NEAR(live.Blue, drawn.blue(), 3);
    // A single pick leaves the keyboard in single-colour mode.
    EXPECT_EQ(live.MultiColor, 0);
    EXPECT_EQ(page_->ColourText(1), std::to_string(live.Green));
    EXPECT_EQ(page_->ColourSliderValue(0), live.Red);
    // window_ outlives the local recorder, so the handler is removed before seen goes away.
    window_.SetNotifyHandler(nullptr);
}

}  // namespace
}  // namespace omni
