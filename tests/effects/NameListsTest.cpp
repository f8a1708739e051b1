/*
 * Checks that LoadNameLists fills a NameLists from three files for one product index: a macro
 * list, a default light file and a custom light file. The fixture writes all three into a
 * temporary folder and points a NameListSources at them. Each test loads a product and compares
 * the resulting fields. The tests pin down three behaviours: broken files keep the earlier lists
 * but empty the macro names, a product the files do not list leaves everything unchanged, and mode
 * indices and codes map both ways.
 */
#include "devices/effects/NameLists.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using test::WriteFileBytes;

// The outer arrays of both members are indexed by product. Product 0 holds a repeated code 29, a
// "visible" given as 1, and an empty object, which must still yield an entry with name "", visible
// false and value 0.
constexpr const char* kDefaultLight = R"({
   "DefaultLightName" : [
      [
         { "LightName" : "Wave", "visible" : true, "value" : 0 },
         { "LightName" : "Sweep", "visible" : false, "value" : 1 },
         { "LightName" : "Music", "visible" : true, "value" : 29 },
         { "LightName" : "Music too", "visible" : 1, "value" : 29 },
         {}
      ],
      [ { "LightName" : "Breath", "visible" : true, "value" : 3 } ]
   ],
   "AreaLightName" : [
      [ { "LightName" : "Keys" }, { "LightName" : "Logo" } ],
      [ { "LightName" : "Wheel" } ]
   ]
})";
// Product 1's custom list is an empty array, so loading product 1 must empty customLightNames
// rather than keep product 0's names.
constexpr const char* kCustomLight = R"({ "LightInfo" : [ [ { "LightName" : "Mine" } ], [] ] })";
constexpr const char* kMacros =
    R"({ "MacroInfo" : [ { "MacroName" : "m1" }, { "MacroName" : "m2" } ] })";

class NameListsTest : public ::testing::Test {
protected:
    NameListsTest() {
        // The two light files are looked up in the same temporary folder, under the names WriteAll
        // gives them.
        sources = {dir / "macro.config", dir.Path(), dir.Path()};
        WriteAll(kMacros, kDefaultLight, kCustomLight);
    }
    // Rewrites all three files, so a test can replace their contents for one pass and restore them
    // for the next.
    void WriteAll(const char* macros, const char* defaults, const char* custom) {
        WriteFileBytes(sources.macroFile, macros);
        WriteFileBytes(dir / "default_light.json", defaults);
        WriteFileBytes(dir / "tilvo_light.config", custom);
    }

    test::TempDir dir;
    NameListSources sources;
    NameLists lists;
};

TEST_F(NameListsTest, LoadsTheProductsLists) {
    LoadNameLists(lists, 0, sources);
    EXPECT_EQ(lists.lightModeNames,
              (std::vector<std::string>{"Wave", "Sweep", "Music", "Music too", ""}));
    // A "visible" of 1 counts as true, and a missing "visible" counts as false.
    EXPECT_EQ(lists.lightModeVisible, (std::vector<bool>{true, false, true, true, false}));
    EXPECT_EQ(lists.lightModeValues, (std::vector<int>{0, 1, 29, 29, 0}));
    EXPECT_EQ(lists.areaNames, (std::vector<std::string>{"Keys", "Logo"}));
    EXPECT_EQ(lists.customLightNames, (std::vector<std::string>{"Mine"}));
    EXPECT_EQ(lists.macroNames, (std::vector<std::string>{"m1", "m2"}));

    // Loading a second product into the same object replaces each list rather than appending to
    // it.
    LoadNameLists(lists, 1, sources);
    EXPECT_EQ(lists.lightModeNames, (std::vector<std::string>{"Breath"}));
    EXPECT_EQ(lists.areaNames, (std::vector<std::string>{"Wheel"}));
    EXPECT_TRUE(lists.customLightNames.empty());  // present, and empty
}

// ModeCode maps a list index to its value and ModeIndex maps a value back to an index. Inputs that
// match nothing come back unchanged.
TEST_F(NameListsTest, ModeIndexAndCodeMapBothWays) {
    LoadNameLists(lists, 0, sources);
    EXPECT_EQ(lists.ModeCode(2), 29);
    EXPECT_EQ(lists.ModeIndex(29), 2);  // the first index with that code
    EXPECT_EQ(lists.ModeIndex(1), 1);
    EXPECT_EQ(lists.ModeIndex(77), 77);  // no such code: unchanged
    EXPECT_EQ(lists.ModeCode(9), 9);     // no such index: unchanged
    EXPECT_EQ(lists.ModeCode(-1), -1);
}

TEST_F(NameListsTest, BrokenFilesLeaveTheListsButEmptyTheMacros) {
    struct Case {
        const char* name;
        const char* content;  // of all three files; null removes them
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"malformed", R"({ "DefaultLightName" : [ [ { "LightName" : )"},
        {"not an object", "[1, 2]"},
        {"wrong member types", R"({ "DefaultLightName" : 5, "LightInfo" : "x", "MacroInfo" : 3 })"},
    };
    for (const Case& c : cases) {
        WriteAll(kMacros, kDefaultLight, kCustomLight);
        // Resetting and loading from the good files first makes expected hold product 0's lists
        // for each case.
        lists = {};
        LoadNameLists(lists, 0, sources);
        NameLists expected = lists;
        // With broken files every list is expected to stay as it was, except the macro names,
        // which must become empty.
        expected.macroNames.clear();
        if (c.content) {
            WriteAll(c.content, c.content, c.content);
        } else {
            std::filesystem::remove_all(dir.Path());
        }
        LoadNameLists(lists, 0, sources);
        EXPECT_EQ(lists, expected) << c.name;
        std::filesystem::create_directories(dir.Path());
    }
}

TEST_F(NameListsTest, AFileWithoutTheProductsEntryLeavesItsLists) {
    LoadNameLists(lists, 0, sources);
    NameLists expected = lists;
    LoadNameLists(lists, 3, sources);  // the files list products 0 and 1 only
    EXPECT_EQ(lists, expected);
    LoadNameLists(lists, -1, sources);
    EXPECT_EQ(lists, expected);
}

}  // namespace
}  // namespace omni
