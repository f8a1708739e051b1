/*
 * Tests the profile-list control against a fake control tree and a temporary folder. Each test
 * writes a ProfileList.ini and one ".Json" file per profile, builds a CDeviceProfileUI over the
 * fake panel, then checks both the combo's items and the files left on disk. The fixture's clock
 * raises its millisecond on each call unless frozen, so generated identifiers are predictable. Its
 * message host records each message key instead of showing it. Snapshot captures every file under
 * the temporary folder before and after a call, which is how the tests prove that a refused
 * operation wrote nothing.
 */
#include "profiles/CDeviceProfileUI.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/MsgBox.h"
#include "profiles/JsonFile.h"
#include "tests/support/FakeControl.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

namespace fs = std::filesystem;
using test::FakeControl;

// The eight page tabs in panel order. ShowPage is checked against positions in this array, so the
// order matters: ShowPage(3) must select kTabs[2].
const char* const kTabs[] = {"deng_Op_tab",   "key_Op_tab",       "macro_Op_tab",
                             "system_Op_tab", "cursor_Op_tab",    "6533_voice_Op_tab",
                             "magic_Op_tab",  "Virtual7.1_Op_tab"};

// Message host for the tests: it asserts that every message comes with an empty title, 96 dpi,
// text that is a lookup key and button code 0, then keeps the key so a test can compare the whole
// sequence of messages shown.
class RecordedMessages : public MsgBoxHost {
public:
    int MsgBox(const std::string& title, const std::string& text, int dpi, bool textIsKey,
               int buttons) override {
        EXPECT_EQ(title, "");
        EXPECT_EQ(dpi, 96);
        EXPECT_TRUE(textIsKey);
        EXPECT_EQ(buttons, 0);
        keys.push_back(text);
        // Every message reports 1 back to the control, whatever the key.
        return 1;
    }
    std::vector<std::string> keys;
};

