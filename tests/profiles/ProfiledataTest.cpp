/*
 * Tests the keyboard, mouse and headset profile objects and the basic profile against files on
 * disk. A profile loads device node 0 of its file into memory, and it completes or creates the
 * file from a factory profile when needed. Getters read records out of that node, setters write
 * them back into it, and SaveProfile puts only the node back into the file. The fixture writes
 * one-node documents into a temporary folder. The tests cover defaults for bad shapes, narrowing
 * of numbers, merging of lists, index bounds, light effect files and documents of any shape.
 */
#include <gtest/gtest.h>

#include "profiles/CHs6533Profiledata.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"
#include "profiles/JsonFile.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

namespace fs = std::filesystem;

// Fails the test at once if a literal does not parse.
Json::Value Parse(const char* text) {
    const Json::Value value = ParseJson(text);
    EXPECT_FALSE(value.isNull()) << text;
    return value;
}

// A profile file holding one device node, and a factory profile beside it.
class ProfileFiles : public ::testing::Test {
protected:
    // Writes a document into the test folder and fails the test if the write fails.
    fs::path Write(const std::string& name, const Json::Value& document) {
        const fs::path path = dir / name;
        EXPECT_TRUE(WriteJsonFile(path, document));
        return path;
    }
    // Wraps a node as device 0 of a profile with a fixed name and identifier. Every call rewrites
    // the same profile.Json, so a later Load replaces the earlier file.
    fs::path WriteNode(const char* nodeJson) {
        Json::Value document;
        document["profilename"] = "Work";
        document["profileUUID"] = "2024_05_01_13_02_09_045";
        document["Device"][0] = Parse(nodeJson);
        return Write("profile.Json", document);
    }
    // Points the profile at the factory path and at the newly written file, then loads it through
    // the path the profile now holds.
    template <typename Profile>
    void Load(Profile& profile, const char* nodeJson) {
        profile.SetDefaultProfilePath(factory);
        profile.SetProfilePath(WriteNode(nodeJson));
        profile.LoadProfile(profile.GetProfilePath());
    }

    test::TempDir dir;
    // Only tests that write factory.Json have a factory profile; in all other tests this path
    // names a missing file.
    fs::path factory = dir / "factory.Json";
};

TEST_F(ProfileFiles, AProfileWithoutItsDeviceNodeIsCompletedFromTheFactoryProfile) {
    Write("factory.Json", Parse(R"({"profilename": "profile", "profileUUID": "",
                                    "Device": [{"LightInfo": {"SelectItem": 7}}]})"));
    // The profile has an identity and an unknown key but no Device array.
    Json::Value stored = Parse(R"({"profilename": "Work", "profileUUID": "u1", "Extra": [1]})");
    const fs::path path = Write("u1.Json", stored);

    CBasicProfiledata profile;
    profile.SetDefaultProfilePath(factory);
    // LoadProfile returns the node it loaded, which here comes from the factory profile.
    const Json::Value node = profile.LoadProfile(path);

    EXPECT_EQ(node["LightInfo"]["SelectItem"].asInt(), 7);
    stored["Device"][0] = node;
    EXPECT_EQ(ReadJsonFile(path), stored) << "completed on disk, identity and other keys kept";
    EXPECT_EQ(profile.GetLightInfo().SelectItem, 7);
}

TEST_F(ProfileFiles, AMissingProfileFileIsCreatedAndAMissingFactoryLeavesDefaults) {
    CBasicProfiledata profile;
    profile.SetDefaultProfilePath(factory);  // does not exist
    const fs::path path = dir / "new.Json";
    // With neither file present, the node is null and the new file holds a Device array with one
    // null entry.
    EXPECT_TRUE(profile.LoadProfile(path).isNull());
    EXPECT_EQ(ReadJsonFile(path), Parse(R"({"Device": [null]})"));
    EXPECT_EQ(profile.GetLightInfo(), LightInfo{});
    EXPECT_TRUE(profile.GetKeyList().empty());
}

