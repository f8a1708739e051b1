/*
 * Checks the shipped factory data folder. Every file must parse and already be in FormatJson's
 * layout. Each device profile must survive a load, a get and set of every record it has, and a
 * save with identical bytes. The contents must have the counts and value ranges that the profile
 * classes and light lists read. The round-trip helpers cast the base profile to a concrete class,
 * so each must be paired with the factory function that makes that class, as the case table does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "profiles/CHs6533Profiledata.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"
#include "profiles/JsonFile.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

namespace fs = std::filesystem;

// The folder path is a macro fixed at build time.
const fs::path kFactory = OMNI_FACTORY_DATA_DIR;

// A null document is reported but still returned, so the caller goes on with a null value.
Json::Value Factory(const char* name) {
    const Json::Value document = ReadJsonFile(kFactory / name);
    EXPECT_FALSE(document.isNull()) << name;
    return document;
}

TEST(FactoryData, EveryFileIsStoredInTheStyledLayout) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kFactory)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = test::ReadFileBytes(entry.path());
        const Json::Value document = ParseJson(bytes);
        ASSERT_FALSE(document.isNull());
        // Output equal to the bytes on disk is what lets EveryProfileRoundTripsByteForByte expect
        // identical files after a save.
        EXPECT_EQ(FormatJson(document), bytes);
        ++files;
    }
    // At least 13 files must be present.
    EXPECT_GE(files, 13);
}

// Reads every record a device reads and writes each one back.
void RoundTripKeyboard(CBasicProfiledata& base) {
    // Valid only for the CKeyboardProfiledata the keyboard case creates.
    auto& keyboard = static_cast<CKeyboardProfiledata&>(base);
    keyboard.SetLightInfo(keyboard.GetLightInfo());
    keyboard.SetAudioLightRecord(keyboard.GetAudioLightRecord());
    keyboard.SetKeyAssignments(keyboard.GetKeyList());
    keyboard.SetKeyboardSystemStages(keyboard.GetKeyboardSystemStages());
    keyboard.SetCustomLightGroup(keyboard.GetCustomLightGroup());
    const Json::Value& groups = keyboard.DeviceNode()["CustomLightMode"]["LightColorInfo"];
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        // 170 per group matches the per-group size that ProfilesDescribeTheirDevices checks.
        keyboard.SetCustomLightColors(g, keyboard.GetCustomLightColors(g, 170));
    }
}

void RoundTripMouse(CBasicProfiledata& base) {
    auto& mouse = static_cast<CMouseProfiledata&>(base);
    mouse.SetLightInfo(mouse.GetLightInfo());
    mouse.SetKeyAssignments(mouse.GetKeyList());
    mouse.SetDpiStages(mouse.GetDpiStages());
    mouse.SetActiveDpiStage(mouse.GetActiveDpiStage());
    mouse.SetMouseSystemStages(mouse.GetMouseSystemStages());
    // Correction data has no setter here; it is only read.
    mouse.GetCorrectInfo();
}

void RoundTripPad(CBasicProfiledata& pad) {
    pad.SetLightInfo(pad.GetLightInfo());
    pad.GetLightList();
}

void RoundTripHeadset(CBasicProfiledata& base) {
    auto& headset = static_cast<CHs6533Profiledata&>(base);
    headset.SetLightInfo(headset.GetLightInfo());
    headset.SetHeadsetSettings(headset.GetHeadsetSettings());
    // EQ presets are numbered 1 to 12, the same numbering used in ProfilesDescribeTheirDevices.
    for (int preset = 1; preset <= 12; ++preset) {
        headset.SetEqValues(preset, headset.GetEqValues(preset));
    }
    const std::vector<std::string> names = headset.GetCustomEqNames();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        headset.SetCustomEqValues(i, headset.GetCustomEqValues(i));
    }
    // Names are written after their values.
    headset.SetCustomEqNames(names);
}

TEST(FactoryData, EveryProfileRoundTripsByteForByte) {
    struct Case {
        const char* file;
        std::function<std::unique_ptr<CBasicProfiledata>()> make;
        void (*roundTrip)(CBasicProfiledata&);
    };
    const Case cases[] = {
        {"keyboard.Json", [] { return std::make_unique<CKeyboardProfiledata>(); },
         RoundTripKeyboard},
        {"mouse.Json", [] { return std::make_unique<CMouseProfiledata>(); }, RoundTripMouse},
        {"MousePad.Json", [] { return std::make_unique<CBasicProfiledata>(); }, RoundTripPad},
        {"HD.Json", [] { return std::make_unique<CHs6533Profiledata>(); }, RoundTripHeadset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case gets its own folder. The profile path points at a copy while the default path
        // points at the factory file itself.
        test::TempDir dir;
        const std::string original = test::ReadFileBytes(kFactory / c.file);
        test::WriteFileBytes(dir / c.file, original);
        std::unique_ptr<CBasicProfiledata> profile = c.make();
        profile->SetDefaultProfilePath(kFactory / c.file);
        profile->SetProfilePath(dir / c.file);
        // Loading must yield a JSON object before any record is touched.
        ASSERT_TRUE(profile->LoadProfile(profile->GetProfilePath()).isObject());
        c.roundTrip(*profile);
        ASSERT_TRUE(profile->SaveProfile());
        // Any reordering, reformatting or change of value after the save shows here as a byte
        // difference.
        EXPECT_EQ(test::ReadFileBytes(dir / c.file), original);
    }
}

TEST(FactoryData, ProfilesCarryTheFactoryAssignmentsOfTheirKeys) {
    CKeyboardProfiledata keyboard;
    keyboard.LoadProfile(kFactory / "keyboard.Json");
    const std::vector<KeyAssignment> keys = keyboard.GetKeyList();
    ASSERT_EQ(keys.size(), 126u) << "one entry per panel position";
    for (const KeyAssignment& key : keys)
        EXPECT_EQ(key.Current, key.Default);
    EXPECT_EQ(keys[0].Current, (KeyCode{0, 0x20, 0x00, 0x29})) << "Esc";
    EXPECT_EQ(keys[110].Current, (KeyCode{110, 0xA0, 0x01, 0x00})) << "Fn";
    EXPECT_EQ(keys[120].Current, (KeyCode{120, 0xD0, 0xA2, 0x01}));
    EXPECT_EQ(keys[125].Current, (KeyCode{125, 0, 0, 0})) << "the empty last entry";

    CMouseProfiledata mouse;
    mouse.LoadProfile(kFactory / "mouse.Json");
    // Expected codes for the eleven mouse buttons, positions 0 to 10, used as both current and
    // default.
    const KeyCode buttons[] = {{0, 0x10, 0x01, 0x00}, {1, 0x10, 0x02, 0x00}, {2, 0x10, 0x04, 0x00},
                               {3, 0x10, 0x10, 0x00}, {4, 0x10, 0x08, 0x00}, {5, 0x13, 0x01, 0x00},
                               {6, 0x13, 0x02, 0x00}, {7, 0x13, 0x03, 0x00}, {8, 0xA0, 0x1B, 0x00},
                               {9, 0x16, 0x90, 0x01}, {10, 0x14, 0x78, 0x02}};
    const std::vector<KeyAssignment> mouseKeys = mouse.GetKeyList();
    ASSERT_EQ(mouseKeys.size(), std::size(buttons));
    for (size_t i = 0; i < std::size(buttons); ++i) {
        EXPECT_EQ(mouseKeys[i].Current, buttons[i]) << i;
        EXPECT_EQ(mouseKeys[i].Default, buttons[i]) << i;
    }
}

TEST(FactoryData, ProfilesDescribeTheirDevices) {
    CKeyboardProfiledata keyboard;
    keyboard.LoadProfile(kFactory / "keyboard.Json");
    EXPECT_EQ(keyboard.GetLightList().size(), 170u);
    for (const LightInfo& led : keyboard.GetLightList())
        EXPECT_EQ(led.Present, 0);
    const int groups =
        static_cast<int>(keyboard.DeviceNode()["CustomLightMode"]["LightColorInfo"].size());
    EXPECT_GE(groups, 1);
    for (int g = 0; g < groups; ++g) {
        EXPECT_EQ(keyboard.DeviceNode()["CustomLightMode"]["LightColorInfo"][g].size(), 170u);
    }

    CMouseProfiledata mouse;
    mouse.LoadProfile(kFactory / "mouse.Json");
    const std::vector<DpiStage> stages = mouse.GetDpiStages();
    ASSERT_EQ(stages.size(), 5u) << "the mouse has five stages";
    for (const DpiStage& s : stages)
        EXPECT_EQ(s.Enabled, 1);
    for (size_t i = 1; i < stages.size(); ++i)
        EXPECT_GT(stages[i].DpiX, stages[i - 1].DpiX);
    EXPECT_LT(mouse.GetActiveDpiStage(), 5);
    int selected = 0;
    // Exactly one correction entry is selected.
    for (const CorrectEntry& e : mouse.GetCorrectInfo())
        selected += e.Select != 0;
    EXPECT_EQ(selected, 1);

    CBasicProfiledata pad;
    pad.LoadProfile(kFactory / "MousePad.Json");
    EXPECT_EQ(pad.GetLightList().size(), 15u);

    CHs6533Profiledata headset;
    headset.LoadProfile(kFactory / "HD.Json");
    EXPECT_EQ(headset.GetLightList().size(), 13u);
    EXPECT_EQ(headset.GetEqValues(1), (std::vector<int32_t>{7, 11, 2, -3, -1, 4, 9, 12, 9, 5}));
    EXPECT_EQ(headset.GetEqValues(5), std::vector<int32_t>(10, 0)) << "preset 5 is flat";
    EXPECT_EQ(headset.GetEqValues(12), (std::vector<int32_t>{2, 1, -2, -4, -8, 4, 12, 16, 18, 15}));
    EXPECT_TRUE(headset.GetCustomEqNames().empty());
    const HeadsetSettings settings = headset.GetHeadsetSettings();
    // The stored EQ type must be one of the presets 1 to 12, and the magic type between 1 and 4.
    EXPECT_TRUE(settings.EqType >= 1 && settings.EqType <= 12);
    EXPECT_TRUE(settings.MagicType >= 1 && settings.MagicType <= 4);
}

TEST(FactoryData, LightModesMatchWhatEachProductRenders) {
    const Json::Value lights = Factory("default_light.json");
    struct Product {
        int modes;
        std::set<int> hidden;  // modes without a built-in effect of their own
    };
    // The four products, in the file's order: mode counts and the indexes expected to be hidden.
    const Product products[] = {{31, {19, 22, 30}}, {10, {}}, {9, {5}}, {9, {5}}};
    ASSERT_EQ(lights["DefaultLightName"].size(), 4u);
    ASSERT_EQ(lights["AreaLightName"].size(), 4u);
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const Json::Value& list = lights["DefaultLightName"][p];
        ASSERT_EQ(static_cast<int>(list.size()), products[p].modes);
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            // A mode's value equals its position, so a list index can be sent as the code.
            EXPECT_EQ(list[i]["value"].asInt(), i) << "mode index i is device code i";
            // visible is false exactly at the product's hidden indexes and true everywhere else.
            EXPECT_EQ(list[i]["visible"], Json::Value(products[p].hidden.count(i) == 0)) << i;
            // rfind with start 0 returning 0 is a starts-with check on the prefix.
            EXPECT_EQ(list[i]["LightName"].asString().rfind("light_mode_", 0), 0u) << i;
        }
        EXPECT_GE(lights["AreaLightName"][p].size(), 1u);
    }
    EXPECT_EQ(lights["DefaultLightName"][0][29]["LightName"], "light_mode_music");
    EXPECT_EQ(lights["DefaultLightName"][0][28]["LightName"], "light_mode_off");

    const Json::Value config = Factory("tilvo_light.config");
    EXPECT_EQ(config["LightInfo"].size(), 4u);
}

TEST(FactoryData, SideFilesHaveTheirShapes) {
    const Json::Value languages = Factory("Language.config")["Language"];
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0]["Language_file"], "lan_cn.xml") << "Chinese first";
    EXPECT_EQ(languages[1]["Language_file"], "lan_en.xml");
    EXPECT_NE(languages[0]["Language_ID"], languages[1]["Language_ID"]);

    const Json::Value palette = Factory("color_option_info.config")["coloroptioninfo"];
    ASSERT_EQ(palette["palletDialogcoloroption"].size(), 20u);
    EXPECT_EQ(palette["palletDialogcoloroption"][0]["color"], "-65536") << "opaque red";
    EXPECT_EQ(palette["palletDialogcoloroption"][12]["color"], "-1") << "opaque white";
    EXPECT_EQ(palette["palletDialogcollectcoloroption"].size(), 20u);
    EXPECT_EQ(palette["palletDialogcoloroption_selectitem"].asInt(), 4);

    const Json::Value styles = Factory("AudioFile.json")["Device"]["AudioLightInfo"];
    EXPECT_EQ(styles["nStyleName1"], "第一组");
    EXPECT_EQ(styles["nStyleName4"], "第四组");

    // Files ShootData_0 to ShootData_3.
    for (int gun = 0; gun < 4; ++gun) {
        const std::string name = "ShootData_" + std::to_string(gun) + ".Shoot";
        SCOPED_TRACE(name);
        const Json::Value events = Factory(name.c_str())["Events"];
        ASSERT_EQ(events.size(), 180u) << "30 bullets of 6 events";
        // Within each group of six events: event 0 is a down of type 1, event 2 is type 4, and
        // event 3 is an up of type 5 with a positive delay.
        for (Json::ArrayIndex k = 0; k < 30; ++k) {
            const Json::Value& down = events[6 * k];
            EXPECT_EQ(down["Action"], "down");
            EXPECT_EQ(down["Type"].asInt(), 1);
            EXPECT_EQ(events[6 * k + 2]["Type"].asInt(), 4);
            EXPECT_EQ(events[6 * k + 3]["Type"].asInt(), 5);
            EXPECT_EQ(events[6 * k + 3]["Action"], "up") << "recoil pulls the pointer down";
            EXPECT_GT(events[6 * k + 3]["Delay"].asInt(), 0);
        }
    }
}

}  // namespace
}  // namespace omni
