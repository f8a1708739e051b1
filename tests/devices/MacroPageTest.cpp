// The macro editor on a keyboard-kind device: recording from a fake input
// capture on the virtual clock, inserted rows, the list operations and the
// device being told to load its macros again.

#include <gtest/gtest.h>

#include "devices/CMacroControlUI.h"
#include "devices/CQelvanorUSBDevice.h"
#include "devices/DeviceFactory.h"
#include "devices/KeyCodeTables.h"
#include "devices/capabilities/KeyAssignments.h"
#include "devices/capabilities/MacroDownload.h"
#include "platform/InputCapture.h"
#include "platform/ManualMessageLoop.h"
#include "platform/MsgBox.h"
#include "profiles/JsonFile.h"
#include "sim/SimBackend.h"
#include "tests/support/FakeMacroPage.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using test::FakeControl;

// Stands in for the input capture: every Install call is kept with its arguments, Uninstall calls
// are counted, and the reported scope can be set by the test.
class FakeCapture : public InputCapture {
public:
    // Install always succeeds and remembers the mode, so Mode() reports what the page asked for
    // until the next Uninstall.
    int Install(int mode, bool keyboard, bool mouse) override {
        installs.push_back({mode, keyboard, mouse});
        mode_ = mode;
        return 1;
    }
    // Returns 1 only when a mode was active, then drops back to mode 0, so a second Uninstall in a
    // row returns 0.
    int Uninstall() override {
        ++uninstalls;
        const int was = mode_ != 0;
        mode_ = 0;
        return was;
    }
    int Mode() const override { return mode_; }
    Reach Scope() const override { return reach; }

    // The defaulted equality lets a test compare the whole install history with one assertion, as
    // in {{4, true, true}}.
    struct Call {
        int mode;
        bool keyboard, mouse;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> installs;
    int uninstalls = 0;
    // Desktop by default; RecordingLookAndCaptureNotes switches it to Window and rebuilds to see
    // the page's note.
    Reach reach = Reach::Desktop;

private:
    int mode_ = 0;
};

// Keeps the text of every message box in order and gives the same answer to each one; an answer of
// 0 is used to refuse a delete confirmation.
struct Boxes : MsgBoxHost {
    int MsgBox(const std::string&, const std::string& text, int, bool, int) override {
        shown.push_back(text);
        return answer;
    }
    std::vector<std::string> shown;
    int answer = 1;
};

// Keyboard device built from the kOptionKeyboard descriptor that offers itself as both the
// KeyAssignments and MacroDownload capability and hosts a real CMacroControlUI page; the write and
// save calls only bump counters the tests read.
class FakeMacroDevice : public CQelvanorUSBDevice, public KeyAssignments, public MacroDownload {
public:
    explicit FakeMacroDevice(const DeviceContext& context)
        : CQelvanorUSBDevice(context, ProductAt(kOptionKeyboard),
                             ProductAt(kOptionKeyboard).makeProfileData()),
          page_(*this, context) {
        Provide<KeyAssignments>(this);
        Provide<MacroDownload>(this);
        AddPage(&page_);
    }
    // StopThreads runs in the destructor body, before page_ and the base parts are destroyed.
    ~FakeMacroDevice() override { StopThreads(); }

    void CheckMacroKeys() override {}
    // Only macro 0 is reported as in use.
    std::vector<int> UsedMacros() override { return {0}; }
    int WriteKeyAssignments(int) override { return ++keyWrites; }
    int WriteKeyAssignment(int) override { return ++keyWrites; }
    void ReloadProfile() override {}
    IKeySetPage* KeySetPage() override { return nullptr; }
    // Counts the request and returns 0; tests take macroWrites before and after an action to see
    // whether the device was told to load its macros again.
    int WriteMacros(const std::vector<int>&, std::function<void(int)>) override {
        return ++macroWrites, 0;
    }
    IMacroPage* MacroPage() override { return &page_; }
    void SaveProfile() override { ++profileSaves; }