TEST_F(ProfileFiles, SavingReplacesOnlyTheDeviceNode) {
    CBasicProfiledata profile;
    // Future is an unknown record, and Mystery is an unknown key inside LightInfo.
    Load(profile, R"({"Future": {"a": [1, 2]}, "LightInfo": {"SelectItem": 1, "Mystery": 9}})");
    Json::Value onDisk = ReadJsonFile(profile.GetProfilePath());
    // A top-level key added to the file after loading must survive a save.
    onDisk["Other"] = "kept";
    WriteJsonFile(profile.GetProfilePath(), onDisk);

    LightInfo light = profile.GetLightInfo();
    light.Light = 3;
    // Reserved1 and Present are held in memory but are not among the stored keys.
    light.Reserved1 = 9;
    light.Present = 1;
    profile.SetLightInfo(light);
    EXPECT_EQ(ReadJsonFile(profile.GetProfilePath()), onDisk) << "setters touch memory only";
    ASSERT_TRUE(profile.SaveProfile());

    const Json::Value saved = ReadJsonFile(profile.GetProfilePath());
    EXPECT_EQ(saved["profilename"], "Work");
    EXPECT_EQ(saved["profileUUID"], "2024_05_01_13_02_09_045");
    EXPECT_EQ(saved["Other"], "kept");
    const Json::Value& node = saved["Device"][0];
    EXPECT_EQ(node["Future"], Parse(R"({"a": [1, 2]})"));
    // LightInfo is rewritten from the record's table, so Mystery is dropped, while Future, a whole
    // record the profile does not know, stays.
    EXPECT_EQ(node["LightInfo"],
              Parse(R"({"SelectItem": 1, "Light": 3, "Speed": 0, "Fx": 0, "MultiColor": 0,
                        "Red": 0, "Green": 0, "Blue": 0, "ZZCCLedMode": 0, "CustomGroup": 0,
                        "OldLedmode": 0})"))
        << "exactly the eleven stored keys";
}

// Every record reads as its defaults when its key is missing, null, or of
// another type.
TEST_F(ProfileFiles, EveryRecordHasItsDefaults) {
    // The shapes are an empty node, a node with every record key null, a node with every record of
    // the wrong type, and a node that is not an object.
    const char* nodes[] = {
        "{}",
        R"({"LightInfo": null, "AudioLightInfo": null, "LightList": null, "KeyList": null,
            "SystemStages": null, "CustomLightMode": null, "DPIStages": null,
            "ReportStages": null, "CorrectInfo": null, "SystemSetStages": null,
            "EQHzValueInfo": null, "CustomEQNameInfo": null, "CustomEQHzValueInfo": null})",
        R"({"LightInfo": "x", "AudioLightInfo": 4, "LightList": {"a": 1}, "KeyList": "k",
            "SystemStages": [1, 2], "CustomLightMode": 1, "DPIStages": [], "ReportStages": 3,
            "CorrectInfo": {}, "SystemSetStages": true, "EQHzValueInfo": "e",
            "CustomEQNameInfo": 5, "CustomEQHzValueInfo": {}})",
        "[1, 2, 3]",
    };
    for (const char* node : nodes) {
        SCOPED_TRACE(node);
        CKeyboardProfiledata keyboard;
        Load(keyboard, node);
        EXPECT_EQ(keyboard.GetLightInfo(), LightInfo{});
        EXPECT_EQ(keyboard.GetAudioLightRecord(), AudioLightInfo{});
        EXPECT_TRUE(keyboard.GetLightList().empty());
        EXPECT_TRUE(keyboard.GetKeyList().empty());
        EXPECT_EQ(keyboard.GetKeyboardSystemStages(), KeyboardSystemStages{});
        EXPECT_EQ(keyboard.GetCustomLightGroup(), 0);
        // Custom colours come back as the requested number of default entries, even where nothing
        // is stored.
        EXPECT_EQ(keyboard.GetCustomLightColors(0, 3), std::vector<CustomLightColor>(3));

        CMouseProfiledata mouse;
        Load(mouse, node);
        EXPECT_TRUE(mouse.GetDpiStages().empty());
        EXPECT_EQ(mouse.GetActiveDpiStage(), 0);
        EXPECT_EQ(mouse.GetMouseSystemStages(), MouseSystemStages{});
        EXPECT_TRUE(mouse.GetCorrectInfo().empty());

        CHs6533Profiledata headset;
        Load(headset, node);
        EXPECT_EQ(headset.GetHeadsetSettings(), HeadsetSettings{});
        // Equaliser getters give ten zero bands when their record is missing.
        EXPECT_EQ(headset.GetEqValues(1), std::vector<int32_t>(10, 0));
        EXPECT_TRUE(headset.GetCustomEqNames().empty());
        EXPECT_EQ(headset.GetCustomEqValues(0), std::vector<int32_t>(10, 0));
    }
}

