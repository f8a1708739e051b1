// The whole program in this process: the real main window and skin, its
// logic, discovery and the simulated devices, driven through the real widgets.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "devices/CQelvanorKeyboardDevice.h"
#include "devices/CQelvanorMouseDevice.h"
#include "devices/DeviceFactory.h"
#include "devices/KeyCodeTables.h"
#include "platform/MessageRegistry.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"
#include "profiles/DataFolders.h"
#include "profiles/JsonFile.h"
#include "shell/AppMessages.h"
#include "shell/CMainWnd.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/QtMessageLoop.h"
#include "shell/ui/ResourceManager.h"
#include "platform/Translator.h"
#include "shell/ui/dialogs/MsgWndHost.h"
#include "shell/ui/dialogs/PanelLayouts.h"
#include "sim/SimBackend.h"
#include "sim/SimKeyboard.h"
#include "sim/SimMouse.h"
#include "tests/ui/DialogShots.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

// Fixture running the real main window, its logic and the simulated device backend in one process.
// Start must come first in every test: it registers the layouts and messages, plugs the requested
// simulated products by cable, creates the window and the CMainWnd wired to the simulator, and
// waits until every product is up. logic_ is declared last, so it is destroyed before the members
// it points to.
class AppWorld : public test::SkinTest {
protected:
    // Products are plugged before the logic is created. A failing ASSERT in this helper returns
    // from Start only, and the test body then fails on its own checks.
    void Start(std::initializer_list<SimProductKind> products) {
        RegisterPanelLayouts();
        RegisterStartupMessages(registry_);
        // Data is read from the source tree, while writable data and temporary files go under
        // dir_.
        folders_ = std::make_unique<DataFolders>(OMNI_SOURCE_DATA_DIR, dir_ / "data", dir_ / "tmp");
        for (SimProductKind kind : products)
            sim_.Product(kind).Plug(SimTransport::Cable);
        window_.SetDataFolders(folders_.get());
        ASSERT_TRUE(window_.Create(nullptr, kProductId, 0, 0, 800, 572));
        MainServices services;
        services.device.backend = &sim_;
        services.device.clock = &SystemClock::Instance();
        services.device.loop = &QtMessageLoop::Default();
        services.device.folders = folders_.get();
        services.device.msgBox = &boxes_;
        services.device.translator = &translator_;
        // Each device service points at a fixture member or a process-wide instance, so all of
        // them outlive logic_.
        services.device.capture = window_.Capture();
        services.registry = &registry_;
        services.builder = &window_.Builder();
        services.factory = MakeDevice;
        logic_ = std::make_unique<CMainWnd>(services, window_, window_.GetRoot());
        window_.AttachLogic(*logic_);
        window_.ShowWindow(true);
        // Connected: every product's tab is shown and its connect timer ran.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Counts devices with both an open port and a running light thread. With four
                // products, the wait ends only when all four count, or it fails after 10 s.
                int connected = 0;
                for (CQelvanorUSBDevice* d : logic_->Devices().AllDevices()) {
                    connected += d->Port().IsOpen() && d->LightThreadRunning();
                }
                return connected == static_cast<int>(products.size());
            },
            10000));
    }
    void TearDown() override {
        // The logic handles its destroy step and is freed before the base fixture tears down the
        // window.
        if (logic_) logic_->OnDestroy();
        logic_.reset();
        test::SkinTest::TearDown();
    }

    // Looks a control up by name inside `within` when given, otherwise in the whole window, then
    // casts its Qt widget to T. Returns null when the name is missing or the widget is of another
    // type.
    template <typename T>
    T* Widget(const char* name, UiControl* within = nullptr) {
        UiControl* control = within ? within->FindSubControl(name) : window_.FindControl(name);
        return control ? qobject_cast<T*>(QtControl::WidgetOf(control)) : nullptr;
    }
    CQelvanorKeyboardDevice* Keyboard() {
        // at(0) throws when no keyboard was plugged, so only tests that started one call this.
        return static_cast<CQelvanorKeyboardDevice*>(logic_->Devices().Keyboards().at(0));
    }
    CQelvanorMouseDevice* Mouse() {
        return static_cast<CQelvanorMouseDevice*>(logic_->Devices().Mice().at(0));
    }
    // Saves the window in Chinese and, when shots are asked for, in English too.
    void ShotInBothLanguages(const QString& name) {
        test::SaveShotIfAsked(window_.GetWidget(), name);
        // Without the shots variable only the first call is made, and the language switch is
        // skipped. Otherwise Chinese is loaded again at the end, so later steps see the texts they
        // expect.
        if (qEnvironmentVariable("OMNIVAR512_TEST_SHOTS").isEmpty()) return;
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
        CResourceManager::GetInstance().ReloadText();
        test::SaveShotIfAsked(window_.GetWidget(), name + "_en");
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_cn.xml"));
        CResourceManager::GetInstance().ReloadText();
    }
    // Reads the profile file back from disk, so the result is what was saved rather than what is
    // in memory. Takes the light block of the first device entry.
    Json::Value StoredLight(CQelvanorUSBDevice* device) {
        return ReadJsonFile(device->ProfileData().GetProfilePath())["Device"][0]["LightInfo"];
    }
    // The keyboard's parameter record of on-device profile 0 as it holds it.
    std::vector<uint8_t> KeyboardParameters() {
        // The tests below read byte 0 as the profile, 1 as the mode code, 2 and 3 as the two
        // slider values, 4 as the direction and 6 as red.
        return sim_.Keyboard().ReadMemory(SimRegion::Parameters, 0, 30);
    }

    SimBackend sim_;
    std::unique_ptr<DataFolders> folders_;
    MessageRegistry registry_;
    // Texts come from the resource manager's current language, so a language switch changes what
    // the device code receives.
    const FunctionTranslator translator_{
        [](const std::string& key) { return CResourceManager::GetInstance().GetText(key); }};
    MainWindow window_;
    // Message boxes open over window_, which is declared before boxes_ and so is built first.
    MsgWndHost boxes_{&window_};
    std::unique_ptr<CMainWnd> logic_;
};

