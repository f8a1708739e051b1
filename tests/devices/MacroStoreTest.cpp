// The macro list and macro files of a model: names, limits, saving, import
// of untrusted files, export, and the renumbering of bindings after a delete.

#include <gtest/gtest.h>

#include <fstream>

#include "devices/MacroImage.h"
#include "devices/MacroStore.h"
#include "devices/KeyCodeTables.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/JsonFile.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder; the store's clock returns the same time with a millisecond that
// rises on every call, so each new macro gets its own identifier.
struct MacroStoreFixture : ::testing::Test {
    test::TempDir dir;
    int ms = 0;
    fs::path folder = dir / "keyboard";
    // dir, ms and folder are declared before store, so they are initialised before the store's
    // constructor receives them.
    MacroStore store{folder, "macro.config", [this] {
                         return LocalTime{2024, 5, 1, 13, 2, 9, ms++};
                     }};

    // The folder is created in SetUp, after the store has already been constructed.
    void SetUp() override { fs::create_directories(folder); }

    static void WriteText(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Expects Add to succeed and returns the name the store picked.
    std::string Add() {
        std::string name;
        EXPECT_EQ(store.Add(name), MacroStore::Result::Ok);
        return name;
    }
    // Rows alternate down and up and carry their index as a numeric delay, so a save can be seen
    // turning delays into text.
    static Json::Value Events(int count) {
        Json::Value events(Json::arrayValue);
        for (int i = 0; i < count; ++i) {
            Json::Value e;
            e["Action"] = i % 2 ? "up" : "down";
            e["Type"] = 10;
            e["Button"] = 4;
            e["Delay"] = i;
            events.append(e);
        }
        return events;
    }
};

// Bytes are the delay low byte first, then the type with 0x80 set for down, then the button: 300
// is 0x012C, giving 2C 01, and type 10 down gives 0x8A; the delay "ms" reads as 0 and 70000 is
// clamped to FFFF.
TEST(MacroEventEncoding, PacksDelayTypeWithPressBitAndButton) {
    struct Case {
        const char* json;
        std::array<uint8_t, 4> bytes;
    } cases[] = {
        {R"({"Action":"down","Type":10,"Button":4,"Delay":"300"})", {0x2C, 0x01, 0x8A, 0x04}},
        {R"({"Action":"up","Type":1,"Button":16,"Delay":0})", {0x00, 0x00, 0x01, 0x10}},
        {R"({"Action":"down","Type":4,"Button":44,"Delay":"ms"})", {0x00, 0x00, 0x84, 0x2C}},
        {R"({"Action":"up","Type":9,"Button":2,"Delay":"70000"})", {0xFF, 0xFF, 0x09, 0x02}},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeMacroEvent(ParseJson(c.json)), c.bytes) << c.json;
}

TEST_F(MacroStoreFixture, NewMacrosTakeTheFirstFreeNameWithoutCaseAndStopAtFifty) {
    ASSERT_EQ(Add(), "macro_1");
    ASSERT_EQ(Add(), "macro_2");
    // After the rename the lowest free number is 2 again; macro_3 is also taken, since names
    // compare without case.
    ASSERT_EQ(store.Rename(1, "MACRO_3"), MacroStore::Result::Ok);
    EXPECT_EQ(Add(), "macro_2") << "macro_3 is taken in other case";

    // A second store on the same folder reads the list back in the order the macros were added.
    MacroStore reread(folder);
    reread.Load();
    ASSERT_EQ(reread.Names(), (std::vector<std::string>{"macro_1", "MACRO_3", "macro_2"}));
    // Every macro has its own identifier, and so its own file.
    EXPECT_NE(reread.Entries()[0].guid, reread.Entries()[2].guid);
    // The first identifier comes from the clock's first call, with millisecond 0.
    EXPECT_EQ(reread.Entries()[0].guid, "2024_05_01_13_02_09_000");

    while (store.Entries().size() < MacroStore::kMaxMacros) Add();
    std::string name = "x";
    // A full list refuses both kinds of add and clears the name given.
    EXPECT_EQ(store.Add(name), MacroStore::Result::TooManyMacros);
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(store.AddNamed("walk", name), MacroStore::Result::TooManyMacros);
}

TEST_F(MacroStoreFixture, MissingOrBrokenListReadsAsNoMacros) {
    store.Load();
    EXPECT_TRUE(store.Entries().empty());
    WriteText(folder / "macro.config", "{ not json");
    store.Load();
    EXPECT_TRUE(store.Entries().empty());
    // The first Add after a missing or broken list writes a new list holding just that one macro.
    EXPECT_EQ(Add(), "macro_1") << "the next macro makes the file again";
    EXPECT_EQ(JsonRead::Array(ReadJsonFile(folder / "macro.config"), "MacroInfo").size(), 1u);
}

TEST_F(MacroStoreFixture, SavingWritesDelaysAsTextAndRefusesTooManyEvents) {
    Add();
    ASSERT_EQ(store.SaveEvents(0, Events(3)), MacroStore::Result::Ok);
    const Json::Value saved = ReadJsonFile(store.FileOf(0));
    // The saved file carries version 64, the macro's name and identifier, and each delay as a
    // string, so the integer 2 becomes "2".
    EXPECT_EQ(saved["Version"].asInt(), 64);
    EXPECT_EQ(saved["MacroName"].asString(), "macro_1");
    EXPECT_EQ(saved["Guid"].asString(), store.Entries()[0].guid);
    ASSERT_EQ(saved["Events"].size(), 3u);
    EXPECT_EQ(saved["Events"][2]["Delay"], Json::Value("2"));
    EXPECT_EQ(store.ReadEvents(0).size(), 3u);

    // Anything over 4000 rows is refused and the earlier file stays as it was.
    EXPECT_EQ(store.SaveEvents(0, Events(4001)), MacroStore::Result::TooManyEvents);
    EXPECT_EQ(store.ReadEvents(0).size(), 3u) << "the file stays as it was";
}

TEST_F(MacroStoreFixture, ImportNamesAfterTheFileAndNumbersClashes) {
    Add();
    fs::create_directories(dir / "in");
    Json::Value doc;
    doc["Events"] = Events(2);
    doc["Guid"] = "../../escape";
    WriteText(dir / "in" / "walk.mac", FormatJson(doc));

    std::string name;
    // An import is named after the file's stem; when that name is taken, later imports get the
    // names "2" and "3", so the entries are macro_1, walk, 2 and 3.
    ASSERT_EQ(store.Import(dir / "in" / "walk.mac", name), MacroStore::Result::Ok);
    EXPECT_EQ(name, "walk");
    ASSERT_EQ(store.Import(dir / "in" / "walk.mac", name), MacroStore::Result::Ok);
    EXPECT_EQ(name, "2");
    ASSERT_EQ(store.Import(dir / "in" / "walk.mac", name), MacroStore::Result::Ok);
    EXPECT_EQ(name, "3");
    EXPECT_EQ(store.ReadEvents(3).size(), 2u);
    // The copy lives under the new identifier, never under the file's own.
    EXPECT_EQ(store.FileOf(3).parent_path(), folder);
    // The file's own Guid is ignored, so nothing is written outside the macro folder.
    EXPECT_FALSE(fs::exists(dir / "escape.mac"));

    ASSERT_EQ(store.Export(3, dir / "out.mac"), MacroStore::Result::Ok);
    EXPECT_EQ(ReadJsonFile(dir / "out.mac")["Events"].size(), 2u);
    // A macro that was never saved still exports a file with an Events array.
    ASSERT_EQ(store.Export(0, dir / "never_saved.mac"), MacroStore::Result::Ok);
    EXPECT_TRUE(ReadJsonFile(dir / "never_saved.mac")["Events"].isArray());
}

TEST_F(MacroStoreFixture, ImportRefusesFilesNotShapedLikeMacros) {
    struct Case {
        const char* what;
        std::string text;
        MacroStore::Result result;
    } cases[] = {
        {"not JSON", "hello", MacroStore::Result::NotAMacroFile},
        {"no events", R"({"Guid":"a"})", MacroStore::Result::NotAMacroFile},
        {"events not an array", R"({"Events":{}})", MacroStore::Result::NotAMacroFile},
        {"type out of range", R"({"Events":[{"Action":"down","Type":300,"Button":1,"Delay":"1"}]})",
         MacroStore::Result::NotAMacroFile},
        {"button not a number", R"({"Events":[{"Action":"down","Type":1,"Button":"x","Delay":"1"}]})",
         MacroStore::Result::NotAMacroFile},
        {"unknown action", R"({"Events":[{"Action":"hold","Type":1,"Button":1,"Delay":"1"}]})",
         MacroStore::Result::NotAMacroFile},
        {"too large", std::string(MacroStore::kMaxImportBytes + 10, ' '), MacroStore::Result::NotAMacroFile},
    };
    // Each rejected file leaves the list empty; a missing path and a folder are both reported as
    // Unreadable rather than NotAMacroFile.
    for (const Case& c : cases) {
        WriteText(dir / "bad.mac", c.text);
        std::string name;
        EXPECT_EQ(store.Import(dir / "bad.mac", name), c.result) << c.what;
        EXPECT_TRUE(store.Entries().empty()) << c.what;
    }
    std::string name;
    EXPECT_EQ(store.Import(dir / "missing.mac", name), MacroStore::Result::Unreadable);
    EXPECT_EQ(store.Import(dir.Path(), name), MacroStore::Result::Unreadable) << "a folder";
}

TEST_F(MacroStoreFixture, ListIdentifiersThatLeaveTheFolderAreNeverUsedAsFiles) {
    WriteText(dir / "victim.mac", "keep");
    WriteText(folder / "macro.config",
              R"({"MacroInfo":[{"MacroName":"a","Guid":"../victim"},{"MacroName":"b","Guid":""}]})");
    // Both entries load, but an identifier that leaves the folder or is empty gives no file path
    // and refuses saves.
    store.Load();
    ASSERT_EQ(store.Entries().size(), 2u);
    EXPECT_TRUE(store.FileOf(0).empty());
    EXPECT_EQ(store.SaveEvents(0, Events(1)), MacroStore::Result::UnsafeIdentifier);
    EXPECT_EQ(store.SaveEvents(1, Events(1)), MacroStore::Result::UnsafeIdentifier);
    // Removing such an entry succeeds without touching the file its identifier points at.
    EXPECT_EQ(store.Remove(0), MacroStore::Result::Ok);
    std::ifstream in(dir / "victim.mac");
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "keep");
}