TEST_F(ProfileFiles, NumbersKeepTheirLowBitsAndFlagsReadAsOne) {
    CKeyboardProfiledata keyboard;
    // Light 300 keeps its low byte 44, Red -1 wraps to 255, Speed 2.9 truncates to 2, and Repeat
    // 70000 wraps to 4464 in 16 bits.
    Load(keyboard, R"({"LightInfo": {"Light": 300, "Red": -1, "MultiColor": 7, "Speed": 2.9},
                       "SystemStages": {"Repeat": 70000, "WinFlag": "1"},
                       "AudioLightInfo": {"7ColorFlags": 5, "ColorTypeFlags": 0, "FgColorG": 256}})");
    const LightInfo light = keyboard.GetLightInfo();
    EXPECT_EQ(light.Light, 44);
    EXPECT_EQ(light.Red, 255);
    EXPECT_EQ(light.MultiColor, 1);
    EXPECT_EQ(light.Speed, 2);
    const KeyboardSystemStages stages = keyboard.GetKeyboardSystemStages();
    EXPECT_EQ(stages.Repeat, 70000 - 65536);
    EXPECT_EQ(stages.WinFlag, 0) << "a string is no number";
    const AudioLightInfo audio = keyboard.GetAudioLightRecord();
    // The key 7ColorFlags is held as the flag SevenColorFlags, so 5 reads as 1. FgColorG 256 keeps
    // its low byte, 0.
    EXPECT_EQ(audio.SevenColorFlags, 1);
    EXPECT_EQ(audio.ColorTypeFlags, 1) << "the foreground is edited after every load";
    EXPECT_EQ(audio.FgColorG, 0);

    CHs6533Profiledata headset;
    Load(headset, R"({"SystemSetStages": {"MicInValue": 4294967333, "EqType": -2}})");
    // MicInValue keeps the low 32 bits (4294967333 - 4294967296 = 37), and EqType stays signed.
    EXPECT_EQ(headset.GetHeadsetSettings().MicInValue, 37);
    EXPECT_EQ(headset.GetHeadsetSettings().EqType, -2);

    CMouseProfiledata mouse;
    Load(mouse, R"({"DPIStages": {"StageDPIs": [{"StageDPIX": 65537, "StageActive": 2}]}})");
    // StageDPIX is held in 16 bits, so 65537 reads as 1.
    EXPECT_EQ(mouse.GetDpiStages().at(0).DpiX, 1);
    EXPECT_EQ(mouse.GetDpiStages().at(0).Enabled, 2) << "a byte, not a flag";
}

TEST_F(ProfileFiles, LightListHasOneEntryPerElementAndMarksTheLedsWithSettings) {
    CBasicProfiledata profile;
    // The list holds a null element, one full entry with an extra capitalised Red, and an empty
    // object.
    Load(profile, R"({"LightList": [null, {"LEDREGMode": 2, "LEDBrightness": 3, "LEDSpeed": 1,
                                           "LEDDirection": 5, "LEDMultiColor": 1, "red": 10,
                                           "green": 20, "blue": 30, "Red": 99}, {}]})");
    const std::vector<LightInfo> list = profile.GetLightList();
    ASSERT_EQ(list.size(), 3u);
    // A null element reads as the default record, with Present 0.
    EXPECT_EQ(list[0], LightInfo{});
    // List entries use lower-case colour keys, so Red 99 is ignored. LEDDirection 5 reads as Fx 1,
    // and every element that is present, even an empty one, gets Present 1.
    LightInfo expected;
    expected.SelectItem = 2;
    expected.Light = 3;
    expected.Speed = 1;
    expected.Fx = 1;
    expected.MultiColor = 1;
    expected.Red = 10;
    expected.Green = 20;
    expected.Blue = 30;
    expected.Present = 1;
    EXPECT_EQ(list[1], expected);
    EXPECT_EQ(list[2].Present, 1);
}

TEST_F(ProfileFiles, KeyAssignmentsUnpackAndOnlyTheCurrentHalfIsWritten) {
    CBasicProfiledata profile;
    // 7340290 is 0x700102 and 2097193 is 0x200029; each packs three bytes into the last three
    // KeyCode members.
    Load(profile, R"({"KeyList": [{"Assignment": 7340290, "DefaultAssignment": 2097193},
                                  {"Assignment": 1, "DefaultAssignment": 2},
                                  {"Assignment": 3, "DefaultAssignment": 4, "Note": "x"}]})");
    std::vector<KeyAssignment> keys = profile.GetKeyList();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].Current, (KeyCode{0, 0x70, 1, 2}));
    EXPECT_EQ(keys[0].Default, (KeyCode{0, 0x20, 0x00, 0x29}));
    // Key is not taken from the number: it is the entry's position, 2 for the third entry, just as
    // the first members above are 0.
    EXPECT_EQ(keys[2].Current.Key, 2);

    // Shortening the list to two entries leaves the file's third entry as it was.
    keys.resize(2);
    keys[1].Current = {1, 0x30, 0xB6, 0};
    // This Default is not written: DefaultAssignment keeps 2 because only Current is stored back,
    // as 0x30B600 = 3192320.
    keys[1].Default = {1, 0xFF, 0xFF, 0xFF};
    profile.SetKeyAssignments(keys);
    ASSERT_TRUE(profile.SaveProfile());
    const Json::Value saved = ReadJsonFile(profile.GetProfilePath())["Device"][0]["KeyList"];
    EXPECT_EQ(saved[0]["Assignment"].asInt(), 0x700102) << "written back unchanged";
    EXPECT_EQ(saved[1], Parse(R"({"Assignment": 3192320, "DefaultAssignment": 2})"));
    EXPECT_EQ(saved[2], Parse(R"({"Assignment": 3, "DefaultAssignment": 4, "Note": "x"})"));
}