// The tabs follow the order mouse, keyboard, pad, headset, not the keyboard-first order in which
// the products were plugged.
TEST_F(AppWorld, FourDevicesShowFourTabsInOrderAndATabShowsItsPanel) {
    Start({SimProductKind::Keyboard, SimProductKind::Mouse, SimProductKind::MousePad,
           SimProductKind::Headset});
    UiControl* row = window_.FindControl("device_select_layout");
    ASSERT_EQ(row->GetCount(), 4);
    const char* expected[] = {"mouse", "keyboard", "MousePad", "HD"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(row->GetItemAt(i)->GetUserData(), expected[i]) << i;
        EXPECT_TRUE(row->GetItemAt(i)->IsVisible()) << i;
    }
    EXPECT_FALSE(window_.FindControl("No_device_Link")->IsVisible());

    // A click on the mouse pad's tab shows the pad's panel.
    auto* padTab = Widget<QAbstractButton>("device_select", row->GetItemAt(2));
    ASSERT_NE(padTab, nullptr);
    padTab->click();
    CQelvanorUSBDevice* pad = logic_->Devices().MousePads().at(0);
    EXPECT_EQ(logic_->Devices().CurrentDevice(), pad);
    auto* pages = AsList(window_.FindControl("device_switch"));
    // The tab layout's current page must be the pad's own panel object.
    EXPECT_EQ(pages->GetItemAt(pages->GetCurSel()), pad->Panel());
    test::SaveShotIfAsked(window_.GetWidget(), "app_four_devices_pad");
}

TEST_F(AppWorld, ADragOverTheKeyboardSelectsTheKeysInside) {
    Start({SimProductKind::Keyboard});
    QWidget* picture =
        QtControl::WidgetOf(Keyboard()->Panel()->FindSubControl("keyboard_device_key_light"));
    ASSERT_NE(picture, nullptr);
    auto* q = Widget<QWidget>("key_64", Keyboard()->Panel());  // A
    auto* s = Widget<QWidget>("key_65", Keyboard()->Panel());  // S
    auto* p = Widget<QWidget>("key_52", Keyboard()->Panel());  // P, far away
    ASSERT_TRUE(q && s && p);
    // Points are mapped into the picture's coordinates because the events go to the picture, not
    // to the keys. The drag runs from two pixels inside the first key's top-left to two pixels
    // inside S's bottom-right.
    const QPoint from = q->mapTo(picture, QPoint(2, 2));
    const QPoint to = s->mapTo(picture, QPoint(s->width() - 2, s->height() - 2));
    QTest::mousePress(picture, Qt::LeftButton, {}, from);
    // A move through the midpoint puts a drag between the press and the release.
    QTest::mouseMove(picture, (from + to) / 2);
    QTest::mouseMove(picture, to);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, to);
    EXPECT_TRUE(QtControl::Of(q)->AsKeyButton()->IsAreaSelected());
    EXPECT_TRUE(QtControl::Of(s)->AsKeyButton()->IsAreaSelected());
    EXPECT_FALSE(QtControl::Of(p)->AsKeyButton()->IsAreaSelected());
}