TEST_F(MacroStoreFixture, RemoveDeletesTheFileAndToleratesAMissingOne) {
    Add();
    Add();
    ASSERT_EQ(store.SaveEvents(0, Events(1)), MacroStore::Result::Ok);
    const fs::path file = store.FileOf(0);
    ASSERT_EQ(store.Remove(0), MacroStore::Result::Ok);
    EXPECT_FALSE(fs::exists(file));
    // The second macro was never saved, so removing it with no file is still Ok; only a third
    // Remove on the empty list fails.
    EXPECT_EQ(store.Remove(0), MacroStore::Result::Ok) << "never saved: no file";
    EXPECT_EQ(store.Remove(0), MacroStore::Result::NoSuchMacro);
    // The removals were written to the list file, so reloading finds no macros.
    store.Load();
    EXPECT_TRUE(store.Entries().empty());
}

TEST(MacroBindings, DeletingMacroOneOfThreeRenumbersTheOthers) {
    // Every key has the same default, and the second value is the macro index for macro types.
    auto key = [](uint8_t type, uint8_t macro) {
        KeyAssignment k;
        k.Current = {7, type, macro, 0};
        k.Default = {7, KeyType::kKeyboard, 0, 0x04};
        return k;
    };
    std::vector<KeyAssignment> keys = {key(KeyType::kMacroPlay, 0), key(KeyType::kMacroPlay, 1),
                                       key(KeyType::kMacroRepeat, 2),
                                       key(KeyType::kKeyboard, 1)};
    // Deleting macro 1 turns its binding back to the default, moves macro 2 to 1 for the repeat
    // type as well, and leaves the keyboard binding holding 1 alone; it returns true because
    // something changed.
    ASSERT_TRUE(MacroStore::RenumberBindings(keys, 1));
    EXPECT_EQ(keys[0].Current, (KeyCode{7, KeyType::kMacroPlay, 0, 0})) << "0 stays";
    EXPECT_EQ(keys[1].Current, keys[1].Default) << "the deleted one goes back to its default";
    EXPECT_EQ(keys[2].Current, (KeyCode{7, KeyType::kMacroRepeat, 1, 0})) << "2 becomes 1";
    EXPECT_EQ(keys[3].Current, (KeyCode{7, KeyType::kKeyboard, 1, 0})) << "not a macro binding";
    std::vector<KeyAssignment> none = {key(KeyType::kMacroPlay, 0)};
    // Deleting macro 3 changes no binding, so the result is false.
    EXPECT_FALSE(MacroStore::RenumberBindings(none, 3));
}