TEST_F(ProfileFiles, TheScratchNodeRewritesAnotherProfileAndLeavesTheCurrentOne) {
    CBasicProfiledata profile;
    Load(profile, R"({"KeyList": [{"Assignment": 1}]})");
    // The current node is copied to show that the scratch calls never touch it.
    const Json::Value current = profile.DeviceNode();
    Json::Value other;
    other["profilename"] = "Other";
    other["Device"][0] = Parse(R"({"KeyList": [{"Assignment": 7340032}, {"Assignment": 5}]})");
    const fs::path otherPath = Write("other.Json", other);

    // The scratch node is a second node read from another file, with its own key list getter and
    // setter.
    profile.LoadScratchProfile(otherPath);
    std::vector<KeyAssignment> keys = profile.GetScratchKeyList();
    ASSERT_EQ(keys.size(), 2u);
    // The first entry has no DefaultAssignment, so its default is zero and the saved Assignment
    // becomes 0.
    keys[0].Current = keys[0].Default;
    profile.SetScratchKeyAssignments(keys);
    // SaveScratchNode writes only that node into the given file, so the file keeps its
    // profilename.
    ASSERT_TRUE(profile.SaveScratchNode(otherPath));

    EXPECT_EQ(ReadJsonFile(otherPath)["Device"][0]["KeyList"][0]["Assignment"].asInt(), 0);
    EXPECT_EQ(ReadJsonFile(otherPath)["profilename"], "Other");
    EXPECT_EQ(profile.DeviceNode(), current);
}

// A read gives what the node holds, whatever was read before: the stages and
// the active stage of a profile read earlier neither linger nor reach the
// file of the profile loaded now.
TEST_F(ProfileFiles, ReadsFollowTheLoadedProfileOnly) {
    CMouseProfiledata mouse;
    Load(mouse, R"({"DPIStages": {"StageActive": 2, "StageDPIs": [
        {"StageDPIX": 1}, {"StageDPIX": 2}, {"StageDPIX": 3},
        {"StageDPIX": 4}, {"StageDPIX": 5}, {"StageDPIX": 6}]}})");
    ASSERT_EQ(mouse.GetDpiStages().size(), 6u);
    EXPECT_EQ(mouse.GetActiveDpiStage(), 2);

    // The second Load replaces the node, so the active stage and the four stages must come from it
    // and not from the six stages read earlier.
    Load(mouse, R"({"DPIStages": {"StageActive": 1, "StageDPIs": [
        {"StageDPIX": 11}, {"StageDPIX": 12}, {"StageDPIX": 13}, {"StageDPIX": 14}]}})");
    EXPECT_EQ(mouse.GetActiveDpiStage(), 1) << "without reading the stages first";
    const std::vector<DpiStage> stages = mouse.GetDpiStages();
    ASSERT_EQ(stages.size(), 4u) << "no stage of the profile read before";
    EXPECT_EQ(stages[0].DpiX, 11);
    EXPECT_EQ(stages[3].DpiX, 14);
    mouse.SetDpiStages(stages);  // what a page that writes back what it read does
    ASSERT_TRUE(mouse.SaveProfile());
    // Writing back what was read must not bring back stages 5 and 6 of the earlier profile.
    EXPECT_EQ(ReadJsonFile(mouse.GetProfilePath())["Device"][0]["DPIStages"]["StageDPIs"].size(),
              4u);

    // An empty node gives no stages and active stage 0.
    Load(mouse, "{}");
    EXPECT_TRUE(mouse.GetDpiStages().empty());
    EXPECT_EQ(mouse.GetActiveDpiStage(), 0);
}