    CMacroControlUI& Page() { return page_; }
    int macroWrites = 0, keyWrites = 0, profileSaves = 0;

private:
    CMacroControlUI page_;
};

// Each test gets its own temporary macro folder and a virtual clock starting at 10000 that drives
// the message loop; device and page are remade by Build.
struct MacroPageFixture : ::testing::Test {
    test::TempDir dir;
    ManualClock clock{10000};
    ManualMessageLoop loop{clock};
    SimBackend sim;
    FakeCapture capture;
    Boxes boxes;
    FakeControl panel{"panel", "Panel"};
    std::unique_ptr<FakeMacroDevice> device;
    CMacroControlUI* page = nullptr;
    FakeControl* root = nullptr;

    void SetUp() override { Build(&capture); }

    // Build may run again in a test with another capture: it makes a fresh device and page but
    // binds them to the same fake controls and the same folder, so the macro list saved by the
    // earlier build is read back.
    void Build(InputCapture* withCapture) {
        DeviceContext context;
        context.backend = &sim;
        context.clock = &clock;
        context.loop = &loop;
        context.msgBox = &boxes;
        context.capture = withCapture;
        device = std::make_unique<FakeMacroDevice>(context);
        page = &device->Page();
        // The fake controls are added to the panel only on the first build; later builds rebind
        // the new page to them.
        if (!root) root = test::AddFakeMacroPage(panel);
        page->Bind(root);
        page->SetMacroFolder(dir.Path());
        page->LoadMacroList();
        // On a rebuild the list already holds macro_1 from the first build, so no second macro is
        // made and macro 0 is still the one selected.
        if (page->Store().Entries().empty()) page->NewMacro();
        ASSERT_EQ(page->GetSelectedMacro(), 0);
    }
    FakeControl* C(const std::string& name) { return root->Child(name); }