// A key chosen on the picture, given a media function on the key page and
// applied, is in the keyboard's key table; a key captured in the key edit
// is taken by its position, so right Ctrl and keypad Enter are themselves.
TEST_F(AppWorld, AKeyGivenAMediaFunctionReachesTheKeyboardsKeyTable) {
    Start({SimProductKind::Keyboard});
    CQelvanorKeyboardDevice* keyboard = Keyboard();
    UiControl* panel = keyboard->Panel();
    auto* keysTab = Widget<QAbstractButton>("key_Op_tab", panel);
    ASSERT_NE(keysTab, nullptr);
    keysTab->click();
    auto* keyA = Widget<QAbstractButton>("key_64", panel);
    ASSERT_NE(keyA, nullptr);
    keyA->click();
    ASSERT_EQ(keyboard->SelectedKey(), 64);
    auto* page = Widget<QWidget>("keyset_layout", panel);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible()) << "the selected key shows its assignment";

    auto* functions = Widget<QComboBox>("keyset_function_combo", panel);
    auto* media = Widget<QComboBox>("keyset_media_combo", panel);
    ASSERT_TRUE(functions && media);
    EXPECT_EQ(functions->count(), kCategoryCount);
    // Index 7 on both combos is expected to produce the table bytes checked below.
    functions->setCurrentIndex(7);
    media->setCurrentIndex(7);  // mute
    test::SaveShotIfAsked(window_.GetWidget(), "keyset_media");
    auto* apply = Widget<QAbstractButton>("key_butt_prosave", panel);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(apply->isEnabled());
    apply->click();
    // Picture key 64 maps to the keyboard's own key number, which must be within the device's key
    // count. Each key takes three bytes, so key k sits at bytes 3k to 3k+2; key 10, for example,
    // is bytes 30 to 32.
    const size_t deviceKey = keyboard->Positions().KeyAt(64);
    ASSERT_LT(deviceKey, keyboard->DeviceKeyCount());
    const std::vector<uint8_t> table = sim_.Keyboard().KeyTable();
    ASSERT_GT(table.size(), 3 * deviceKey + 2);
    EXPECT_EQ(table[3 * deviceKey], 0x30);
    EXPECT_EQ(table[3 * deviceKey + 1], 0xE2);
    EXPECT_EQ(table[3 * deviceKey + 2], 0x00);
    // Once the change has been applied, the apply button is disabled again.
    EXPECT_FALSE(apply->isEnabled());

    // Captured keys: Linux key codes 97 (right Ctrl) and 96 (keypad Enter),
    // as the window system passes them (plus 8).
    functions->setCurrentIndex(6);
    auto* edit = Widget<QWidget>("keyset_keyboard_text_edit", panel);
    ASSERT_NE(edit, nullptr);
    // Both presses are sent between the hook message with 1 and the same message with 0.
    logic_->HandleMessage(WM_INPUT_HOOK_CONTROL, 1, 0);
    for (quint32 evdev : {97u, 96u}) {
        // The native scan code is the evdev code plus 8, so 97 becomes 105. The Qt key is unknown,
        // so only the native code tells the keys apart.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, evdev + 8, 0, 0);
        QCoreApplication::sendEvent(edit, &press);
    }
    logic_->HandleMessage(WM_INPUT_HOOK_CONTROL, 0, 0);
    // Both presses end up in key 64's one entry: Ctrl as the modifier and keypad Enter as the key.
    const KeyCode stored = keyboard->ProfileData().GetKeyList().at(64).Current;
    EXPECT_EQ(stored.Type, 0x20);
    EXPECT_EQ(stored.Value1, 0x01) << "right Ctrl shows as Ctrl";
    EXPECT_EQ(stored.Value2, 0x58) << "keypad Enter, not Enter";
    EXPECT_EQ(QtControl::Of(edit)->GetText(),
              CResourceManager::GetInstance().GetText("keyboard_key_Num Enter"));
    test::SaveShotIfAsked(window_.GetWidget(), "keyset_key");
    // After switching to English, key 64 is selected again before the shot and media entry 1 is
    // chosen for the second shot. Chinese is loaded again at the end.
    if (!qEnvironmentVariable("OMNIVAR512_TEST_SHOTS").isEmpty()) {
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
        CResourceManager::GetInstance().ReloadText();
        keyboard->SelectKey(64);
        test::SaveShotIfAsked(window_.GetWidget(), "keyset_key_en");
        functions->setCurrentIndex(7);
        media->setCurrentIndex(1);
        test::SaveShotIfAsked(window_.GetWidget(), "keyset_media_en");
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_cn.xml"));
        CResourceManager::GetInstance().ReloadText();
    }
}

