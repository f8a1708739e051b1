/*
 * Tests how the main window logic routes control notifications, hook messages, menu commands and
 * captured input to the current device. Recording fakes stand in for the window host, the input
 * capture, the message boxes and the macro page, with a simulated backend behind them and a manual
 * clock and message loop in charge of time. The fixture builds the logic in SetUp from a services
 * bundle and creates the startup devices. Scan() plays one discovery pass and then the pending
 * loop work, and ConnectKeyboard() plugs the simulated keyboard in and lets its connect timer run.
 * Each test then drives Send, Route or HandleMessage and checks what the fakes, the profile files
 * and the simulated keyboard received.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "device_link/DiscoveryThread.h"
#include "devices/CQelvanorKeyboardDevice.h"
#include "devices/DeviceFactory.h"
#include "devices/DeviceMessages.h"
#include "lighting/CLightControlUI.h"
#include "platform/ManualMessageLoop.h"
#include "platform/InputCapture.h"
#include "platform/MsgBox.h"
#include "profiles/DataFolders.h"
#include "profiles/JsonFile.h"
#include "shell/AppMessages.h"
#include "platform/Translator.h"
#include "shell/CMainWnd.h"
#include "sim/SimBackend.h"
#include "tests/lighting/FakeLightPage.h"
#include "tests/support/FakeDeviceSkin.h"
#include "tests/support/FakeKeySetPage.h"
#include "tests/support/FakeMacroPage.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

namespace fs = std::filesystem;
using test::FakeControl;
using Log = std::vector<std::string>;

// The window as the routes use it, recorded.
struct RecordingWindow : MainWindowHost {
    // Counts per method name. Tests read it with operator[], so a method that was never called
    // reads 0 rather than failing.
    std::map<std::string, int> calls;
    // Set it before a route that opens a dialog; both OpenFileDialog and SaveFileDialog return
    // this same path.
    std::string chosenPath;  // what the file dialogs answer
    // One "filter pattern" entry per dialog opened, in order; the import/export test checks every
    // entry.
    std::vector<std::string> filters;

    // The window always reports itself visible, not minimized and with a tray. Of the calls that
    // do something, only Hide, OpenSettings, OpenAbout, Quit and the two dialogs are counted.
    bool IsVisible() const override { return true; }
    bool IsMinimized() const override { return false; }
    void Show() override {}
    void Hide() override { ++calls["Hide"]; }
    void BringToFront() override {}
    void Minimize() override {}
    void Maximize() override {}
    void Restore() override {}
    void Repaint() override {}
    bool HasTray() const override { return true; }
    void ShowTrayMenu() override {}
    void CloseChildWindows() override {}
    bool IsSettingsOpen() const override { return false; }
    void OpenSettings(bool) override { ++calls["OpenSettings"]; }
    void OpenAbout() override { ++calls["OpenAbout"]; }
    void ForwardToSettings(uint32_t, uintptr_t, intptr_t) override {}
    // A fixed 1920 by 1080 screen, so nothing placed on screen depends on the machine running the
    // test.
    int ScreenWidth() const override { return 1920; }
    int ScreenHeight() const override { return 1080; }
    void ApplyDpi(int) override {}
    void Quit() override { ++calls["Quit"]; }
    // Reports success without running anything.
    bool RunProgram(const std::string&, const std::string&, const std::string&) override {
        return true;
    }
    std::string OpenFileDialog(const std::string& filter, const std::string& pattern) override {
        ++calls["OpenFileDialog"];
        filters.push_back(filter + " " + pattern);
        return chosenPath;
    }
    std::string SaveFileDialog(const std::string& filter, const std::string& pattern) override {
        ++calls["SaveFileDialog"];
        filters.push_back(filter + " " + pattern);
        return chosenPath;
    }
};

// The input capture as the window's logic drives it, recorded.
struct RecordingCapture : InputCapture {
    // Each call as text, e.g. Install(1, true, true) logs "install 1 keys mouse", which is what
    // the key edit's focus produces in the key page test.
    Log calls;
    int mode = 0;
    int Install(int m, bool keyboard, bool mouse) override {
        calls.push_back("install " + std::to_string(m) + (keyboard ? " keys" : "") +
                        (mouse ? " mouse" : ""));
        // The last installed mode; Mode() reports it until Uninstall resets it.
        mode = m;
        return 1;
    }
    int Uninstall() override {
        calls.push_back("uninstall");
        // Returns 1 only if a mode was installed and resets the mode to 0, so a second Uninstall
        // in a row returns 0.
        return std::exchange(mode, 0) ? 1 : 0;
    }
    int Mode() const override { return mode; }
    Reach Scope() const override { return Reach::Desktop; }
};

struct ScriptedBoxes : MsgBoxHost {
    int answer = 0;
    Log shown;  // "text" or "text (plain)" for a text that is not a key
    // Every box returns answer (0 by default); setting it to 1 makes every question a route asks
    // get the same reply. Tests compare shown to tell a key, such as "message_text_6", from a
    // finished text.
    int MsgBox(const std::string&, const std::string& text, int, bool textIsKey, int) override {
        shown.push_back(textIsKey ? text : text + " (plain)");
        return answer;
    }
};

// Logs each call as a short string with enums cast to int, so a test can compare a whole sequence,
// e.g. InsertMouseButton(0, action 2) logs "button 0 2".
struct RecordingMacroPage : IMacroPage {
    Log log;
    void StopRecording() override { log.push_back("stop"); }
    void MoveAction(MacroMove move) override {
        log.push_back("move " + std::to_string(static_cast<int>(move)));
    }
    void InsertMouseMove(MouseMoveDirection d) override {
        log.push_back("pointer " + std::to_string(static_cast<int>(d)));
    }
    void InsertMouseButton(int button, MouseButtonAction action) override {
        log.push_back("button " + std::to_string(button) + " " +
                      std::to_string(static_cast<int>(action)));
    }
    void SetDelayMode(bool after, int mode) override {
        log.push_back(std::string(after ? "after " : "before ") + std::to_string(mode));
    }
    // Only the message name is kept; the two message parameters are ignored.
    void TakeHookEvent(const std::string& message, uintptr_t, intptr_t) override {
        log.push_back(message);
    }
};

// The keyboard with recording pages; key 3 is the only one that clicks, and
// the macro download answers what the test says.
class TestKeyboard : public CQelvanorKeyboardDevice {
public:
    using CQelvanorKeyboardDevice::CQelvanorKeyboardDevice;
    // Hands out the recording page unless realMacroPage is set, in which case the keyboard's own
    // page is used. The recording test sets the flag after connecting.
    IMacroPage* MacroPage() override {
        return realMacroPage ? CQelvanorKeyboardDevice::MacroPage() : &macros;
    }
    // Makes key 3 the sole left click, so the key test can expect selecting it to be refused with
    // a message.
    bool IsSoleLeftClick(int key) const override { return key == 3; }
    // Counts every call. With no macroResult it writes through the real device. Otherwise the
    // scripted value goes to the callback and is returned, and the device is not touched; the
    // storing test uses -1, 5 and 0 this way.
    int WriteMacros(const std::vector<int>& list, std::function<void(int)> reported) override {
        ++macroWrites;
        if (!macroResult) return CQelvanorKeyboardDevice::WriteMacros(list, std::move(reported));
        if (reported) reported(*macroResult);
        return *macroResult;
    }

    RecordingMacroPage macros;
    bool realMacroPage = false;
    // Empty means a real write; any value short-circuits the write.
    std::optional<int> macroResult;
    int macroWrites = 0;
};

// The fake panels with a profile bar and a lighting page, as the real ones have.
struct PanelBuilder : UiBuilder {
    // Builds the actual trees; this wrapper only adds children to device panels.
    test::FakeBuilder inner;
    UiControl* Create(std::string_view layout, UiControl* into) override {
        UiControl* tree = inner.Create(layout, into);
        // Only layouts whose text contains "DeviceXml" get the extra children, and such a tree is
        // taken to be a FakeControl as inner builds it.
        if (tree && layout.find("DeviceXml") != std::string_view::npos) {
            auto* panel = dynamic_cast<FakeControl*>(tree);
            FakeControl* bar = panel->AddChild("DeviceProfileItem", "DeviceProfile");
            bar->AddChild("device_profile_combo", "Combo");
            bar->AddChild("device_profile_name_edit", "Edit");
            // Starts hidden so the spread-button test can see it appear.
            bar->AddChild("profile_menu_layout", "HorizontalLayout")->SetVisible(false);
            for (const char* tab :
                 {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab", "cursor_Op_tab",
                  "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}) {
                bar->AddChild(tab, "Option");
            }
            test::AddFakeLightPage(*panel);
            test::AddFakeKeySetPage(*panel);
            test::AddFakeMacroPage(*panel);
            FakeControl* settings = panel->AddChild("keyboard_setting_page", "Container");
            // Starts with "typed" so the tabs test can see reset_repeat_btn clear it.
            settings->AddChild("repeat_input_richedit", "RichEdit")->SetText("typed");
            settings->AddChild("winlockflag_option", "Option");
            // Four options, polling_rate_option_0 to polling_rate_option_3.
            for (int i = 0; i < 4; ++i)
                settings->AddChild("polling_rate_option_" + std::to_string(i), "Option");
        }
        return tree;
    }
};

// Members are built in declaration order: the loop takes the clock, folders reads dir, and the
// translator captures this and reads texts only when asked for a text.
struct RoutingFixture : ::testing::Test {
    test::TempDir dir;
    ManualClock clock{50000};
    ManualMessageLoop loop{clock};
    SimBackend sim;
    DataFolders folders{OMNI_SOURCE_DATA_DIR, dir / "data", dir / "tmp"};
    MessageRegistry registry;
    PanelBuilder builder;
    FakeControl root{"root", "VerticalLayout"};
    RecordingWindow window;
    RecordingCapture capture;
    // The language; keys by default.
    std::function<std::string(const std::string&)> texts;
    // Falls back to the key itself when texts is empty. That is why most tests expect keys such as
    // "message_text_7" in boxes.shown.
    FunctionTranslator translator{[this](const std::string& key) { return texts ? texts(key) : key; }};
    ScriptedBoxes boxes;
    // Must be set before RoutingFixture::SetUp runs, because SetUp reads it while filling the
    // services; MacroRecordingFixture does this.
    InputCapture* captureOverride = nullptr;  // a fixture's own capture
    std::unique_ptr<CMainWnd> logic;

    void SetUp() override {
        test::AddMainWindowControls(root);
        RegisterStartupMessages(registry);
        MainServices services;
        services.device.backend = &sim;
        services.device.clock = &clock;
        services.device.loop = &loop;
        services.device.folders = &folders;
        services.device.msgBox = &boxes;
        services.device.translator = &translator;
        // The device services get the recording capture unless a fixture supplied its own.
        services.device.capture = captureOverride ? captureOverride : &capture;
        services.registry = &registry;
        services.builder = &builder;
        // The keyboard row gets a TestKeyboard and every other row gets the normal device, so
        // Keyboard() can cast the first keyboard.
        services.factory = [](int row,
                              const DeviceContext& context) -> std::unique_ptr<CQelvanorUSBDevice> {
            if (row == kOptionKeyboard) return std::make_unique<TestKeyboard>(context);
            return MakeDevice(row, context);
        };
        logic = std::make_unique<CMainWnd>(services, window, &root);
        // Must come before CreateStartupDevices, which relies on the window the logic set up here.
        logic->InitWindow();
        // As at "windowinit", without its discovery thread: Scan() plays it.
        logic->Devices().CreateStartupDevices();
    }
    // Destroys the window logic first, while every service it was handed still exists.
    void TearDown() override { logic.reset(); }

    // RunPass runs one discovery pass here, with a manual-reset stop event that is never set. What
    // the pass reports is delivered to HandleMessage, and RunPending then runs the work it queued
    // on the loop.
    void Scan() {
        Event stop(Event::Kind::ManualReset);
        DiscoveryThread discovery(
            sim, logic->Slots(), loop,
            [this](uint32_t m, uintptr_t w, intptr_t l) { logic->HandleMessage(m, w, l); },
            logic->InstanceMessage());
        discovery.RunPass(stop);
        loop.RunPending();
    }
    // The cast holds because the factory makes a TestKeyboard for the keyboard row. at(0) throws
    // if no keyboard object exists.
    TestKeyboard& Keyboard() {
        return *static_cast<TestKeyboard*>(logic->Devices().Keyboards().at(0));
    }
    // The keyboard on its cable, connected and current.
    TestKeyboard& ConnectKeyboard() {
        sim.Keyboard().Plug(SimTransport::Cable);
        Scan();
        loop.AdvanceBy(500);  // the tab's connect timer
        // Only an EXPECT, so a keyboard that did not become current fails the test but is still
        // returned.
        EXPECT_EQ(logic->Devices().CurrentDevice(), &Keyboard());
        return Keyboard();
    }
    // Null when no control of that name is in the panel, or when it is not a FakeControl.
    FakeControl* InPanel(CQelvanorUSBDevice& device, const char* name) {
        return dynamic_cast<FakeControl*>(device.Panel()->FindSubControl(name));
    }
    // A notification from a control of that name; it need not be in a panel.
    int Send(NotifyType type, const std::string& name, UiControl* sender = nullptr) {
        FakeControl loose(name, "Control");
        TNotifyUI msg{type, sender ? sender : &loose};
        const int before = static_cast<int>(boxes.shown.size());
        logic->Notify(msg);
        return static_cast<int>(boxes.shown.size()) - before;
    }
    // Maps each regular file's path to its bytes, so two snapshots compare equal only if no file
    // was added, removed or changed.
    std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) files[entry.path().string()] = test::ReadFileBytes(entry);
        }
        return files;
    }
};

// The failure text "%2 for %1" takes the reason and then the device name. Lines join with "\n",
// and the help text is appended once.
TEST_F(RoutingFixture, TheOpenNoticeNamesEveryDeviceThatCannotBeOpenedAndWhy) {
    texts = [](const std::string& key) -> std::string {
        if (key == "device_open_failed_text") return "%2 for %1";
        // Inserted as is: "%d%s" must appear literally in the notice.
        if (key == "kb_device_name_text") return "Keyboard %d%s";  // never a format
        if (key == "hard_mp_device_name_text") return "Pad";
        if (key == "open_error_permission") return "no access";
        if (key == "open_error_busy") return "busy";
        if (key == "device_open_help_text") return "help";
        return key;
    };
    UiControl* notice = root.Child("device_open_notice");
    UiControl* text = root.Child("device_open_notice_text");
    // Trace: keyboard gives "no access for Keyboard %d%s" and mouse pad gives "busy for Pad",
    // followed by "help".
    logic->ShowOpenFailure(kOptionKeyboard, HidOpenError::PermissionDenied);
    logic->ShowOpenFailure(kOptionMousePad, HidOpenError::Busy);
    EXPECT_TRUE(notice->IsVisible());
    EXPECT_EQ(text->GetText(), "no access for Keyboard %d%s\nbusy for Pad\nhelp");

    // None removes that device's line; once no line is left, the notice is hidden.
    logic->ShowOpenFailure(kOptionKeyboard, HidOpenError::None);
    EXPECT_EQ(text->GetText(), "busy for Pad\nhelp");
    logic->ShowOpenFailure(kOptionMousePad, HidOpenError::None);
    EXPECT_FALSE(notice->IsVisible());
}

// "key_" followed by a number selects that key, matched regardless of case. "key_butt_keysave"
// must not be read as a key.
TEST_F(RoutingFixture, AKeyNumberIsAnIndexedNameButAKeyButtonIsNot) {
    TestKeyboard& keyboard = ConnectKeyboard();
    Send(NotifyType::Click, "key_12");
    EXPECT_EQ(keyboard.SelectedKey(), 12);
    Send(NotifyType::Click, "key_butt_keysave", InPanel(keyboard, "key_butt_keysave"));
    EXPECT_EQ(keyboard.SelectedKey(), 12) << "\"key_butt_\" is not \"key_\"";
    Send(NotifyType::Click, "KEY_7");
    EXPECT_EQ(keyboard.SelectedKey(), 7);
    // The only key that clicks is never taken away.
    Send(NotifyType::Click, "key_3");
    EXPECT_EQ(keyboard.SelectedKey(), 7);
    // The refused key 3 is the only message of the whole test.
    EXPECT_EQ(boxes.shown, Log{"message_text_6"});
}

// The mixed-case forms of profile_fun_spread_btn and macro_inset_moveupkey_btn do nothing.
// "DEFAULT_BTN" still reaches its route, so that name is matched regardless of case.
TEST_F(RoutingFixture, FiveNamesAreCaseSensitiveAndTheOthersAreNot) {
    TestKeyboard& keyboard = ConnectKeyboard();
    FakeControl* menu = InPanel(keyboard, "profile_menu_layout");
    Send(NotifyType::Click, "Profile_Fun_Spread_Btn");
    EXPECT_FALSE(menu->IsVisible());
    Send(NotifyType::Click, "profile_fun_spread_btn");
    EXPECT_TRUE(menu->IsVisible());
    Send(NotifyType::Click, "Macro_Inset_MoveUpKey_Btn");
    EXPECT_TRUE(keyboard.macros.log.empty());
    Send(NotifyType::Click, "macro_inset_moveupkey_btn");
    // The insert button gives the page a single mouse move whose direction is 2 as an int.
    EXPECT_EQ(keyboard.macros.log, Log{"pointer 2"});

    EXPECT_EQ(Send(NotifyType::Click, "DEFAULT_BTN"), 1);
    EXPECT_EQ(boxes.shown.back(), "message_text_22");
}

// The key page owns its controls: no route lists them, yet each choice is
// stored on the selected key; a key the window captured reaches it as a hook
// message, and the key edit switches the capture on and off.
TEST_F(RoutingFixture, TheKeyPageOwnsItsControlsAndStoresEveryChoiceOnTheSelectedKey) {
    TestKeyboard& keyboard = ConnectKeyboard();
    Send(NotifyType::Click, "key_12");
    // Reads what profile data holds for key 12, the selected key.
    auto stored = [&keyboard] { return keyboard.ProfileData().GetKeyList().at(12).Current; };
    auto codeOf = [](const KeyCode& c) { return std::make_tuple(c.Type, c.Value1, c.Value2); };
    EXPECT_TRUE(InPanel(keyboard, "keyset_layout")->IsVisible()) << "a selected key shows the page";

    // Route gives 0 for each of these: no route claims them, yet the same names sent through Send
    // reach the key page.
    for (const char* name : {"keyset_function_combo", "keyset_media_combo",
                             "keyset_macro_over_combo", "key_butt_keysave"}) {
        FakeControl loose(name, "Control");
        EXPECT_EQ(logic->Route(NotifyType::ItemSelect, {name, 0, &loose, 0, 0}), 0) << name;
        EXPECT_EQ(logic->Route(NotifyType::Click, {name, 0, &loose, 0, 0}), 0) << name;
    }
    FakeControl* functions = InPanel(keyboard, "keyset_function_combo");
    functions->SelectItem(7);  // media and web
    Send(NotifyType::ItemSelect, "keyset_function_combo", functions);
    FakeControl* media = InPanel(keyboard, "keyset_media_combo");
    media->SelectItem(1);  // play / pause
    Send(NotifyType::ItemSelect, "keyset_media_combo", media);
    // Both combo choices together leave this code on key 12. The function tab layout follows the
    // combo's index 7, and cancel becomes available for the change.
    EXPECT_EQ(codeOf(stored()), std::make_tuple(0x30, 0xCD, 0x00));
    EXPECT_EQ(InPanel(keyboard, "function_switch_tablayout")->GetCurSel(), 7);
    EXPECT_TRUE(InPanel(keyboard, "key_butt_keycancel")->IsEnabled());

    functions->SelectItem(6);  // keyboard key
    Send(NotifyType::ItemSelect, "keyset_function_combo", functions);
    // The hook's id comes from the registry. Here the second argument is 256 for a press; 257
    // below is a release.
    const uint32_t hook = *registry.Find("WM_HOOK_KEY_SINGLEKEY_MSG");
    KeyHookRecord f4{0, 0x3E, 0, 0, 0};
    logic->HandleMessage(hook, 256, reinterpret_cast<intptr_t>(&f4));
    // The press is stored on the key, and the edit shows the key name untranslated.
    EXPECT_EQ(codeOf(stored()), std::make_tuple(0x20, 0x00, 0x3D));
    EXPECT_EQ(InPanel(keyboard, "keyset_keyboard_text_edit")->GetText(), "keyboard_key_F4");
    // An extended key and a release are both ignored by the page.
    KeyHookRecord mute{0, 0x20, kKeyHookExtended, 0, 0};
    logic->HandleMessage(hook, 256, reinterpret_cast<intptr_t>(&mute));
    logic->HandleMessage(hook, 257, reinterpret_cast<intptr_t>(&f4));  // a release
    EXPECT_EQ(codeOf(stored()), std::make_tuple(0x20, 0x00, 0x3D)) << "neither changes it";
    FakeControl* alt = InPanel(keyboard, "key_ComBox_check_3");
    alt->SetSelected(true);
    // Checking the modifier box changes only the middle component of the stored code.
    Send(NotifyType::SelectChanged, "key_ComBox_check_3", alt);
    EXPECT_EQ(codeOf(stored()), std::make_tuple(0x20, 0x04, 0x3D)) << "left Alt + F4";

    // Focus installs capture mode 1 for keys and mouse; losing focus uninstalls it.
    Send(NotifyType::SetFocus, "keyset_keyboard_text_edit",
         InPanel(keyboard, "keyset_keyboard_text_edit"));
    Send(NotifyType::KillFocus, "keyset_keyboard_text_edit",
         InPanel(keyboard, "keyset_keyboard_text_edit"));
    EXPECT_EQ(capture.calls, (Log{"install 1 keys mouse", "uninstall"}));

    // Storing the profile sends it out, and the key page then disables cancel.
    Send(NotifyType::Click, "key_butt_prosave", InPanel(keyboard, "key_butt_prosave"));
    EXPECT_FALSE(InPanel(keyboard, "key_butt_keycancel")->IsEnabled()) << "the profile went out";
}

// What the capture takes reaches the current device's macro page under the
// message of the capture's mode; what the mode does not report, and all of it
// while the system sleeps, goes nowhere. The window's end stops the capture.
TEST_F(RoutingFixture, CapturedInputReachesTheMacroPageUnderTheMessageOfItsMode) {
    // Of the six calls, the append key press goes out as KBMACRO and the before side button as
    // MSMACROPREVIOUS. Only one of the remaining four reaches the page, and mode 0 reaches
    // nothing.
    TestKeyboard& keyboard = ConnectKeyboard();
    const KeyHookRecord key{0, 0x1E, 0, 100, 0};
    MouseHookRecord button;
    // Puts 2 in the high 16 bits of mouseData.
    button.mouseData = 2u << 16;
    logic->OnCapturedKey(capture_mode::kAppend, kKeyMessageDown, key);
    logic->OnCapturedMouse(capture_mode::kBefore, kMouseSideDown, button);
    logic->OnCapturedKey(capture_mode::kReplace, kKeyMessageUp, key);
    logic->OnCapturedKey(capture_mode::kHitKey, kKeyMessageDown, key);
    logic->OnCapturedMouse(capture_mode::kSingleKey, kMouseLeftDown, button);
    logic->OnCapturedKey(0, kKeyMessageDown, key);
    EXPECT_EQ(keyboard.macros.log,
              (Log{"WM_HOOK_KEY_KBMACRO_MSG", "WM_HOOK_KEY_MSMACROPREVIOUS_MSG",
                   "WM_HOOK_KEY_KBMACROSINGLE_MSG"}));

    keyboard.macros.log.clear();
    // Between OnSuspend and OnResume every captured key or mouse event is dropped.
    logic->OnSuspend();
    logic->OnCapturedKey(capture_mode::kAppend, kKeyMessageDown, key);
    logic->OnCapturedMouse(capture_mode::kAppend, kMouseLeftDown, button);
    EXPECT_TRUE(keyboard.macros.log.empty()) << "asleep";
    logic->OnResume();
    logic->OnCapturedKey(capture_mode::kAfter, kKeyMessageDown, key);
    EXPECT_EQ(keyboard.macros.log, Log{"WM_HOOK_KEY_KBMACROLATER_MSG"});

    // Installed directly on the fake so OnDestroy has a capture to stop.
    capture.Install(capture_mode::kAppend, true, true);
    logic->OnDestroy();
    EXPECT_EQ(capture.Mode(), 0) << "the window's end stops the capture";
}

TEST_F(RoutingFixture, WithoutACurrentDeviceEveryDeviceRouteDoesNothing) {
    ASSERT_EQ(logic->Devices().CurrentDevice(), nullptr);
    ASSERT_FALSE(logic->Devices().AllDevices().empty()) << "objects exist, none is current";
    // With every question confirmed and a path ready for any dialog, a route that acted would
    // leave traces; none appear.
    boxes.answer = 1;  // anything asked would be confirmed
    window.chosenPath = (dir / "chosen.json").string();
    // Snapshot of the profile data, compared at the end.
    const auto before = FilesUnder(dir / "data");
    const std::pair<NotifyType, const char*> routes[] = {
        {NotifyType::Click, "key_3"},
        {NotifyType::Click, "key_12"},
        {NotifyType::Click, "color_option_1"},
        {NotifyType::Click, "audiocolor_option_1"},
        {NotifyType::Click, "default_btn"},
        {NotifyType::Click, "device_add_btn"},
        {NotifyType::Click, "device_sub_btn"},
        {NotifyType::Click, "device_copy_btn"},
        {NotifyType::Click, "device_reset_btn"},
        {NotifyType::Click, "device_import_btn"},
        {NotifyType::Click, "device_export_btn"},
        {NotifyType::Click, "device_profile_edit_save_btn"},
        {NotifyType::Click, "profile_fun_spread_btn"},
        {NotifyType::Click, "key_butt_prosave"},
        {NotifyType::Click, "macro_btn_stopredio"},
        {NotifyType::Click, "macro_btn_export"},
        {NotifyType::Click, "shootdate_import_btn"},
        {NotifyType::Click, "custom_bright_color_btn"},
        {NotifyType::Click, "Close_bkColor_btn"},
        {NotifyType::Click, "deng_same_mode"},
        {NotifyType::Click, "reset_repeat_btn"},
        {NotifyType::Click, "DPI_color_option_1"},
        {NotifyType::ItemSelect, "device_profile_combo"},
        {NotifyType::ItemSelect, "light_combo_modeSelect"},
        {NotifyType::SelectChanged, "deng_Op_tab"},
        {NotifyType::SelectChanged, "deng_FXL_check"},
        {NotifyType::ValueChanged, "deng_light_slider"},
        {NotifyType::KillFocus, "deng_edit_R"},
        {NotifyType::ColorChanged, "deng_Color_Pallet"},
        {NotifyType::SelectEnd, "device_key_light"},
        {NotifyType::MenuCommand, "left_click"},
    };
    for (const auto& [type, name] : routes) {
        FakeControl sender(name, "Control");
        // At least 1 shows a route claimed the name; the checks after the loop show it then did
        // nothing without a current device.
        EXPECT_GE(logic->Route(type, {name, 0, &sender, 0, 0}), 1)
            << NotifyTypeText(type) << " " << name;
    }
    // Dummy parameters; without a current device nothing may read them.
    logic->HandleMessage(*registry.Find("WM_HOOK_KEY_KBMACRO_MSG"), 1, 2);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(window.calls["OpenFileDialog"] + window.calls["SaveFileDialog"], 0);
    // No profile switch is waiting on the loop either.
    EXPECT_FALSE(loop.HasTimer(logic.get(), CMainWnd::kTimerProfileSwitch));
    EXPECT_TRUE(Keyboard().macros.log.empty());
    EXPECT_EQ(FilesUnder(dir / "data"), before) << "no profile was touched";
}

// Adding a profile asks once and, when confirmed, leaves two profiles. The test then sets the
// second profile's light mode to 5 directly in its file.
TEST_F(RoutingFixture, TheProfileSwitchHappens400MsAfterTheLastChoiceAndReachesTheKeyboard) {
    TestKeyboard& keyboard = ConnectKeyboard();
    boxes.answer = 1;
    Send(NotifyType::Click, "device_add_btn");
    ASSERT_EQ(boxes.shown, Log{"message_text_27"});
    CDeviceProfileUI& profiles = *keyboard.ProfilePage();
    ASSERT_EQ(profiles.GetProfileCount(), 2);
    const std::string first = keyboard.ProfileBaseName();
    // The second profile lights in mode 5.
    const fs::path second = profiles.GetProfilePathAt(1);
    Json::Value document = ReadJsonFile(second);
    document["Device"][0]["LightInfo"]["SelectItem"] = 5;
    ASSERT_TRUE(WriteJsonFile(second, document));

    FakeControl* combo = InPanel(keyboard, "device_profile_combo");
    combo->SelectItem(1);
    Send(NotifyType::ItemSelect, "device_profile_combo", combo);
    // The first choice is 300 ms old when the second arrives, and the second restarts the 400 ms
    // wait.
    loop.AdvanceBy(300);
    Send(NotifyType::ItemSelect, "device_profile_combo",
         combo);  // chosen again: the wait starts over
    // 699 ms after the first choice but only 399 ms after the last, nothing has switched yet.
    loop.AdvanceBy(399);
    EXPECT_EQ(keyboard.ProfileBaseName(), first);
    EXPECT_NE(sim.Keyboard().Settings().modeCode, 5);
    // At exactly 400 ms after the last choice the profile switches: the page, the lighting and the
    // simulated keyboard all take mode 5, and macros are written once.
    loop.AdvanceBy(1);
    EXPECT_EQ(keyboard.ProfileBaseName(), second.stem().string());
    EXPECT_EQ(profiles.GetCurrentProfileId(), second.stem().string());
    EXPECT_EQ(keyboard.LightParameters().SelectItem, 5);
    EXPECT_EQ(sim.Keyboard().Settings().modeCode, 5) << "the keyboard got the profile";
    EXPECT_EQ(keyboard.macroWrites, 1);
    // The single box is still the one from adding the profile.
    EXPECT_EQ(boxes.shown.size(), 1u) << "the macros fit: no message";
}

TEST_F(RoutingFixture, StoringKeysAndMacrosReportsAFailureOrTheEventsTooMany) {
    TestKeyboard& keyboard = ConnectKeyboard();
    // The language's format is used as text, never as a format of its own.
    texts = [](const std::string& key) {
        // The %d placeholder takes the count and %s stays as typed, so the box gets finished text,
        // not a key.
        return key == "message_text_16" ? std::string("%s: %d events too many") : key;
    };
    struct Case {
        int result;
        Log shown;
    };
    // -1 shows message_text_7, 5 shows the count text, and 0 shows nothing.
    const Case cases[] = {
        {-1, {"message_text_7"}},
        {5, {"%s: 5 events too many (plain)"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        keyboard.macroResult = c.result;
        // Re-enabled each round so its disabling is observed for every result.
        InPanel(keyboard, "key_butt_keysave")->SetEnabled(true);
        boxes.shown.clear();
        Send(NotifyType::Click, "key_butt_prosave", InPanel(keyboard, "key_butt_prosave"));
        EXPECT_EQ(boxes.shown, c.shown) << "result " << c.result;
        EXPECT_FALSE(InPanel(keyboard, "key_butt_keysave")->IsEnabled())
            << "the key page learns the profile went out; result " << c.result;
    }
    // Macro-list edits store too, the macro page first.
    keyboard.macroResult = -1;
    boxes.shown.clear();
    // The move goes to the macro page first; the store that follows fails with -1 and shows
    // message_text_7.
    Send(NotifyType::Click, "macro_btn_up");
    EXPECT_EQ(keyboard.macros.log, Log{"move 0"});
    EXPECT_EQ(boxes.shown, Log{"message_text_7"});
}

TEST_F(RoutingFixture, RenamingRefusesWithOneMessageAndPutsTheNameBack) {
    TestKeyboard& keyboard = ConnectKeyboard();
    boxes.answer = 1;
    // Confirmed, so the two profiles are "profile" and "profile1"; the first is selected for
    // renaming.
    Send(NotifyType::Click, "device_add_btn");  // "profile" and "profile1"
    boxes.shown.clear();
    FakeControl* edit = InPanel(keyboard, "device_profile_name_edit");
    struct Case {
        const char* typed;
        Log shown;
        const char* nameAfter;
    };
    // Each refusal shows one message and puts "profile" back in the edit. "PROFILE1" clashes with
    // "profile1" regardless of case, while "Profile" is the selected profile's own name in another
    // case and is accepted.
    const Case cases[] = {
        {"", {"message_text_5_1"}, "profile"},
        {"a&b", {"message_text_5_3"}, "profile"},
        {"  ", {"message_text_25"}, "profile"},
        {"PROFILE1", {"message_text_5"}, "profile"},
        {"Profile", {}, "Profile"},
        {"Daily", {}, "Daily"},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        edit->SetText(c.typed);
        Send(NotifyType::Click, "device_profile_edit_save_btn");
        EXPECT_EQ(boxes.shown, c.shown) << "'" << c.typed << "'";
        EXPECT_EQ(edit->GetText(), c.nameAfter) << "'" << c.typed << "'";
    }
}

TEST_F(RoutingFixture, ImportTakesOnlyAProfileAndExportWritesTheSelectedOne) {
    TestKeyboard& keyboard = ConnectKeyboard();
    CDeviceProfileUI& profiles = *keyboard.ProfilePage();
    const fs::path exported = dir / "out.json";
    window.chosenPath = exported.string();
    // Exported while only one profile exists; the file must equal the selected profile byte for
    // byte.
    Send(NotifyType::Click, "device_export_btn");
    ASSERT_EQ(profiles.GetProfileCount(), 1);
    const std::string selected = test::ReadFileBytes(profiles.GetProfilePathAt(0));
    EXPECT_FALSE(selected.empty());
    EXPECT_TRUE(test::ReadFileBytes(exported) == selected) << "the selected profile, unchanged";

    const fs::path notAProfile = dir / "other.json";
    // Valid JSON with a profile name, but refused: the count stays at 1.
    test::WriteFileBytes(notAProfile, "{\"profilename\": \"x\"}");
    window.chosenPath = notAProfile.string();
    Send(NotifyType::Click, "device_import_btn");
    EXPECT_EQ(profiles.GetProfileCount(), 1);
    window.chosenPath = exported.string();
    // Importing the exported file adds a second profile.
    Send(NotifyType::Click, "device_import_btn");
    EXPECT_EQ(profiles.GetProfileCount(), 2);
    // Export and both imports must all use the same profile filter.
    for (const std::string& filter : window.filters)
        EXPECT_EQ(filter, "Profile Files(*.json) *.json;");
}

TEST_F(RoutingFixture, AModeChosenOnTheLightingPageIsStoredAndReachesTheKeyboard) {
    TestKeyboard& keyboard = ConnectKeyboard();
    FakeControl* modes = InPanel(keyboard, "light_combo_modeSelect");
    ASSERT_GT(modes->GetCount(), 9) << "the page got the keyboard's mode names";
    // Mode 9 is written to the profile file and sent to the keyboard, and the colour palette is
    // disabled for it.
    modes->SelectItem(9);
    Send(NotifyType::ItemSelect, "light_combo_modeSelect", modes);
    const Json::Value stored = ReadJsonFile(keyboard.ProfileData().GetProfilePath());
    EXPECT_EQ(stored["Device"][0]["LightInfo"]["SelectItem"].asInt(), 9);
    EXPECT_EQ(sim.Keyboard().Settings().modeCode, 9);
    EXPECT_FALSE(InPanel(keyboard, "colorpallet_layout")->IsEnabled()) << "laid out for mode 9";

    // A component typed out of range is stored as 255 and shown so.
    FakeControl* green = InPanel(keyboard, "deng_edit_G");
    // 300 is out of range; it becomes 255 in the edit, the parameters and the keyboard.
    green->SetText("300");
    Send(NotifyType::KillFocus, "deng_edit_G", green);
    EXPECT_EQ(green->GetText(), "255");
    EXPECT_EQ(keyboard.LightParameters().Green, 255);
    EXPECT_EQ(sim.Keyboard().Settings().green, 255);

    // A colour slider names its value on its own page and sets the component.
    FakeControl* slider = InPanel(keyboard, "R_light_slider");
    slider->SetValue(77);
    // The slider sets its label, the matching edit and the keyboard's red. The green label still
    // shows the 255 set above.
    Send(NotifyType::ValueChanged, "R_light_slider", slider);
    EXPECT_EQ(InPanel(keyboard, "R_light_label")->GetText(), "R 77");
    EXPECT_EQ(InPanel(keyboard, "deng_edit_R")->GetText(), "77");
    EXPECT_EQ(sim.Keyboard().Settings().red, 77);
    EXPECT_EQ(InPanel(keyboard, "G_light_label")->GetText(), "G 255") << "shown with the colour";
}

TEST_F(RoutingFixture, AGameEventShowsItsModeOnTheLightingPageAndTabsOfferSameMode) {
    TestKeyboard& keyboard = ConnectKeyboard();
    auto* page = dynamic_cast<CLightControlUI*>(keyboard.LightPage());
    ASSERT_NE(page, nullptr);
    // A game start message switches the page to mode 4; with a single device tab, the same-mode
    // button stays hidden.
    logic->HandleMessage(*registry.Find("Game_Start"), 0, 0x104);
    EXPECT_EQ(page->Mode(), 4);
    EXPECT_FALSE(InPanel(keyboard, "deng_same_mode")->IsVisible()) << "one tab only";
    // A second device tab (the mouse pad) makes same mode allowed, so the button shows when mode 4
    // is picked.
    sim.MousePad().Plug(SimTransport::Cable);
    Scan();
    EXPECT_TRUE(page->SameModeAllowed());
    page->SelectMode(4);
    EXPECT_TRUE(InPanel(keyboard, "deng_same_mode")->IsVisible());
    // After 5000 ms the page returns to the mode the keyboard's profile holds.
    loop.AdvanceBy(5000);
    EXPECT_EQ(page->Mode(), keyboard.LightParameters().SelectItem) << "back to the kept mode";
}

TEST_F(RoutingFixture, MenuItemsHookMessagesAndPageTabsReachTheCurrentDevice) {
    TestKeyboard& keyboard = ConnectKeyboard();
    // Each menu item becomes one macro page call. left_click logs "button 0 2", back_down logs
    // "button 4 0", and the two delay items log "after 1" and "before 2".
    logic->OnMenuCommand({"left_click", "", "", false});
    logic->OnMenuCommand({"back_down", "", "", false});
    logic->OnMenuCommand({"redio_later_constant_time", "", "", false});
    logic->OnMenuCommand({"redio_previous_ignore_time", "", "", false});
    logic->HandleMessage(*registry.Find("WM_HOOK_KEY_MSMACROLATER_MSG"), 1, 2);
    // Only the MSMACROLATER message reaches the page; the HITKEY message does not.
    logic->HandleMessage(*registry.Find("WM_HOOK_KEY_HITKEY_MSG"), 1, 2);  // not for the pages
    EXPECT_EQ(keyboard.macros.log, (Log{"button 0 2", "button 4 0", "after 1", "before 2",
                                        "WM_HOOK_KEY_MSMACROLATER_MSG"}));

    // Selecting the key tab sets function mode 2 and moves the tab selection from the lighting
    // tab.
    Send(NotifyType::SelectChanged, "key_Op_tab");
    EXPECT_EQ(keyboard.FunctionMode(), 2);
    EXPECT_TRUE(InPanel(keyboard, "key_Op_tab")->IsSelected());
    EXPECT_FALSE(InPanel(keyboard, "deng_Op_tab")->IsSelected());

    // Clears the "typed" text the builder put in the repeat edit.
    Send(NotifyType::Click, "reset_repeat_btn");
    EXPECT_EQ(InPanel(keyboard, "repeat_input_richedit")->GetText(), "");
}

// The settings page owns its controls: no route lists them, yet they reach
// the keyboard; the same names outside the page reach nothing.
TEST_F(RoutingFixture, TheDevicesOwnSettingsControlsReachTheDevice) {
    TestKeyboard& keyboard = ConnectKeyboard();
    // A control that is not in the settings page: Send changes nothing and Route claims nothing.
    FakeControl loose("polling_rate_option_1", "Option");
    loose.SetSelected(true);
    Send(NotifyType::SelectChanged, "polling_rate_option_1", &loose);
    EXPECT_EQ(logic->Route(NotifyType::SelectChanged, {"polling_rate_option_1", 0, &loose, 0, 0}),
              0);

    FakeControl* winLock = InPanel(keyboard, "winlockflag_option");
    winLock->SetSelected(true);
    Send(NotifyType::SelectChanged, "winlockflag_option", winLock);
    FakeControl* rate = InPanel(keyboard, "polling_rate_option_2");
    rate->SetSelected(true);
    Send(NotifyType::SelectChanged, "polling_rate_option_2", rate);
    // Only the page's own options reached the keyboard: win lock 1 and polling rate 2.
    EXPECT_EQ(sim.Keyboard().Settings().winLock, 1);
    EXPECT_EQ(sim.Keyboard().Settings().pollingRate, 2);
}

// The colour sliders send the colour when let go, so the keyboard follows
// the slider, not only its label.
TEST_F(RoutingFixture, AColourSliderLetGoSendsTheColourToTheKeyboard) {
    TestKeyboard& keyboard = ConnectKeyboard();
    FakeControl* red = InPanel(keyboard, "R_light_slider");
    ASSERT_NE(red, nullptr);
    // The value 200 reaches the label, the light parameters and the simulated keyboard alike.
    red->SetValue(200);
    Send(NotifyType::ValueChanged, "R_light_slider", red);
    EXPECT_EQ(InPanel(keyboard, "R_light_label")->GetText(), "R 200");
    EXPECT_EQ(keyboard.LightParameters().Red, 200);
    EXPECT_EQ(sim.Keyboard().Settings().red, 200);
}

// Recording through the main window: the capture's reports arrive as hook
// messages and land in the current keyboard's macro page.
class ModeCapture : public InputCapture {
public:
    // Stores the mode and, through the comma operator, returns 1; no calls are logged.
    int Install(int mode, bool, bool) override { return mode_ = mode, 1; }
    int Uninstall() override {
        // 1 if any mode was installed, else 0; the mode always ends at 0.
        const int was = mode_ != 0;
        mode_ = 0;
        return was;
    }
    int Mode() const override { return mode_; }
    Reach Scope() const override { return Reach::Desktop; }

private:
    int mode_ = 0;
};

struct MacroRecordingFixture : RoutingFixture {
    ModeCapture fake;
    // captureOverride must be set before the base SetUp, which copies it into the services.
    void SetUp() override {
        captureOverride = &fake;
        RoutingFixture::SetUp();
    }
};

TEST_F(MacroRecordingFixture, HookMessagesRecordIntoTheCurrentKeyboardsMacro) {
    TestKeyboard& keyboard = ConnectKeyboard();
    keyboard.realMacroPage = true;
    CMacroControlUI& page = keyboard.MacroEditor();
    boxes.answer = 1;
    // The confirmed add gives the single name "macro_1".
    Send(NotifyType::Click, "macro_btn_name_add", InPanel(keyboard, "macro_btn_name_add"));
    ASSERT_EQ(page.GetMacroNames(), (std::vector<std::string>{"macro_1"}));

    Send(NotifyType::Click, "macro_btn_starredio", InPanel(keyboard, "macro_btn_starredio"));
    // Starting a recording installs capture mode 4 and shows the stop button.
    EXPECT_EQ(fake.Mode(), 4);
    EXPECT_TRUE(InPanel(keyboard, "macro_btn_stopredio")->IsVisible());
    KeyHookRecord a, b;
    a.scanCode = 0x1E;
    b.scanCode = 0x30;
    MouseHookRecord forward;
    forward.mouseData = 2u << 16;
    const uint32_t keyHook = *registry.Find("WM_HOOK_KEY_KBMACRO_MSG");
    logic->HandleMessage(keyHook, kKeyMessageDown, reinterpret_cast<intptr_t>(&a));
    // The clock alone moves and no loop timers run, so only timestamps differ: 120 ms passes
    // between a and b, and none between b and the mouse press.
    clock.Advance(120);
    logic->HandleMessage(keyHook, kKeyMessageDown, reinterpret_cast<intptr_t>(&b));
    logic->HandleMessage(*registry.Find("WM_HOOK_KEY_MSMACRO_MSG"), kMouseSideDown,
                         reinterpret_cast<intptr_t>(&forward));

    const int writes = keyboard.macroWrites;
    Send(NotifyType::Click, "macro_btn_stopredio", InPanel(keyboard, "macro_btn_stopredio"));
    EXPECT_EQ(fake.Mode(), 0);
    // Stopping uninstalls the capture and writes the macros to the device at least once more.
    EXPECT_GT(keyboard.macroWrites, writes) << "the device loads the changed macro";
    const Json::Value saved = page.Store().ReadEvents(0);
    ASSERT_EQ(saved.size(), 3u);
    // The 120 ms gap is stored on a, the event before it, so each Delay is the time to the next
    // event; b and the mouse press share a time, so b gets "0".
    EXPECT_EQ(saved[0]["Delay"].asString(), "120");
    EXPECT_EQ(saved[1]["Delay"].asString(), "0");
    EXPECT_EQ(saved[2]["Button"].asInt(), 16);
    EXPECT_EQ(saved[2]["Type"].asInt(), 1);

    // A device tab that goes away stops a recording that runs.
    Send(NotifyType::Click, "macro_btn_starredio", InPanel(keyboard, "macro_btn_starredio"));
    // With a recording running, this stops it: the capture goes back to mode 0 and the page stops
    // recording.
    logic->StopMacroRecordingHook();
    EXPECT_EQ(fake.Mode(), 0);
    EXPECT_FALSE(page.IsRecording());
}

}  // namespace
}  // namespace omni