TEST(MacroBindings, EveryStoredProfileFollowsADelete) {
    test::TempDir dir;
    const fs::path factory = fs::path(OMNI_SOURCE_DATA_DIR) / "DefaultData" / "keyboard.Json";
    CKeyboardProfiledata data;
    data.LoadProfile(factory);
    std::vector<KeyAssignment> keys = data.GetKeyList();
    ASSERT_GE(keys.size(), 3u);
    const std::vector<KeyAssignment> defaults = keys;
    // Profile a binds macros 0, 1 and 2; profile b binds none.
    for (uint8_t i = 0; i < 3; ++i) keys[i].Current = {keys[i].Current.Key, KeyType::kMacroPlay, i, 0};
    const fs::path a = dir / "a.Json", b = dir / "b.Json";
    fs::copy_file(factory, a);
    fs::copy_file(factory, b);
    // Only profile a gets the macro bindings, saved through the scratch profile; b stays a plain
    // factory copy.
    data.LoadScratchProfile(a);
    data.SetScratchKeyAssignments(keys);
    ASSERT_TRUE(data.SaveScratchNode(a));
    const std::string untouched = FormatJson(ReadJsonFile(b));

    // The result counts rewritten profiles: 1, since only a held macro bindings.
    EXPECT_EQ(MacroStore::RenumberProfiles(data, {a, b}, 1), 1);
    data.LoadScratchProfile(a);
    const std::vector<KeyAssignment> after = data.GetScratchKeyList();
    EXPECT_EQ(after[0].Current.Value1, 0);
    EXPECT_EQ(after[1].Current, defaults[1].Default);
    EXPECT_EQ(after[2].Current.Value1, 1);
    EXPECT_EQ(FormatJson(ReadJsonFile(b)), untouched) << "a profile without bindings is not rewritten";
}

}  // namespace
}  // namespace omni