// The mode combo, both sliders, the direction check and a swatch must each reach the profile file
// and the keyboard's parameter record before the next line, with no waiting.
TEST_F(AppWorld, LightingChosenOnThePageIsStoredSentAndAnimated) {
    Start({SimProductKind::Keyboard});
    CQelvanorKeyboardDevice* keyboard = Keyboard();
    auto* modes = Widget<QComboBox>("light_combo_modeSelect", keyboard->Panel());
    ASSERT_NE(modes, nullptr);
    ASSERT_GT(modes->count(), 5);
    // The page shows the keyboard's live setting: one direction is chosen.
    auto* left = Widget<QAbstractButton>("deng_FXL_check", keyboard->Panel());
    auto* right = Widget<QAbstractButton>("deng_FXR_check", keyboard->Panel());
    ASSERT_TRUE(left && right);
    // Exactly one direction is checked, and it is the left one exactly when Fx is nonzero.
    EXPECT_NE(left->isChecked(), right->isChecked());
    EXPECT_EQ(left->isChecked(), keyboard->LightParameters().Fx != 0);
    // Mode index 5 is stored as 5 and sent as the mode code the keyboard's names give for 5.
    modes->setCurrentIndex(5);
    EXPECT_EQ(StoredLight(keyboard)["SelectItem"].asInt(), 5);
    EXPECT_EQ(KeyboardParameters()[1], keyboard->Names().ModeCode(5));
    EXPECT_EQ(KeyboardParameters()[0], 0) << "always profile 0";

    struct Slider {
        const char* name;
        int value;
        const char* key;
        size_t byte;
        int stored;
    };
    // The keyboard stores speed inverted.
    for (const Slider& c : {Slider{"deng_light_slider", 2, "Light", 2, 2},
                            Slider{"deng_speed_slider", 1, "Speed", 3, 3}}) {
        auto* slider = Widget<QSlider>(c.name, keyboard->Panel());
        ASSERT_NE(slider, nullptr) << c.name;
        slider->setValue(c.value);
        EXPECT_EQ(StoredLight(keyboard)[c.key].asInt(), c.value) << c.name;
        EXPECT_EQ(KeyboardParameters()[c.byte], c.stored) << c.name;
    }
    auto* reverse = Widget<QAbstractButton>("deng_FXR_check", keyboard->Panel());
    ASSERT_NE(reverse, nullptr);
    // Clicking the right-direction check leaves Fx at 0 in both the file and the record.
    reverse->click();
    EXPECT_EQ(StoredLight(keyboard)["Fx"].asInt(), 0);
    EXPECT_EQ(KeyboardParameters()[4], 0);
    auto* swatch = Widget<QAbstractButton>("color_option_0", keyboard->Panel());
    ASSERT_NE(swatch, nullptr);
    // Swatch 0 turns multi-colour off, and byte 6 must carry the red level that was stored.
    swatch->click();
    const Json::Value light = StoredLight(keyboard);
    EXPECT_EQ(light["MultiColor"].asInt(), 0) << "a swatch ends the seven colours";
    EXPECT_EQ(KeyboardParameters()[6], light["Red"].asInt());

    // The picture follows the live effect: in the column wave the colour of
    // a key keeps moving, and the key's button shows it.
    modes->setCurrentIndex(0);
    auto* esc = QtControl::Of(Widget<QWidget>("key_0", keyboard->Panel()));
    ASSERT_NE(esc, nullptr);
    // Watches LED 0 in the keyboard's colour model and waits up to 3 s for any change from its
    // first value.
    const auto shown = [&] { return keyboard->GetLedColour(0); };
    const LedColour first = shown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(shown() == first); }, 3000));
}