// The profile control's subtree: the page tabs (the headset's hidden, as the
// skin has them), the fold-out menu, the rename edit and the combo.
std::unique_ptr<FakeControl> MakePanel() {
    auto root = std::make_unique<FakeControl>("DeviceProfileItem", "DeviceProfile");
    for (const char* tab : kTabs)
        root->AddChild(tab, "Option");
    // These three start hidden, so kind 7 showing them in TabsAreHiddenByDeviceKind proves the
    // control turns them on rather than keeping the skin's state.
    for (const char* tab : {"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}) {
        root->Child(tab)->SetVisible(false);
    }
    root->AddChild("profile_menu_layout", "HorizontalLayout");
    root->AddChild("device_profile_name_edit", "Edit");
    root->AddChild("device_profile_combo", "Combo");
    return root;
}

class ProfileListTest : public ::testing::Test {
protected:
    // Each test starts with the model folder and a factory profile on disk but no list file, so a
    // plain Ui().InitProfileList() takes the first-start path.
    ProfileListTest() {
        fs::create_directories(model);
        fs::create_directories(factory.parent_path());
        WriteJsonFile(factory, FactoryProfile());
    }

    // The reference profile. New, reset and first-start profiles are compared against it with only
    // profilename and profileUUID replaced.
    static Json::Value FactoryProfile() {
        return ParseJson(R"({"profilename": "profile", "profileUUID": "",
            "Device": [{"LightInfo": {"SelectItem": 3}, "KeyList": [{"Assignment": 1}],
                        "CustomEQNameInfo": [{"Name": "factory"}]}]})");
    }

    // Replaces any earlier control, so each Start call in one test gets a fresh CDeviceProfileUI
    // bound to the current panel. Kind and paths are set before any InitProfileList call.
    CDeviceProfileUI& Ui(int kind = 1) {
        ui = std::make_unique<CDeviceProfileUI>(panel.get(), &messages, [this] { return Now(); });
        ui->SetDeviceKind(kind);
        ui->SetProfilePaths(model, factory);
        return *ui;
    }
    // Fixed date and time. The millisecond is pre-incremented, so the first identifier ends in 001
    // ("2024_05_01_13_02_09_001"); with frozen set, every call returns 45 instead.
    LocalTime Now() { return {2024, 5, 1, 13, 2, 9, frozen ? 45 : ++millisecond}; }

    // A stored list of the given names with identifiers id0, id1, ... and one
    // profile file each, then the control started on it.
    CDeviceProfileUI& Start(const std::vector<std::string>& names, int select = 0, int kind = 1) {
        Json::Value list;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string id = "id" + std::to_string(i);
            list["profilelist"][static_cast<int>(i)]["profilename"] = names[i];
            list["profilelist"][static_cast<int>(i)]["profileUUID"] = id;
            Json::Value profile;
            profile["profilename"] = names[i];
            profile["profileUUID"] = id;
            // SelectItem equals the entry's index, so the files of different profiles differ in
            // content and a copy can be matched to its source.
            profile["Device"][0]["LightInfo"]["SelectItem"] = static_cast<int>(i);
            WriteJsonFile(model / (id + ".Json"), profile);
        }
        // The selection is stored unchecked; AStoredListIsShownWithItsSelection writes 7 for a
        // two-entry list on purpose.
        list["profileselect"] = select;
        WriteJsonFile(model / "ProfileList.ini", list);
        CDeviceProfileUI& started = Ui(kind);
        started.InitProfileList();
        return started;
    }

    FakeControl* Combo() { return panel->Child("device_profile_combo"); }
    // Reads the combo, while ListNames reads the list file; tests compare the two to show that the
    // UI and the disk agree.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < Combo()->GetCount(); ++i)
            names.push_back(Combo()->GetItemAt(i)->GetText());
        return names;
    }
    Json::Value List() { return ReadJsonFile(model / "ProfileList.ini"); }
    std::vector<std::string> ListNames() {
        const Json::Value list = List();
        std::vector<std::string> names;
        for (const Json::Value& e : list["profilelist"])
            names.push_back(e["profilename"].asString());
        return names;
    }
    // Rereads the list file on each call, so it sees identifiers that the control assigned after
    // the test began.
    std::string ListId(int index) { return List()["profilelist"][index]["profileUUID"].asString(); }
    Json::Value Profile(const std::string& id) { return ReadJsonFile(model / (id + ".Json")); }

    // Every file under the test folder with its bytes.
    std::map<fs::path, std::string> Snapshot() {
        std::map<fs::path, std::string> files;
        // Only regular files are recorded, so a directory created under the folder leaves the
        // snapshot unchanged; contents are compared byte for byte.
        for (const auto& e : fs::recursive_directory_iterator(dir.Path())) {
            if (e.is_regular_file()) files[e.path()] = test::ReadFileBytes(e.path());
        }
        return files;
    }

    // dir is declared first, so it exists before model and factory are built from it. The
    // constructor body runs after all of these members are initialised.
    test::TempDir dir;
    fs::path model = dir / "Omnivar512/keyboard";
    fs::path factory = dir / "DefaultData/keyboard.Json";
    std::unique_ptr<FakeControl> panel = MakePanel();
    RecordedMessages messages;
    std::unique_ptr<CDeviceProfileUI> ui;
    int millisecond = 0;
    bool frozen = false;
};