// Every record a device writes reads back as written: from the node at once,
// and from the file after a save.
TEST_F(ProfileFiles, EveryRecordReadsBackWhatWasWritten) {
    // The values differ from the defaults, and the key positions 0 and 1 match the list order.
    const LightInfo light{5, 4, 3, 1, 1, 10, 20, 30, 0, 0, 0, 6, 7, 8};
    const AudioLightInfo audio{2, 1, 2, 3, 4, 5, 6, 1, 1};
    const std::vector<KeyAssignment> keys = {{{0, 0x70, 1, 2}, {0}}, {{1, 0x20, 0, 0x29}, {1}}};
    const KeyboardSystemStages keyboardStages{1, 2, 1, 3, 1, 1, 1, 2};
    const std::vector<CustomLightColor> colors = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const std::vector<DpiStage> dpi = {{1, 0, 100, 200, 255, 0, 0}, {1, 1, 300, 400, 0, 255, 9}};
    const MouseSystemStages mouseStages{500, 10, 1, 1, 3, 2};
    const HeadsetSettings headsetSettings{1, 2, 13, 1, 1, 80, 1, 50};
    const std::vector<int32_t> bands = {-12, 1, 2, 3, 4, 5, 6, 7, 8, 12};
    const std::vector<std::string> names = {"Bass", "低音"};

    CKeyboardProfiledata keyboard;
    CMouseProfiledata mouse;
    CHs6533Profiledata headset;
    Load(keyboard, "{}");
    keyboard.SetLightInfo(light);
    keyboard.SetAudioLightRecord(audio);
    keyboard.SetKeyAssignments(keys);
    keyboard.SetKeyboardSystemStages(keyboardStages);
    keyboard.SetCustomLightGroup(3);
    keyboard.SetCustomLightColors(3, colors);
    // The mouse and headset are never loaded: their setters build a node from nothing, and
    // SaveProfile creates the file at the path that was set.
    mouse.SetProfilePath(dir / "mouse.Json");
    mouse.SetDpiStages(dpi);
    mouse.SetActiveDpiStage(1);
    mouse.SetMouseSystemStages(mouseStages);
    headset.SetProfilePath(dir / "headset.Json");
    headset.SetHeadsetSettings(headsetSettings);
    headset.SetEqValues(3, bands);
    headset.SetCustomEqNames(names);
    headset.SetCustomEqValues(1, bands);

    // The records are compared once on the live objects and once on fresh objects loaded from the
    // saved files.
    const auto expectWritten = [&](CKeyboardProfiledata& k, CMouseProfiledata& m,
                                   CHs6533Profiledata& h) {
        EXPECT_EQ(k.GetLightInfo(), light);
        EXPECT_EQ(k.GetAudioLightRecord(), audio);
        EXPECT_EQ(k.GetKeyList(), keys);
        EXPECT_EQ(k.GetKeyboardSystemStages(), keyboardStages);
        EXPECT_EQ(k.GetCustomLightGroup(), 3);
        EXPECT_EQ(k.GetCustomLightColors(3, 2), colors);
        EXPECT_EQ(m.GetDpiStages(), dpi);
        EXPECT_EQ(m.GetActiveDpiStage(), 1);
        EXPECT_EQ(m.GetMouseSystemStages(), mouseStages);
        EXPECT_EQ(h.GetHeadsetSettings(), headsetSettings);
        EXPECT_EQ(h.GetEqValues(3), bands);
        EXPECT_EQ(h.GetCustomEqNames(), names);
        EXPECT_EQ(h.GetCustomEqValues(1), bands);
    };
    expectWritten(keyboard, mouse, headset);

    ASSERT_TRUE(keyboard.SaveProfile());
    ASSERT_TRUE(mouse.SaveProfile());
    ASSERT_TRUE(headset.SaveProfile());
    CKeyboardProfiledata keyboardReloaded;
    CMouseProfiledata mouseReloaded;
    CHs6533Profiledata headsetReloaded;
    keyboardReloaded.LoadProfile(keyboard.GetProfilePath());
    mouseReloaded.LoadProfile(mouse.GetProfilePath());
    headsetReloaded.LoadProfile(headset.GetProfilePath());
    expectWritten(keyboardReloaded, mouseReloaded, headsetReloaded);
}

TEST_F(ProfileFiles, SettingDpiStagesWritesSevenKeysPerStage) {
    CMouseProfiledata mouse;
    Load(mouse, R"({"DPIStages": {"StageActive": 0, "StageDPIs": [
        {"StageDPIX": 1, "Label": "keep"}, {"StageDPIX": 2}, {"StageDPIX": 3}]}})");
    // Two stages are set over three stored ones.
    mouse.SetDpiStages({{1, 0, 7, 8, 255, 0, 0}, {0, 1, 9, 10, 0, 255, 0}});
    mouse.SetActiveDpiStage(1);
    const Json::Value& record = mouse.DeviceNode()["DPIStages"];
    EXPECT_EQ(record["StageActive"].asInt(), 1);
    // The first stage gets all seven keys and keeps its unknown Label; the third, past the end of
    // the new list, is left as it was.
    EXPECT_EQ(record["StageDPIs"][0],
              Parse(R"({"StageActive": 1, "StageXY": 0, "StageDPIX": 7, "StageDPIY": 8,
                        "StageColorR": 255, "StageColorG": 0, "StageColorB": 0, "Label": "keep"})"));
    EXPECT_EQ(record["StageDPIs"][2], Parse(R"({"StageDPIX": 3})")) << "beyond the list";
}