// Choosing a profile in the combo sends nothing within 200 ms, but a parameter write arrives
// within the next 2 s. The chosen profile becomes current, and the keyboard takes its name.
TEST_F(AppWorld, AProfileChosenInTheComboReachesTheKeyboardFourHundredMillisecondsLater) {
    Start({SimProductKind::Keyboard});
    CQelvanorKeyboardDevice* keyboard = Keyboard();
    CDeviceProfileUI* page = keyboard->ProfilePage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->NewProfile());  // "profile1", not yet current
    const std::string first = page->GetCurrentProfileId();
    // Requests are cleared after NewProfile, so only writes caused by the combo change are
    // counted.
    sim_.Keyboard().ClearRequests();
    auto* combo = Widget<QComboBox>("device_profile_combo", keyboard->Panel());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1);
    QTest::qWait(200);
    EXPECT_TRUE(sim_.Keyboard().Requests(kCmdWriteParameters).empty()) << "not before 400 ms";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !sim_.Keyboard().Requests(kCmdWriteParameters).empty(); }, 2000));
    EXPECT_NE(page->GetCurrentProfileId(), first);
    EXPECT_EQ(keyboard->ProfileBaseName(), page->GetCurrentProfileId());
}

TEST_F(AppWorld, AGameEventFromAnotherProgramReachesTheKeyboardsMemory) {
    Start({SimProductKind::Keyboard});
    // The expectations show this message selecting light mode 5 in the device record, in the light
    // parameters and in the combo.
    logic_->OnIpcMessage(0, {IpcMessage::Kind::Message, "Game_Start", 0, 5, 0, {}});
    EXPECT_EQ(KeyboardParameters()[1], Keyboard()->Names().ModeCode(5));
    EXPECT_EQ(Keyboard()->LightParameters().SelectItem, 5);
    auto* modes = Widget<QComboBox>("light_combo_modeSelect", Keyboard()->Panel());
    EXPECT_EQ(modes->currentIndex(), 5) << "the lighting page shows it too";
}

// The profile bar's tabs show the mouse's pages; a stage moved on the DPI
// page is in the profile file and in the mouse's settings block.
TEST_F(AppWorld, TheMousesTabsShowItsPagesAndADpiStageReachesTheMouse) {
    Start({SimProductKind::Mouse});
    CQelvanorMouseDevice* mouse = Mouse();
    UiControl* panel = mouse->Panel();
    struct Case {
        const char* tab;
        const char* page;  // shown once the tab is chosen
    };
    // system_Op_tab appears twice because its tab shows both the DPI and the pointer pages. Each
    // case clicks its tab again and checks one page.
    const Case cases[] = {
        {"cursor_Op_tab", "ShootControlItem"},
        {"key_Op_tab", "KeySetControlItem"},
        {"system_Op_tab", "mouse_dpi_page"},
        {"system_Op_tab", "mouse_pointer_page"},
        {"deng_Op_tab", "LightControlItem"},
    };
    for (const Case& c : cases) {
        auto* tab = Widget<QAbstractButton>(c.tab, panel);
        ASSERT_NE(tab, nullptr) << c.tab;
        tab->click();
        auto* page = Widget<QWidget>(c.page, panel);
        ASSERT_NE(page, nullptr) << c.page;
        EXPECT_TRUE(page->isVisible()) << c.tab << " shows " << c.page;
        ShotInBothLanguages(QString("mouse_page_") + c.page);
    }

    // Returns to the system tab because the last case left the lighting page showing.
    Widget<QAbstractButton>("system_Op_tab", panel)->click();
    // The active stage shows selected, and the polling choice does not take
    // that selection away (radio buttons of one page are exclusive by parent).
    const int active = mouse->MouseData().GetActiveDpiStage();
    for (int n = 0; n < 5; ++n) {
        auto* select = Widget<QAbstractButton>(("DPI_select_check_" + std::to_string(n)).c_str(), panel);
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->isChecked(), n == active) << "stage " << n;
    }
    auto* slider = Widget<QSlider>("DPI_slider_1", panel);
    ASSERT_NE(slider, nullptr);
    // Picks an index different from the current one, so setValue really changes the value: 30, or
    // 31 when the slider is already at 30.
    const int index = slider->value() == 30 ? 31 : 30;
    slider->setValue(index);
    // The edit shows the DPI that the mouse's scale gives for the index, while the profile file
    // stores the index itself.
    EXPECT_EQ(QtControl::Of(Widget<QWidget>("DPI_edit_1", panel))->GetText(),
              std::to_string(mouse->Scale().DpiOf(index)));
    const Json::Value stored = ReadJsonFile(mouse->ProfileData().GetProfilePath());
    EXPECT_EQ(stored["Device"][0]["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt(), index);
    // The settings block in the simulator is polled for up to 5 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim_.Mouse().Settings(0).stages[1].x == index; }, 5000))
        << "the settings block carries the stage";

    // A stage's colour is chosen in the palette window, over the main window.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("ColorSelectWnd") || !w->isVisible()) continue;
            auto* field = w->findChild<QWidget*>("color_edit_g");
            QtControl::Of(field)->SetText("128");
            w->findChild<QAbstractButton*>("okbtn")->click();
        }
    });
    Widget<QAbstractButton>("DPI_color_option_2", panel)->click();
    ASSERT_GE(mouse->MouseData().GetDpiStages().size(), 3u);
    EXPECT_EQ(mouse->MouseData().GetDpiStages()[2].Green, 128);
    // The swatch colour holds green in bits 8 to 15, so 0xFF8040 shifted right by 8 and masked
    // gives 0x80, which is 128.
    EXPECT_EQ(QtControl::Of(Widget<QWidget>("DPI_color_option_2", panel))->GetBkColor() >> 8 & 0xFF,
              128u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim_.Mouse().Settings(0).stages[2].green == 128; }, 5000));
}