// With no list file, the control makes a one-entry list named after the factory profile's
// profilename. It takes the identifier from the clock and saves a copy of the factory profile
// under that identifier.
TEST_F(ProfileListTest, FirstStartMakesProfileFromTheFactoryProfile) {
    CDeviceProfileUI& profiles = Ui();
    profiles.InitProfileList();

    const std::string id = "2024_05_01_13_02_09_001";
    // The written entry also carries profileislink 0 and profilelinkmame "", spelled exactly as
    // the control writes them.
    EXPECT_EQ(List(), ParseJson(R"({"profileselect": 0, "profilelist": [
        {"profilename": "profile", "profileUUID": "2024_05_01_13_02_09_001",
         "profileislink": 0, "profilelinkmame": ""}]})"));
    Json::Value expected = FactoryProfile();
    expected["profileUUID"] = id;
    EXPECT_EQ(Profile(id), expected);

    ASSERT_EQ(Combo()->GetCount(), 1);
    auto* item = dynamic_cast<FakeControl*>(Combo()->GetItemAt(0));
    EXPECT_EQ(item->GetText(), "profile");
    EXPECT_EQ(item->GetUserData(), "profile");
    // Combo items are 30 high and show their text as given rather than as a lookup key.
    EXPECT_EQ(item->listItemHeight_, 30);
    EXPECT_FALSE(item->textIsKey_);
    EXPECT_EQ(profiles.GetSelectedProfile(), 0);
    EXPECT_EQ(profiles.GetCurrentProfileId(), id);
    EXPECT_EQ(panel->Child("device_profile_name_edit")->GetText(), "profile");
}