    // The record is a stack local whose address is passed as the hook message's integer parameter,
    // so it is valid only during the TakeHookEvent call.
    void Key(const char* hook, uintptr_t message, uint8_t scan, bool extended = false) {
        KeyHookRecord record;
        record.scanCode = scan;
        record.flags = extended ? kKeyHookExtended : 0;
        page->TakeHookEvent(hook, message, reinterpret_cast<intptr_t>(&record));
    }
    void Mouse(const char* hook, uintptr_t message, uint16_t side = 0) {
        MouseHookRecord record;
        // The side button number goes in the high 16 bits of mouseData: side 2 gives 0x00020000.
        record.mouseData = static_cast<uint32_t>(side) << 16;
        page->TakeHookEvent(hook, message, reinterpret_cast<intptr_t>(&record));
    }
    // Delays are read as strings because the page keeps them as text, as the store writes them.
    std::vector<std::string> Delays() {
        std::vector<std::string> d;
        for (const Json::Value& e : page->Events()) d.push_back(e["Delay"].asString());
        return d;
    }
    // Reads macro 0 back from its file rather than from the page, so a test can tell whether a
    // change reached disk.
    Json::Value SavedEvents() { return page->Store().ReadEvents(0); }
};

// Hook names for appending to the end; other tests use the PREVIOUS and SINGLE names for inserting
// and replacing.
constexpr const char* kKeyAppend = "WM_HOOK_KEY_KBMACRO_MSG";
constexpr const char* kMouseAppend = "WM_HOOK_KEY_MSMACRO_MSG";
constexpr uint8_t kScanA = 0x1E, kScanB = 0x30;

TEST_F(MacroPageFixture, MeasuredRecordingGivesEachRowThePauseAfterIt) {
    page->StartRecording();
    // Starting a recording installs the capture once, in mode 4, for both keyboard and mouse.
    ASSERT_EQ(capture.installs, (std::vector<FakeCapture::Call>{{4, true, true}}));
    // The presses land at 10030 and 10150; the first row gets the 120 until the next press and the
    // last row 0, and the 30 before the first press appears nowhere.
    clock.Advance(30);
    Key(kKeyAppend, kKeyMessageDown, kScanA);
    clock.Advance(120);
    Key(kKeyAppend, kKeyMessageDown, kScanB);
    EXPECT_EQ(Delays(), (std::vector<std::string>{"120", "0"}));
    EXPECT_EQ(page->Events()[1]["Button"].asInt(), 0x05);
    EXPECT_EQ(page->Events()[1]["Type"].asInt(), 10);

    // The count is taken before stopping so that only the write caused by StopRecording is
    // measured.
    const int writes = device->macroWrites;
    page->StopRecording();
    EXPECT_EQ(capture.uninstalls, 1);
    EXPECT_EQ(SavedEvents().size(), 2u) << "stopping saves";
    EXPECT_EQ(device->macroWrites, writes + 1) << "and the device loads its macros again";
}

TEST_F(MacroPageFixture, HoldingAKeyGivesOnePressAndOneRelease) {
    page->StartRecording();
    for (int i = 0; i < 5; ++i) {
        Key(kKeyAppend, kKeyMessageDown, kScanA);
        clock.Advance(33);
    }
    Key(kKeyAppend, kKeyMessageUp, kScanA);
    // The five downs 33 apart are a held key: only the first becomes a row, the repeats are
    // dropped, and the release adds the second.
    ASSERT_EQ(page->Events().size(), 2u);
    EXPECT_EQ(page->Events()[0]["Action"].asString(), "down");
    EXPECT_EQ(page->Events()[1]["Action"].asString(), "up");
    // Right Ctrl is the extended twin of left Ctrl: a modifier row with its own bit.
    Key(kKeyAppend, kKeyMessageDown, 0x1D, true);
    EXPECT_EQ(page->Events()[2]["Type"].asInt(), 9);
    EXPECT_EQ(page->Events()[2]["Button"].asInt(), 0x10);
    // A key outside the table records nothing.
    Key(kKeyAppend, kKeyMessageDown, 0x7F);
    // The unknown key leaves the row count at the three rows already recorded.
    EXPECT_EQ(page->Events().size(), 3u);
}

TEST_F(MacroPageFixture, FixedDelayGivesEveryRowTheTypedPause) {
    // With the fixed-delay box ticked every row takes the typed 20 instead of the measured 500,
    // including the last row, which measured mode would leave at 0.
    C("macro_check_time")->SetSelected(true);
    C("macro_fixed_time_edit")->SetText("20");
    page->StartRecording();
    for (uint8_t scan : {kScanA, kScanB, kScanA}) {
        Key(kKeyAppend, kKeyMessageDown, scan);
        clock.Advance(500);
    }
    EXPECT_EQ(Delays(), (std::vector<std::string>{"20", "20", "20"}));

    C("macro_fixed_time_edit")->SetText("70000");
    // Values above 65535 are clamped and written back into the edit: 70000 shows as 65535.
    page->ReadFixedDelay();
    EXPECT_EQ(C("macro_fixed_time_edit")->GetText(), "65535");
}

TEST_F(MacroPageFixture, MouseButtonsMapToTheirEvents) {
    page->StartRecording();
    Mouse(kMouseAppend, kMouseSideDown, 2);
    Mouse(kMouseAppend, kMouseSideUp, 1);
    Mouse(kMouseAppend, kMouseSideUp, 1);  // the same message again: nothing
    Mouse(kMouseAppend, kMouseSideDown, 3);  // no such side button: nothing
    Mouse(kMouseAppend, kMouseRightDown);
    // Side 2 down, side 1 up and right down become rows; the repeated side 1 up and the unmapped
    // side 3 add none.
    ASSERT_EQ(page->Events().size(), 3u);
    const std::tuple<std::string, int, int> expected[] = {
        {"down", 1, 16}, {"up", 1, 8}, {"down", 1, 2}};
    for (size_t i = 0; i < 3; ++i) {
        const Json::Value& e = page->Events()[i];
        EXPECT_EQ(std::make_tuple(e["Action"].asString(), e["Type"].asInt(), e["Button"].asInt()),
                  expected[i]) << i;
    }
}

TEST_F(MacroPageFixture, TheClickOnTheStopButtonIsNotRecorded) {
    page->StartRecording();
    Mouse(kMouseAppend, kMouseLeftDown);
    Mouse(kMouseAppend, kMouseLeftUp);
    Key(kKeyAppend, kKeyMessageDown, kScanA);
    Mouse(kMouseAppend, kMouseLeftDown);  // the stop click
    Mouse(kMouseAppend, kMouseLeftUp);
    page->StopRecording();
    // Of the rows left down, left up, key, left down, left up, stopping drops the final down and
    // up pair, leaving three rows with the key last.
    ASSERT_EQ(page->Events().size(), 3u) << "the user's own click stays";
    EXPECT_EQ(page->Events()[2]["Type"].asInt(), 10);
    EXPECT_EQ(SavedEvents().size(), 3u);
}

TEST_F(MacroPageFixture, PlacementsInsertBeforeAfterOrReplaceTheSelectedRow) {
    page->StartRecording();
    Key(kKeyAppend, kKeyMessageDown, kScanA);
    Key(kKeyAppend, kKeyMessageUp, kScanA);
    page->StopRecording();

    // After recording, row 0 is A down and row 1 is A up; selecting row 1 and choosing "before"
    // installs the capture in mode 8.
    page->SelectEvent(1);
    page->SetDelayMode(false, 2);  // before, no delay
    EXPECT_EQ(capture.installs.back().mode, 8);
    Key("WM_HOOK_KEY_KBMACROPREVIOUS_MSG", kKeyMessageDown, kScanB);
    // B is inserted before row 1, giving A down, B, A up, and the selection follows A up to row 2.
    EXPECT_EQ(page->SelectedEvent(), 2) << "the selected row moved down and stays selected";
    EXPECT_EQ(page->Events()[1]["Button"].asInt(), 0x05);
    page->StopRecording();

    page->SelectEvent(0);
    // Editing the selected row installs mode 32; the single-event hook then overwrites that row's
    // type and button in place.
    page->EditSelectedAction();
    EXPECT_EQ(capture.installs.back().mode, 32);
    Mouse("WM_HOOK_KEY_MSMACROSINGLE_MSG", kMouseLeftDown);
    ASSERT_EQ(page->Events().size(), 3u) << "replacing adds nothing";
    EXPECT_EQ(page->Events()[0]["Type"].asInt(), 1);
    EXPECT_EQ(page->Events()[0]["Button"].asInt(), 1);
    EXPECT_EQ(page->Events()[0]["Action"].asString(), "down") << "its action is kept";
}

TEST_F(MacroPageFixture, RecordingLookAndCaptureNotes) {
    EXPECT_TRUE(C("macro_btn_starredio")->IsVisible());
    EXPECT_FALSE(C("macro_btn_stopredio")->IsVisible());
    EXPECT_FALSE(C("macro_record_state")->IsVisible());
    EXPECT_FALSE(C("macro_capture_note")->IsVisible());
    page->StartRecording();
    EXPECT_FALSE(C("macro_btn_starredio")->IsVisible());
    EXPECT_TRUE(C("macro_btn_stopredio")->IsVisible());
    EXPECT_TRUE(C("macro_record_state")->IsVisible());
    // While recording, the name tab and the action list are disabled; stopping enables them again.
    EXPECT_FALSE(C("macro_name_tab")->IsEnabled());
    EXPECT_FALSE(C("macro_action_list")->IsEnabled());
    page->StopRecording();
    EXPECT_TRUE(C("macro_name_tab")->IsEnabled());

    capture.reach = InputCapture::Reach::Window;
    // A rebuild with a Window-scoped capture shows the capture note with its window-only text key.
    Build(&capture);
    EXPECT_TRUE(C("macro_capture_note")->IsVisible());
    EXPECT_EQ(C("macro_capture_note")->GetTextKey(), "macro_capture_window_only");

    // Without a capture the note changes text, the start button is disabled and StartRecording
    // does not begin a recording.
    Build(nullptr);
    EXPECT_EQ(C("macro_capture_note")->GetTextKey(), "macro_capture_unavailable");
    EXPECT_FALSE(C("macro_btn_starredio")->IsEnabled());
    page->StartRecording();
    EXPECT_FALSE(page->IsRecording());
}

TEST_F(MacroPageFixture, InsertedMovementsAndButtons) {
    C("mouse_x_left_edit")->SetText("300");
    // The typed 300 is stored as its low byte: 300 is 0x12C, so the row's button is 0x2C, that is
    // 44, with a default delay of 50.
    page->InsertMouseMove(MouseMoveDirection::Left);
    ASSERT_EQ(page->Events().size(), 1u);
    EXPECT_EQ(page->Events()[0]["Button"].asInt(), 44) << "low 8 bits of 300";
    EXPECT_EQ(page->Events()[0]["Type"].asInt(), 4);
    EXPECT_EQ(page->Events()[0]["Action"].asString(), "down");
    EXPECT_EQ(page->Events()[0]["Delay"].asString(), "50");

    // A click inserts two rows, a down and an up, after the selected row, and the selection ends
    // on the up row at index 2.
    page->InsertMouseButton(3, MouseButtonAction::Click);
    ASSERT_EQ(page->Events().size(), 3u);
    EXPECT_EQ(page->Events()[1]["Button"].asInt(), 16);
    EXPECT_EQ(page->Events()[2]["Action"].asString(), "up");
    EXPECT_EQ(page->SelectedEvent(), 2);

    // With no row selected the insertion goes to the top.
    page->SelectEvent(-1);
    page->InsertMouseButton(0, MouseButtonAction::Down);
    EXPECT_EQ(page->Events()[0]["Button"].asInt(), 1) << "no selection: at the top";
    EXPECT_EQ(SavedEvents().size(), 4u) << "every insertion is saved";
}

TEST_F(MacroPageFixture, MovingAndDeletingRows) {
    // Each insertion goes after the selected row and becomes selected, so the three moves come out
    // in order 1, 2, 3.
    for (int i = 0; i < 3; ++i) {
        C("mouse_y_up_edit")->SetText(std::to_string(i + 1));
        page->InsertMouseMove(MouseMoveDirection::Up);
    }
    auto order = [&] {
        std::vector<int> b;
        for (const Json::Value& e : page->Events()) b.push_back(e["Button"].asInt());
        return b;
    };
    // Moves carry the selection with the row: after Top the moved row is at 0, so Up does nothing,
    // Bottom takes it back to 2 and Up leaves 1, 3, 2 with row 1 selected, which DeleteAction then
    // removes.
    page->SelectEvent(2);
    page->MoveAction(MacroMove::Top);
    EXPECT_EQ(order(), (std::vector<int>{3, 1, 2}));
    page->MoveAction(MacroMove::Up);  // already at the top
    page->MoveAction(MacroMove::Bottom);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
    page->MoveAction(MacroMove::Up);
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 2}));
    page->DeleteAction();
    EXPECT_EQ(order(), (std::vector<int>{1, 2}));
    // Deleting all rows also saves, leaving an empty event list on disk.
    page->DeleteAllActions();
    EXPECT_TRUE(page->Events().empty());
    EXPECT_EQ(SavedEvents().size(), 0u);
}