TEST_F(ProfileFiles, MouseSystemValuesNeedTheirRecord) {
    CMouseProfiledata mouse;
    // With only ReportStages present, all six values read 0, even the one that ReportStages holds.
    Load(mouse, R"({"ReportStages": {"StageActive": 3}})");
    EXPECT_EQ(mouse.GetMouseSystemStages(), MouseSystemStages{}) << "no SystemStages: all 0";

    Load(mouse, R"({"SystemStages": {"MouseSpeed": 4, "ScorllPage": 1, "WheelScorlllinse": 2}})");
    // MouseSpeed, ScorllPage and WheelScorlllinse fill the second, fourth and fifth members.
    EXPECT_EQ(mouse.GetMouseSystemStages(), (MouseSystemStages{0, 4, 0, 1, 2, 0}));

    mouse.SetMouseSystemStages({5, 6, 1, 0, 3, 4});
    EXPECT_EQ(mouse.GetMouseSystemStages(), (MouseSystemStages{5, 6, 1, 0, 3, 4}));
    // The sixth member is stored as ReportStages.StageActive, so setting it to 4 writes the 4
    // there.
    EXPECT_EQ(mouse.DeviceNode()["ReportStages"]["StageActive"].asInt(), 4);
}

TEST_F(ProfileFiles, CustomColourGroupsAreFilledInWhereEntriesAreMissing) {
    CKeyboardProfiledata keyboard;
    // Group 0 is empty, and group 1 holds one colour and a null.
    Load(keyboard, R"({"CustomLightMode": {"CustomLightModeGroupIndex": 2, "LightColorInfo": [
        [], [{"Red": 1, "Green": 2, "Blue": 3, "Alpha": 4}, null]]}})");
    EXPECT_EQ(keyboard.GetCustomLightGroup(), 2);

    // Asking for three entries of group 1 fills the node: the null and the missing third entry
    // become zero colours, and the stored colour is kept.
    const std::vector<CustomLightColor> colors = keyboard.GetCustomLightColors(1, 3);
    EXPECT_EQ(colors, (std::vector<CustomLightColor>{{1, 2, 3, 4}, {}, {}}));
    const Json::Value zero = Parse(R"({"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0})");
    const Json::Value& group1 = keyboard.DeviceNode()["CustomLightMode"]["LightColorInfo"][1];
    EXPECT_EQ(group1.size(), 3u);
    EXPECT_EQ(group1[1], zero);
    EXPECT_EQ(group1[0]["Red"].asInt(), 1) << "present entries are not rewritten";

    // A group past the end of the list is created, here group 4 with two zero entries.
    EXPECT_EQ(keyboard.GetCustomLightColors(4, 2).size(), 2u) << "a group beyond the list";
    EXPECT_EQ(keyboard.DeviceNode()["CustomLightMode"]["LightColorInfo"][4][1], zero);

    // Group 0 was empty, so setting one colour and reading one back gives exactly that colour.
    keyboard.SetCustomLightColors(0, {{9, 8, 7, 6}});
    keyboard.SetCustomLightGroup(0);
    EXPECT_EQ(keyboard.GetCustomLightColors(0, 1), (std::vector<CustomLightColor>{{9, 8, 7, 6}}));
    EXPECT_EQ(keyboard.GetCustomLightGroup(), 0);
}