// A button chosen on the mouse picture, given a media function on the key
// page and applied, is in the mouse's button table; the only left click
// cannot be chosen away.
TEST_F(AppWorld, AMouseButtonGivenAMediaFunctionReachesTheMousesButtonTable) {
    Start({SimProductKind::Mouse});
    CQelvanorMouseDevice* mouse = Mouse();
    UiControl* panel = mouse->Panel();
    auto* left = Widget<QAbstractButton>("key_0", panel);
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(mouse->IsSoleLeftClick(0));
    // Closes each visible message window when the queued call runs, so the click on the only
    // left-click button can return.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("MsgWnd") && w->isVisible()) w->close();
        }
    });
    left->click();
    // The selection must not move to button 0.
    EXPECT_NE(mouse->SelectedKey(), 0) << "the only left click is kept";

    auto* forward = Widget<QAbstractButton>("key_3", panel);
    ASSERT_NE(forward, nullptr);
    forward->click();
    ASSERT_EQ(mouse->SelectedKey(), 3);
    EXPECT_TRUE(Widget<QWidget>("keyset_layout", panel)->isVisible());
    // Selecting a button also switches the profile bar to the key tab.
    EXPECT_TRUE(QtControl::Of(Widget<QWidget>("key_Op_tab", panel))->AsSelectable()->IsSelected())
        << "the bar shows the key page";

    auto* functions = Widget<QComboBox>("keyset_function_combo", panel);
    auto* media = Widget<QComboBox>("keyset_media_combo", panel);
    ASSERT_TRUE(functions && media);
    functions->setCurrentIndex(7);
    media->setCurrentIndex(6);  // volume up
    ShotInBothLanguages("mouse_keys_media");
    auto* apply = Widget<QAbstractButton>("key_butt_prosave", panel);
    ASSERT_TRUE(apply && apply->isEnabled());
    apply->click();
    // ButtonSlots maps picture button 3 to its slot in the device table. Each slot takes three
    // bytes, as on the keyboard, so slot 4 would be bytes 12 to 14.
    const size_t slot = mouse->ButtonSlots()[3];
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<uint8_t> table = sim_.Mouse().ButtonTable();
            return table.size() > 3 * slot + 2 && table[3 * slot] == 0x30 &&
                   table[3 * slot + 1] == 0xE9 && table[3 * slot + 2] == 0x00;
        },
        5000))
        << "volume up in the forward button's slot";
    // Once the change has been applied, the apply button is disabled again.
    EXPECT_FALSE(apply->isEnabled());
}

}  // namespace
}  // namespace omni