TEST_F(MacroPageFixture, EditedDelaysAreClampedAndSaved) {
    page->InsertMouseButton(0, MouseButtonAction::Down);
    // Committed delays are clamped to 65535 and an empty edit becomes 0, both saved as text.
    C("macro_delay")->SetText("99999");
    page->CommitDelay();
    EXPECT_EQ(SavedEvents()[0]["Delay"].asString(), "65535");
    C("macro_delay")->SetText("");
    page->CommitDelay();
    EXPECT_EQ(SavedEvents()[0]["Delay"].asString(), "0");
}

TEST_F(MacroPageFixture, SavingMoreThanTheLimitTrimsAndKeepsTheFile) {
    page->InsertMouseButton(0, MouseButtonAction::Down);
    // The 4001-row file is written directly, bypassing the store's limit, and MacroChosen loads it
    // into the page.
    Json::Value doc;
    Json::Value e = SavedEvents()[0];
    for (int i = 0; i < 4001; ++i) doc["Events"].append(e);
    ASSERT_TRUE(WriteJsonFile(page->Store().FileOf(0), doc));
    page->MacroChosen();
    ASSERT_EQ(page->Events().size(), 4001u);
    const std::string before = FormatJson(ReadJsonFile(page->Store().FileOf(0)));
    boxes.shown.clear();
    // Saving trims the page to 4000 rows and shows message_text_17, while the file keeps all 4001
    // rows unchanged.
    page->SaveMacro();
    EXPECT_EQ(page->Events().size(), 4000u);
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"message_text_17"}));
    EXPECT_EQ(FormatJson(ReadJsonFile(page->Store().FileOf(0))), before);
}