TEST_F(ProfileFiles, EqualiserPresetsAreMappedAndMissingBandsFilledIn) {
    CHs6533Profiledata headset;
    // Preset index 0 is null, index 1 holds ten bands and index 2 only two.
    Load(headset, R"({"EQHzValueInfo": [null,
        [{"value": 7}, {"value": 11}, {"value": 2}, {"value": -3}, {"value": -1},
         {"value": 4}, {"value": 9}, {"value": 12}, {"value": 9}, {"value": 5}],
        [{"value": 1}, {"value": 2}]]})");
    const std::vector<int32_t> preset1{7, 11, 2, -3, -1, 4, 9, 12, 9, 5};
    // Presets 0, 1, 14, 20 and -3 all read the bands stored at index 1.
    for (int preset : {0, 1, 14, 20, -3})
        EXPECT_EQ(headset.GetEqValues(preset), preset1) << preset;

    const Json::Value before = headset.DeviceNode();
    // Preset 13 has no built-in values: reading it gives nothing and setting it changes nothing.
    EXPECT_TRUE(headset.GetEqValues(13).empty());
    headset.SetEqValues(13, preset1);
    EXPECT_EQ(headset.DeviceNode(), before) << "the custom preset has no built-in values";

    // A short preset is padded to ten bands with zeros, both in the returned list and in the node.
    EXPECT_EQ(headset.GetEqValues(2), (std::vector<int32_t>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(headset.DeviceNode()["EQHzValueInfo"][2].size(), 10u) << "filled in memory";
    EXPECT_EQ(headset.DeviceNode()["EQHzValueInfo"][2][9]["value"].asInt(), 0);

    // Preset 12 reads back exactly the ten bands just set, including both ends of the range used
    // here.
    headset.SetEqValues(12, {-12, 1, 2, 3, 4, 5, 6, 7, 8, 12});
    EXPECT_EQ(headset.GetEqValues(12), (std::vector<int32_t>{-12, 1, 2, 3, 4, 5, 6, 7, 8, 12}));
}

TEST_F(ProfileFiles, CustomEqualisersKeepTheirNamesAndValues) {
    CHs6533Profiledata headset;
    // An entry without a Name key reads as empty text.
    Load(headset, R"({"CustomEQNameInfo": [{"Name": "Bass"}, {"Other": 1}]})");
    EXPECT_EQ(headset.GetCustomEqNames(), (std::vector<std::string>{"Bass", ""}));

    headset.SetCustomEqNames({"低音", "Voice"});
    headset.SetCustomEqValues(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_TRUE(headset.SaveProfile());
    CHs6533Profiledata reloaded;
    reloaded.LoadProfile(headset.GetProfilePath());
    EXPECT_EQ(reloaded.GetCustomEqNames(), (std::vector<std::string>{"低音", "Voice"}));
    EXPECT_EQ(reloaded.GetCustomEqValues(1), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // An empty name list removes the record, so the key becomes null.
    reloaded.SetCustomEqNames({});
    EXPECT_TRUE(reloaded.DeviceNode()["CustomEQNameInfo"].isNull());
    EXPECT_TRUE(reloaded.GetCustomEqNames().empty());
}

// An index taken from a file (the selected custom equaliser, the custom colour
// group) must not make the node grow without bound.
TEST_F(ProfileFiles, RecordIndicesFarOutOfRangeChangeNothing) {
    CHs6533Profiledata headset;
    Load(headset, R"({"CustomEQHzValueInfo": []})");
    CKeyboardProfiledata keyboard;
    Load(keyboard, "{}");
    const Json::Value headsetNode = headset.DeviceNode();
    const Json::Value keyboardNode = keyboard.DeviceNode();
    // A negative index, kMaxRecordIndex itself and INT_MAX are all out of range, both as a group
    // index and as an entry count. Getters return ten zero bands or an empty colour list, and
    // setters do nothing.
    for (int index : {-1, kMaxRecordIndex, 2147483647}) {
        EXPECT_EQ(headset.GetCustomEqValues(index), std::vector<int32_t>(10, 0));
        headset.SetCustomEqValues(index, std::vector<int32_t>(10, 1));
        EXPECT_TRUE(keyboard.GetCustomLightColors(index, 170).empty());
        EXPECT_TRUE(keyboard.GetCustomLightColors(0, index).empty());
        keyboard.SetCustomLightColors(index, {{1, 2, 3, 4}});
    }
    EXPECT_EQ(headset.DeviceNode(), headsetNode);
    EXPECT_EQ(keyboard.DeviceNode(), keyboardNode);
}

TEST_F(ProfileFiles, LightEffectsComeFromTheFileTheCurrentModeNames) {
    Json::Value effect;
    // The effect has two steps; the second is null and so reads as a default step.
    effect["LEDEffectList"] = Parse(R"([
        {"LEDREGMode": 4, "LEDBrightness": 3, "LEDSpeed": 2, "LEDDirection": 2,
         "LEDMultiColor": 3, "red": 1, "green": 2, "blue": 3, "Time": 1000, "Cyle": -1},
        null])");
    Write("wave.light", effect);
    Json::Value config;
    // The light configuration holds, for each mode, a Guid naming the effect file without its
    // .light ending; mode 2 names wave.
    config["LightInfo"][0][2]["LightName"] = "Wave";
    config["LightInfo"][0][2]["Guid"] = (dir / "wave").string();
    const fs::path configPath = Write("tilvo_light.config", config);

    CBasicProfiledata profile;
    Load(profile, R"({"LightInfo": {"SelectItem": 2}})");
    EXPECT_TRUE(profile.LoadLightEffects().empty()) << "no configuration loaded yet";
    profile.GetLightInfo();
    profile.LoadLightConfig(configPath);
    const std::vector<LightEffectStep> steps = profile.LoadLightEffects();
    ASSERT_EQ(steps.size(), 2u);
    // The full step shows each LED key reaching its member, with Cyle -1 kept signed.
    EXPECT_EQ(steps[0], (LightEffectStep{4, 3, 2, 2, 3, 1, 2, 3, 1000, -1}));
    EXPECT_EQ(steps[1], LightEffectStep{});

    LightInfo light = profile.GetLightInfo();
    light.SelectItem = 1;  // an entry without a file
    profile.SetLightInfo(light);
    EXPECT_TRUE(profile.LoadLightEffects().empty());

    // A name holding a NUL must not be cut short to another file's name.
    Write("plain", effect);
    // The Guid of mode 1 now holds a NUL after the plain file's name. Cut at the NUL it would name
    // that file, but the load must give nothing.
    config["LightInfo"][0][1]["Guid"] = (dir / "plain").string() + std::string("\0", 1) + "x";
    WriteJsonFile(configPath, config);
    profile.LoadLightConfig(configPath);
    EXPECT_TRUE(profile.LoadLightEffects().empty());

    Load(profile, R"({"LightInfo": {"SelectItem": 2}})");
    EXPECT_EQ(profile.LoadLightEffects().size(), 2u)
        << "the mode of the profile loaded now, not the one read or set before";
}

// Effect files named without a folder live beside the light configuration, in
// the model folder, wherever the program was started from.
TEST_F(ProfileFiles, BareEffectNamesAreFoundBesideTheLightConfiguration) {
    // The model folder holds the configuration and wave.light. The working folder, elsewhere,
    // holds a different wave.light and the only stray.light.
    const fs::path model = dir / "model";
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(model);
    fs::create_directories(elsewhere);
    Json::Value effect;
    effect["LEDEffectList"][0]["Time"] = 500;
    WriteJsonFile(model / "wave.light", effect);
    Json::Value stray;
    stray["LEDEffectList"] = Parse("[{}, {}, {}]");
    WriteJsonFile(elsewhere / "wave.light", stray);
    WriteJsonFile(elsewhere / "stray.light", stray);
    Json::Value config;
    config["LightInfo"][0][0]["Guid"] = "wave";
    config["LightInfo"][0][1]["Guid"] = "stray";
    WriteJsonFile(model / "tilvo_light.config", config);

    CBasicProfiledata profile;
    Load(profile, R"({"LightInfo": {"SelectItem": 0}})");
    profile.LoadLightConfig(model / "tilvo_light.config");
    const fs::path started = fs::current_path();
    // The working folder is changed only for the two loads and is restored before any assertion.
    fs::current_path(elsewhere);
    const std::vector<LightEffectStep> wave = profile.LoadLightEffects();
    profile.SetLightInfo(LightInfo{1});
    const std::vector<LightEffectStep> onlyInTheWorkingFolder = profile.LoadLightEffects();
    fs::current_path(started);

    LightEffectStep step;
    step.Time = 500;
    // One step with Time 500 comes from the model folder's file; the three-step file in the
    // working folder is not used.
    EXPECT_EQ(wave, std::vector<LightEffectStep>{step});
    // stray.light exists only in the working folder, so that mode finds no file.
    EXPECT_TRUE(onlyInTheWorkingFolder.empty());
}

// Files edited by hand or by another program may hold any shape; reading and
// writing them must neither throw nor lose the document.
TEST_F(ProfileFiles, DocumentsOfAnyShapeAreReadAndWrittenWithoutThrowing) {
    // The nodes hold records as scalars, arrays where objects belong and the reverse, lists of
    // mixed elements, and a node that is plain text.
    const char* nodes[] = {
        R"({"KeyList": [5, "x", null, [1]], "DPIStages": {"StageDPIs": {"0": 1}}})",
        R"({"CustomLightMode": {"LightColorInfo": {"a": 1}}, "EQHzValueInfo": [[1, 2], "x"]})",
        R"({"SystemStages": [1], "SystemSetStages": 3, "CustomEQHzValueInfo": 7})",
        R"("just text")",
    };
    for (const char* node : nodes) {
        SCOPED_TRACE(node);
        CKeyboardProfiledata keyboard;
        CMouseProfiledata mouse;
        CHs6533Profiledata headset;
        // Each device reads every record, writes it back and saves. None of this may throw, and
        // every save must succeed.
        EXPECT_NO_THROW({
            Load(keyboard, node);
            keyboard.SetKeyAssignments(keyboard.GetKeyList());
            keyboard.SetCustomLightColors(0, keyboard.GetCustomLightColors(0, 4));
            keyboard.SetKeyboardSystemStages(keyboard.GetKeyboardSystemStages());
            ASSERT_TRUE(keyboard.SaveProfile());
            Load(mouse, node);
            mouse.SetDpiStages(mouse.GetDpiStages());
            mouse.SetMouseSystemStages(mouse.GetMouseSystemStages());
            ASSERT_TRUE(mouse.SaveProfile());
            Load(headset, node);
            headset.SetEqValues(1, headset.GetEqValues(1));
            headset.SetCustomEqValues(0, headset.GetCustomEqValues(0));
            headset.SetHeadsetSettings(headset.GetHeadsetSettings());
            ASSERT_TRUE(headset.SaveProfile());
        });
        // The identity outside the node survives all three saves to the shared file.
        EXPECT_EQ(ReadJsonFile(headset.GetProfilePath())["profilename"], "Work");
    }
}

}  // namespace
}  // namespace omni