TEST_F(ProfileListTest, AStoredListIsShownWithItsSelection) {
    CDeviceProfileUI& profiles = Start({"Work", "Game", "Movie"}, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Work", "Game", "Movie"}));
    EXPECT_EQ(profiles.GetSelectedProfile(), 1);
    EXPECT_EQ(profiles.GetCurrentProfileId(), "id1");

    // SelectProfile writes the new index to the list file at once and puts the chosen name into
    // the rename edit.
    profiles.SelectProfile(2, false);
    EXPECT_EQ(List()["profileselect"].asInt(), 2);
    EXPECT_EQ(profiles.GetCurrentProfileId(), "id2");
    EXPECT_EQ(panel->Child("device_profile_name_edit")->GetText(), "Movie");

    // A stored selection of 7 in a two-entry list falls back to entry 0.
    Start({"Work", "Game"}, 7);
    EXPECT_EQ(ui->GetSelectedProfile(), 0) << "a stored selection beyond the list";
    EXPECT_EQ(ui->GetCurrentProfileId(), "id0");
}

TEST_F(ProfileListTest, TabsAreHiddenByDeviceKind) {
    struct Case {
        int kind;
        std::vector<std::string> visible;
    };
    const std::vector<std::string> mouse = {"deng_Op_tab", "key_Op_tab", "macro_Op_tab",
                                            "system_Op_tab", "cursor_Op_tab"};
    // Expected visible tabs per kind. Kinds 2, 6 and the unlisted 42 all get the same five tabs,
    // kind 3 only the first tab, and kind 7 the first tab plus the three tabs the skin hides.
    const Case cases[] = {
        {1, {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab"}},
        {2, mouse},
        {6, mouse},
        {3, {"deng_Op_tab"}},
        {4, {"deng_Op_tab", "system_Op_tab"}},
        {7, {"deng_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}},
        {42, mouse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A fresh panel for each case, since the previous kind's hidden tabs would otherwise carry
        // over.
        panel = MakePanel();
        Ui(c.kind).InitProfileList();
        std::vector<std::string> visible;
        for (const char* tab : kTabs) {
            if (panel->Child(tab)->IsVisible()) visible.push_back(tab);
        }
        EXPECT_EQ(visible, c.visible);
    }
}

TEST_F(ProfileListTest, NewProfileTakesTheFirstFreeNumber) {
    CDeviceProfileUI& profiles = Start({"profile1", "PROFILE2"});
    // Names are matched without regard to case: PROFILE2 counts as taken, so the first free number
    // is 3, not 2.
    ASSERT_TRUE(profiles.NewProfile());
    EXPECT_EQ(Names(), (std::vector<std::string>{"profile1", "PROFILE2", "profile3"}));
    EXPECT_EQ(ListNames(), Names());
    EXPECT_EQ(List()["profileselect"].asInt(), 2) << "recorded as selected";
    EXPECT_EQ(profiles.GetSelectedProfile(), 0) << "the combo keeps its selection";
    // The new identifier comes from the clock, so it is read back from the list file.
    const std::string id = ListId(2);
    Json::Value expected = FactoryProfile();
    expected["profilename"] = "profile3";
    expected["profileUUID"] = id;
    EXPECT_EQ(Profile(id), expected);
}

TEST_F(ProfileListTest, CopiesAccumulateTheirSuffix) {
    CDeviceProfileUI& profiles = Start({"A", "A copy"});
    // Copying "A" (entry 0) would give "A copy", which exists, so another " copy" is appended,
    // giving "A copy copy".
    ASSERT_TRUE(profiles.CopyProfile());
    EXPECT_EQ(Names().back(), "A copy copy");
    // Unlike NewProfile, a copy leaves the stored selection at the source entry.
    EXPECT_EQ(List()["profileselect"].asInt(), 0);
    const Json::Value copy = Profile(ListId(2));
    EXPECT_EQ(copy["profilename"], "A copy copy");
    EXPECT_EQ(copy["profileUUID"], ListId(2));
    EXPECT_EQ(copy["Device"], Profile("id0")["Device"]) << "the settings of the original";

    // Entry 1 ("A copy") now has no file. "A copy copy" is taken, so its copy is named "A copy
    // copy copy".
    fs::remove(model / "id1.Json");
    profiles.SelectProfile(1, false);
    ASSERT_TRUE(profiles.CopyProfile());
    EXPECT_EQ(Profile(ListId(3)), ParseJson(("{\"profilename\": \"A copy copy copy\", "
                                             "\"profileUUID\": \"" +
                                             ListId(3) + "\"}")
                                                .c_str()))
        << "a copy of a missing file holds only its identity";
}

TEST_F(ProfileListTest, ImportsAreNamedAfterTheirFile) {
    CDeviceProfileUI& profiles = Start({"pro", "pro(1)"});
    Json::Value exported = Profile("id1");
    exported["Device"][0]["Extra"] = "kept";
    WriteJsonFile(dir / "pro.json", exported);

    // The file stem "pro" is taken and so is "pro(1)", so the suffix is added to the last
    // candidate: "pro(1)(2)".
    ASSERT_TRUE(profiles.ImportProfile(dir / "pro.json"));
    EXPECT_EQ(Names().back(), "pro(1)(2)");
    EXPECT_EQ(ListNames(), Names());
    const std::string id = ListId(2);
    // The imported file carried profileUUID "id1"; the import gets a fresh identifier instead.
    EXPECT_NE(id, "id1");
    // All other content, including the extra field, is kept as imported.
    Json::Value expected = exported;
    expected["profilename"] = "pro(1)(2)";
    expected["profileUUID"] = id;
    EXPECT_EQ(Profile(id), expected);
    EXPECT_TRUE(messages.keys.empty());
}

TEST_F(ProfileListTest, DeletingMovesTheSelectionToThePredecessor) {
    struct Case {
        int selected;
        int expectedSelect;
        std::vector<std::string> remaining;
    };
    // Deleting entry 0 keeps the selection at 0; deleting entry 1 or 2 moves it one back, to 0 or
    // 1.
    const Case cases[] = {{0, 0, {"b", "c"}}, {1, 0, {"a", "c"}}, {2, 1, {"a", "b"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        CDeviceProfileUI& profiles = Start({"a", "b", "c"}, c.selected);
        ASSERT_TRUE(profiles.DeleteProfile());
        EXPECT_EQ(Names(), c.remaining);
        EXPECT_EQ(ListNames(), c.remaining);
        EXPECT_EQ(List()["profileselect"].asInt(), c.expectedSelect);
        // The deleted profile's own file is removed.
        EXPECT_FALSE(fs::exists(model / ("id" + std::to_string(c.selected) + ".Json")));
    }

    // The last remaining profile is never deleted, and nothing on disk changes.
    CDeviceProfileUI& last = Start({"only"});
    const auto before = Snapshot();
    EXPECT_FALSE(last.DeleteProfile());
    EXPECT_EQ(Names(), std::vector<std::string>{"only"});
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ProfileListTest, FiftyProfilesIsTheLimitForNewCopyAndImport) {
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i)
        names.push_back("p" + std::to_string(i));
    CDeviceProfileUI& profiles = Start(names);
    // Written before the snapshot, so the import source belongs to the baseline.
    WriteJsonFile(dir / "extra.json", Profile("id0"));
    const auto before = Snapshot();

    EXPECT_FALSE(profiles.NewProfile());
    EXPECT_FALSE(profiles.CopyProfile());
    EXPECT_FALSE(profiles.ImportProfile(dir / "extra.json"));
    // Each of the three refusals shows message_text_32 once.
    EXPECT_EQ(messages.keys, std::vector<std::string>(3, "message_text_32"));
    EXPECT_EQ(Combo()->GetCount(), 50);
    EXPECT_EQ(Snapshot(), before) << "no file changed";
}

TEST_F(ProfileListTest, RenamingRefusesBlankTakenAndAmpersandNames) {
    struct Case {
        std::string name;
        int result;
    };
    // Result codes: 2 for a blank name (spaces, a tab with the bytes after it, empty), 0 for a
    // name that another profile already uses in any case ("beta" against "Beta") or that contains
    // &, and 1 for success. Changing the case of a profile's own name succeeds.
    const Case cases[] = {
        {"  ", 2},    {"\t\xE3\x80\x80", 2}, {"", 2}, {"beta", 0},
        {"a&b", 0},   {"ALPHA", 1},  // its own name in another case
        {"Gamma", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDeviceProfileUI& profiles = Start({"Alpha", "Beta"});
        const auto before = Snapshot();
        EXPECT_EQ(profiles.RenameProfile(c.name), c.result);
        // On refusal neither the combo nor any file changes.
        if (c.result != 1) {
            EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta"}));
            EXPECT_EQ(Snapshot(), before);
            continue;
        }
        EXPECT_EQ(Names(), (std::vector<std::string>{c.name, "Beta"}));
        // The item's user data follows the new name, not just its text.
        EXPECT_EQ(Combo()->GetItemAt(0)->GetUserData(), c.name);
        EXPECT_EQ(panel->Child("device_profile_name_edit")->GetText(), c.name);
        EXPECT_EQ(ListNames(), Names());
        EXPECT_EQ(Profile("id0")["profilename"], c.name);
        EXPECT_EQ(Profile("id0")["profileUUID"], "id0") << "the identifier never changes";
    }
}

TEST_F(ProfileListTest, TheRenameTextRefusesAnAmpersand) {
    CDeviceProfileUI& profiles = Start({"Alpha"});
    // Text holding & is cleared and message_text_5_3 is shown; non-ASCII text is kept as given.
    profiles.SetRenameText("R&D");
    EXPECT_EQ(profiles.GetRenameText(), "");
    EXPECT_EQ(messages.keys, std::vector<std::string>{"message_text_5_3"});
    profiles.SetRenameText("研发");
    EXPECT_EQ(profiles.GetRenameText(), "研发");
}

TEST_F(ProfileListTest, ResetRestoresTheFactoryProfileAndTheHeadsetKeepsItsEqualisers) {
    const Json::Value customNames = ParseJson(R"([{"Name": "Mine"}])");
    const Json::Value customValues = ParseJson(R"([[{"value": 3}]])");
    // Both kinds get the same edits; only the handling of the custom equaliser data differs.
    for (int kind : {1, 7}) {
        SCOPED_TRACE(kind);
        CDeviceProfileUI& profiles = Start({"a", "b"}, 1, kind);
        Json::Value current = Profile("id1");
        current["Device"][0]["CustomEQNameInfo"] = customNames;
        current["Device"][0]["CustomEQHzValueInfo"] = customValues;
        // This changed assignment must return to the factory's 1 for both kinds.
        current["Device"][0]["KeyList"][0]["Assignment"] = 99;
        WriteJsonFile(model / "id1.Json", current);

        ASSERT_TRUE(profiles.ResetProfile());
        Json::Value expected = FactoryProfile();
        expected["profilename"] = "b";
        expected["profileUUID"] = "id1";
        // Kind 7 keeps the custom EQ names and values from the current file. Kind 1 gets the
        // factory's CustomEQNameInfo back and loses CustomEQHzValueInfo, which the factory profile
        // does not have.
        if (kind == 7) {
            expected["Device"][0]["CustomEQNameInfo"] = customNames;
            expected["Device"][0]["CustomEQHzValueInfo"] = customValues;
        }
        EXPECT_EQ(Profile("id1"), expected);
    }

    // ui here is the control from the last loop pass, kind 7.
    fs::remove(factory);
    const auto before = Snapshot();
    EXPECT_FALSE(ui->ResetProfile()) << "without a factory profile the user's stays";
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ProfileListTest, ProfilesMadeWithinOneMillisecondGetTheirOwnFiles) {
    // With the clock frozen, every call returns the same time, yet each profile must get its own
    // identifier. The first identifier is the plain timestamp ending in 045.
    frozen = true;
    CDeviceProfileUI& profiles = Ui();
    profiles.InitProfileList();
    profiles.NewProfile();
    profiles.NewProfile();
    ASSERT_EQ(List()["profilelist"].size(), 3u);
    EXPECT_EQ(ListId(0), "2024_05_01_13_02_09_045");
    EXPECT_NE(ListId(0), ListId(1));
    EXPECT_NE(ListId(1), ListId(2));
    EXPECT_NE(ListId(0), ListId(2));
    // Each file holds the name of its own entry, so no profile overwrote another.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Profile(ListId(i))["profilename"], ListNames()[i]);
}

TEST_F(ProfileListTest, ExportWritesTheSelectedProfile) {
    CDeviceProfileUI& profiles = Start({"a", "b"}, 1);
    // The export is the selected entry's file, id1, read back as JSON.
    ASSERT_TRUE(profiles.ExportProfile(dir / "out.json"));
    EXPECT_EQ(ReadJsonFile(dir / "out.json"), Profile("id1"));

    fs::remove(model / "id1.Json");
    // A missing profile file makes export fail without creating the output file.
    EXPECT_FALSE(profiles.ExportProfile(dir / "gone.json"));
    EXPECT_FALSE(fs::exists(dir / "gone.json")) << "no empty document for a missing profile";
}

TEST_F(ProfileListTest, CountAndPathsRereadTheListFile) {
    CDeviceProfileUI& profiles = Start({"a", "b"});
    Json::Value list = List();
    list["profilelist"][2]["profilename"] = "c";
    list["profilelist"][2]["profileUUID"] = "id2";
    WriteJsonFile(model / "ProfileList.ini", list);
    // The count and the paths come from the list file on each call, so the hand-added third entry
    // is seen without InitProfileList.
    EXPECT_EQ(profiles.GetProfileCount(), 3);
    // The path is model/<profileUUID>.Json; an index past the end or below zero gives an empty
    // path.
    EXPECT_EQ(profiles.GetProfilePathAt(2), model / "id2.Json");
    EXPECT_EQ(profiles.GetProfilePathAt(3), fs::path());
    EXPECT_EQ(profiles.GetProfilePathAt(-1), fs::path());
}

TEST_F(ProfileListTest, PagesAndTheProfileMenu) {
    CDeviceProfileUI& profiles = Start({"a"});
    // Pages are numbered from 1, so page 3 selects the third tab. Page 9 is outside the eight tabs
    // and leaves none selected.
    profiles.ShowPage(3);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(panel->Child(kTabs[t])->IsSelected(), t == 2) << t;
    profiles.ShowPage(9);
    for (const char* tab : kTabs)
        EXPECT_FALSE(panel->Child(tab)->IsSelected());

    profiles.ShowProfileMenu(false);
    EXPECT_FALSE(profiles.IsProfileMenuVisible());
    // Toggles from the state just set, so the menu must end visible.
    profiles.ShowProfileMenu(!profiles.IsProfileMenuVisible());
    EXPECT_TRUE(profiles.IsProfileMenuVisible());

    panel = MakePanel();
    panel->RemoveAt(7);  // without all eight tabs nothing is selected
    Ui().ShowPage(1);
    EXPECT_FALSE(panel->Child("deng_Op_tab")->IsSelected());
}

// Files offered for import come from other people.
TEST_F(ProfileListTest, ImportRefusesFilesThatAreNoProfile) {
    struct Case {
        std::string file;
        // An empty content means the case is a folder of that name, not a file.
        std::string content;  // empty: a folder of that name
        std::string message;
    };
    const std::string valid = R"({"profilename": "x", "profileUUID": "y", "Device": [{}]})";
    // Each case fails a different way: text that is not JSON, an array, missing keys, Device not
    // an array, nesting 100000 deep, a 9 MiB padding string (9 << 20 bytes), or a folder. Only the
    // last two show a message. The & name gets the same key as SetRenameText, and a stem of
    // characters the rename test treats as blank gets message_text_25.
    const Case cases[] = {
        {"text.json", "not json at all", ""},
        {"array.json", "[1, 2, 3]", ""},
        {"nokeys.json", R"({"Device": [{}]})", ""},
        {"noname.json", R"({"profileUUID": "y"})", ""},
        {"device.json", R"({"profilename": "x", "profileUUID": "y", "Device": {"a": 1}})", ""},
        {"deep.json", std::string(100000, '[') + std::string(100000, ']'), ""},
        {"huge.json",
         R"({"profilename": "x", "profileUUID": "y", "pad": ")" + std::string(9 << 20, 'a') + "\"}",
         ""},
        {"folder.json", "", ""},
        {"R&D.json", valid, "message_text_5_3"},
        {" \xE3\x80\x80.json", valid, "message_text_25"},
    };
    CDeviceProfileUI& profiles = Start({"a"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        messages.keys.clear();
        // The input folder is rebuilt each pass, so only the current candidate file is in it.
        fs::remove_all(dir / "in");
        fs::create_directories(dir / "in");
        if (c.content.empty()) {
            fs::create_directories(dir / "in" / c.file);
        } else {
            test::WriteFileBytes(dir / "in" / c.file, c.content);
        }
        // Taken after the input is written, so only the control's own writes would change it.
        const auto before = Snapshot();
        EXPECT_FALSE(profiles.ImportProfile(dir / "in" / c.file));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Names(), std::vector<std::string>{"a"});
        EXPECT_EQ(messages.keys, c.message.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.message});
    }
    // A path that does not exist is refused as well.
    EXPECT_FALSE(profiles.ImportProfile(dir / "missing.json"));
}

// No value inside an imported or stored file leads outside the model folder.
TEST_F(ProfileListTest, IdentifiersFromFilesNeverBecomePathsOutsideTheModelFolder) {
    CDeviceProfileUI& profiles = Start({"a"});
    WriteJsonFile(dir / "in.json",
                  ParseJson(R"({"profilename": "x", "profileUUID": "../../outside"})"));
    // The import succeeds, but the identifier from the file is not used, so the profile lands
    // inside the model folder.
    ASSERT_TRUE(profiles.ImportProfile(dir / "in.json"));
    EXPECT_NE(ListId(1), "../../outside");
    EXPECT_TRUE(fs::exists(model / (ListId(1) + ".Json")));

    // A list file edited by hand: its identifiers name files elsewhere.
    const std::string victim = test::ReadFileBytes(dir / "in.json");
    test::WriteFileBytes(dir / "victim.Json", victim);
    // A hand-written list with a relative escaping identifier, an absolute path, a bare number, an
    // entry without an identifier and one valid entry.
    test::WriteFileBytes(model / "ProfileList.ini", R"({"profileselect": 0, "profilelist": [
        {"profilename": "up", "profileUUID": "../../victim"},
        {"profilename": "abs", "profileUUID": ")" + (dir / "victim").string() +
                                                        R"("},
        5,
        {"profilename": "none"},
        {"profilename": "ok", "profileUUID": "id0"}]})");
    profiles.InitProfileList();
    // The bare number is dropped; the entry without an identifier stays in its place.
    EXPECT_EQ(Names(), (std::vector<std::string>{"up", "abs", "none", "ok"}));
    ASSERT_EQ(profiles.GetProfileCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // Every path lies in the model folder, and its file name matches the identifier now stored
        // in the list, so the control replaced the escaping identifiers and saved them.
        EXPECT_EQ(profiles.GetProfilePathAt(i).parent_path(), model) << i;
        EXPECT_EQ(profiles.GetProfilePathAt(i).filename(), ListId(i) + ".Json") << "stored";
    }
    // The one valid identifier is kept unchanged.
    EXPECT_EQ(ListId(3), "id0");
    EXPECT_EQ(profiles.GetCurrentProfileId(), ListId(0));

    // Each pass resets, renames and deletes the first remaining entry, so the operations reach
    // each entry whose identifier was replaced. Afterwards the outside file is unchanged and the
    // temporary folder holds no new top-level entries.
    for (int i = 0; i < 3; ++i) {
        profiles.SelectProfile(0, false);
        EXPECT_TRUE(profiles.ResetProfile());
        EXPECT_TRUE(profiles.RenameProfile("renamed" + std::to_string(i)));
        EXPECT_TRUE(profiles.DeleteProfile());
    }
    EXPECT_EQ(test::ReadFileBytes(dir / "victim.Json"), victim);
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "Omnivar512" || name == "DefaultData" || name == "in.json" ||
                    name == "victim.Json")
            << name;
    }
}

// Writes killed half-way leave their temporaries beside the profiles; the next
// start clears those of this store's own files, and nothing else.
TEST_F(ProfileListTest, AStartClearsStaleTemporariesOfItsOwnFilesOnly) {
    Start({"Work", "Game"});
    // Temporaries of a listed profile, of the list file, and of a timestamp-named profile file
    // that is no longer listed; each is ".tmp" followed by six, one or two digits.
    const auto stale = {"id0.Json.tmp483920", "ProfileList.ini.tmp7",
                        "2023_01_02_03_04_05_006.Json.tmp12"};  // of a profile since deleted
    // Kept: a base that is not a profile or list file, a plain file, and suffixes with no digits,
    // seven digits, or a letter.
    const auto foreign = {"macro.config.tmp483920",             // another store's
                          "notes.txt", "id0.Json.tmp", "id0.Json.tmp1234567", "id0.Json.tmpx1"};
    for (const char* name : stale)
        test::WriteFileBytes(model / name, "{ \"half\" : ");
    for (const char* name : foreign)
        test::WriteFileBytes(model / name, "not ours");
    // A directory with a stale-looking name must survive.
    fs::create_directory(model / "id1.Json.tmp55");
    const std::map<fs::path, std::string> before = Snapshot();

    Start({"Work", "Game"});

    for (const char* name : stale)
        EXPECT_FALSE(fs::exists(model / name)) << name;
    for (const char* name : foreign)
        EXPECT_EQ(test::ReadFileBytes(model / name), "not ours") << name;
    EXPECT_TRUE(fs::is_directory(model / "id1.Json.tmp55")) << "only files are removed";
    EXPECT_EQ(Names(), (std::vector<std::string>{"Work", "Game"}));
    EXPECT_EQ(Profile("id0")["profilename"], "Work");
    // Exactly the three stale files are gone.
    EXPECT_EQ(before.size() - Snapshot().size(), std::size(stale));
}

}  // namespace
}  // namespace omni