TEST_F(MacroPageFixture, RenameRefusals) {
    // The fixture's macro_1 plus this one gives macro_2, which stays selected for every case
    // below.
    page->NewMacro();  // macro_2, selected
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {" lead", "message_text_25"}, {"", "message_text_5_1"}, {"a&b", "message_text_5_3"},
        {"MACRO_1", "message_text_5"}, {"Macro_2", "message_text_5"},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        C("macro_edit_macroname")->SetText(c.typed);
        page->RenameMacro();
        EXPECT_EQ(boxes.shown, (std::vector<std::string>{c.message})) << c.typed;
        EXPECT_EQ(C("macro_edit_macroname")->GetText(), "macro_2") << c.typed;
    }
    C("macro_edit_macroname")->SetText("walk");
    page->RenameMacro();
    EXPECT_EQ(page->GetMacroNames(), (std::vector<std::string>{"macro_1", "walk"}));
    EXPECT_EQ(C("macro_name_list")->GetItemAt(1)->GetText(), "walk");
}

TEST_F(MacroPageFixture, DeletingAMacroRenumbersTheProfilesBindings) {
    // With the fixture's macro there are three macros, and the first three keys of the factory
    // keyboard profile are then bound to macros 0, 1 and 2.
    page->NewMacro();
    page->NewMacro();
    device->ProfileData().LoadProfile(std::filesystem::path(OMNI_SOURCE_DATA_DIR) / "DefaultData" /
                                      "keyboard.Json");
    std::vector<KeyAssignment> keys = device->ProfileData().GetKeyList();
    ASSERT_GE(keys.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        keys[static_cast<size_t>(i)].Current.Type = KeyType::kMacroPlay;
        keys[static_cast<size_t>(i)].Current.Value1 = static_cast<uint8_t>(i);
    }
    device->ProfileData().SetKeyAssignments(keys);

    C("macro_name_list")->SelectItem(1);
    // The first confirmation is answered 0, so nothing is deleted and all three entries remain.
    boxes.answer = 0;
    boxes.shown.clear();
    page->DeleteMacro();
    EXPECT_EQ(page->Store().Entries().size(), 3u) << "refused";

    boxes.answer = 1;
    boxes.shown.clear();
    page->DeleteMacro();
    // Confirming shows message_text_4 then message_text_2 and removes macro_2; the binding to it
    // returns to its default, the binding to macro 2 becomes 1, and the changed bindings are
    // written to the device.
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"message_text_4", "message_text_2"}));
    EXPECT_EQ(page->GetMacroNames(), (std::vector<std::string>{"macro_1", "macro_3"}));
    const std::vector<KeyAssignment> after = device->ProfileData().GetKeyList();
    EXPECT_EQ(after[0].Current.Value1, 0);
    EXPECT_EQ(after[1].Current, after[1].Default);
    EXPECT_EQ(after[2].Current.Value1, 1);
    EXPECT_GT(device->keyWrites, 0) << "the changed bindings went to the device";
}

}  // namespace
}  // namespace omni
