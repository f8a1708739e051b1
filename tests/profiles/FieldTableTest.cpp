/*
 * Tests the generic field table that maps record members to JSON keys, and the profile tables
 * built on it. A sample record with one row per field kind shows how reading narrows numbers,
 * turns flags into 0 or 1, drops values of the wrong type and skips members without a row. It also
 * shows that writing emits only stored rows and keeps keys that belong to no row. A templated
 * round trip then checks every profile table. A last test matches each table's keys against the
 * device nodes of the factory profiles in the data folder.
 */
#include "profiles/FieldTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "profiles/ProfileFields.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

namespace fs = std::filesystem;

// Folder that FactoryNode reads the keyboard, mouse, mouse pad and headset factory profiles from.
const fs::path kFactory = OMNI_FACTORY_DATA_DIR;

// Parses a test literal and fails the test at once if it does not parse, so a typo shows up as a
// parse failure rather than as a wrong record.
Json::Value Parse(const char* text) {
    const Json::Value value = ParseJson(text);
    EXPECT_FALSE(value.isNull()) << text;
    return value;
}

// Every kind on every width, as a file still to come would use them.
struct Sample {
    uint8_t Byte = 0;
    uint16_t Word = 0;
    int32_t Signed = 0;
    uint8_t Flag = 0;
    std::string Text;
    KeyCode Code;
    uint8_t Fixed = 0;  // read only
    // Has no row in the table, so its initial 9 survives every Read and the member is never
    // written.
    uint8_t Unstored = 9;

    bool operator==(const Sample&) const = default;
};
// Seven rows cover eight members: Unstored has no row, and Fixed is read but marked ReadOnly, so
// Write skips it.
constexpr auto kSampleFields = MakeFieldTable<Sample>({
    FieldOf<&Sample::Byte>("Byte"),
    FieldOf<&Sample::Word>("Word"),
    FieldOf<&Sample::Signed>("Signed"),
    FieldOf<&Sample::Flag>("Flag", FieldKind::Flag),
    FieldOf<&Sample::Text>("Text", FieldKind::Text),
    FieldOf<&Sample::Code>("Code", FieldKind::KeyCode),
    FieldOf<&Sample::Fixed>("Fixed", FieldKind::Number, FieldAccess::ReadOnly),
});

TEST(FieldTable, ReadsLikeEveryStoredFileIsRead) {
    struct Case {
        const char* json;
        Sample expected;
    };
    // First case: numbers keep their low bits (300 to 44, 70000 to 4464, 4294967333 to 37) and
    // flag 7 reads as 1. Code 7340290 is 0x700102; its three bytes fill the last three members and
    // the first stays 0. Second case: negatives wrap (-1 to 255 and 65535), and a number where
    // text belongs reads as empty. Third case: 2.9 truncates to 2, a string number reads as
    // missing and true reads as 1. The last three cases show that a document that is not an object
    // reads as all defaults.
    const Case cases[] = {
        {R"({"Byte": 300, "Word": 70000, "Signed": 4294967333, "Flag": 7, "Text": "键盘",
             "Code": 7340290, "Fixed": 5, "Unstored": 1})",
         {44, 4464, 37, 1, "键盘", {0, 0x70, 1, 2}, 5, 9}},
        {R"({"Byte": -1, "Word": -1, "Signed": -2, "Flag": -3, "Text": 5, "Code": -1})",
         {255, 65535, -2, 1, "", {0, 0xFF, 0xFF, 0xFF}, 0, 9}},
        {R"({"Byte": 2.9, "Word": "12", "Signed": true, "Flag": 0, "Text": null, "Code": [1]})",
         {2, 0, 1, 0, "", {}, 0, 9}},
        {R"({})", {0, 0, 0, 0, "", {}, 0, 9}},
        {R"([1, 2])", {0, 0, 0, 0, "", {}, 0, 9}},
        {R"("text")", {0, 0, 0, 0, "", {}, 0, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(kSampleFields.Read(Parse(c.json)), c.expected);
        // ReadInto fills an existing record, so Unstored is preset to 3 to show that only members
        // with a row are assigned.
        Sample into;
        into.Unstored = 3;
        kSampleFields.ReadInto(Parse(c.json), into);
        EXPECT_EQ(into.Unstored, 3) << "a field without a row is left as it was";
    }
    // ReadEach gives one record per array element. An object yields none, and a null element still
    // counts, which gives 2 here.
    EXPECT_TRUE(kSampleFields.ReadEach(Parse(R"({"a": 1})")).empty());
    EXPECT_EQ(kSampleFields.ReadEach(Parse(R"([null, {"Byte": 3}])")).size(), 2u);
}

TEST(FieldTable, WritesEveryStoredFieldOnceAndKeepsOtherKeys) {
    // Code {3, 0x30, 0xB6, 0} is written as 0x30B600 = 3192320, because only the last three
    // members are packed and the leading 3 is lost. The flag 7 is written as 7.
    const Sample sample{200, 60000, -5, 7, "低音", {3, 0x30, 0xB6, 0}, 4, 1};
    const Json::Value written = kSampleFields.Write(sample);
    EXPECT_EQ(written, Parse(R"({"Byte": 200, "Word": 60000, "Signed": -5, "Flag": 7,
                                 "Text": "低音", "Code": 3192320})"))
        << "read-only and unstored fields are not written; a flag as it is held";
    EXPECT_TRUE(written["Signed"].isInt()) << "numbers are signed integers";

    // WriteInto overwrites Byte but keeps Fixed, whose row is read-only, and Other, which has no
    // row.
    Json::Value stored = Parse(R"({"Fixed": 1, "Other": [1], "Byte": 1})");
    kSampleFields.WriteInto(sample, stored);
    Json::Value expected = written;
    expected["Fixed"] = 1;
    expected["Other"] = Parse("[1]");
    EXPECT_EQ(stored, expected);

    // A target that is not an object is replaced whole by the written object.
    Json::Value wrongType = Parse("[1, 2]");
    kSampleFields.WriteInto(sample, wrongType);
    EXPECT_EQ(wrongType, written);
}

// For every table: an object with a distinct non-default value under each key
// reads into a record that writes back to the same object, so every key
// reaches a member of its own and comes back from it.
template <typename Table>
void ExpectRoundTrip(const char* name, const Table& table) {
    using Record = typename Table::RecordType;
    SCOPED_TRACE(name);
    Json::Value stored(Json::objectValue);
    Json::Value written(Json::objectValue);
    // n numbers the rows from 1 so that each key gets a distinct value: a Number in row 3 gets 31,
    // and a KeyCode in row 1 gets 0x010203.
    int n = 0;
    for (const auto& row : table.Rows()) {
        ++n;
        Json::Value value;
        switch (row.kind) {
            case FieldKind::Number:
                value = 10 * n + 1;
                break;
            case FieldKind::Flag:
                // A flag reads back as 1 whatever it held, so 1 is the only non-default value that
                // survives the round trip.
                value = 1;
                break;
            case FieldKind::Text:
                value = "名字 " + std::to_string(n);
                break;
            case FieldKind::KeyCode:
                value = n << 16 | (n + 1) << 8 | (n + 2);
                break;
        }
        stored[row.key] = value;
        // Read-only rows go into the input but not into what Write must produce.
        if (row.access == FieldAccess::Stored) written[row.key] = value;

        // Each key on its own must move the record off its defaults. Together with the full write
        // below, this shows that every key has a member.
        Json::Value alone(Json::objectValue);
        alone[row.key] = value;
        EXPECT_FALSE(table.Read(alone) == Record{}) << row.key << " reaches no member";
    }
    // Write must give exactly the stored keys. WriteInto on the full input must change nothing,
    // because read-only keys stay and stored keys are rewritten with equal values. Reading the
    // result again must give the same record.
    const Record record = table.Read(stored);
    EXPECT_EQ(table.Write(record), written);
    Json::Value rewritten = stored;
    table.WriteInto(record, rewritten);
    EXPECT_EQ(rewritten, stored);
    EXPECT_EQ(table.Read(rewritten), record);
}

// Each table is named after the JSON record it serves. The keyboard and mouse SystemStages tables
// share a key name but are checked separately.
TEST(ProfileFields, EveryRecordRoundTripsThroughItsTable) {
    ExpectRoundTrip("LightInfo", kLightInfoFields);
    ExpectRoundTrip("LightList", kLedEffectFields);
    ExpectRoundTrip("AudioLightInfo", kAudioLightFields);
    ExpectRoundTrip("KeyList", kKeyAssignmentFields);
    ExpectRoundTrip("SystemStages, keyboard", kKeyboardSystemFields);
    ExpectRoundTrip("LightColorInfo", kCustomColorFields);
    ExpectRoundTrip("StageDPIs", kDpiStageFields);
    ExpectRoundTrip("SystemStages, mouse", kMouseSystemFields);
    ExpectRoundTrip("ReportStages", kReportStageFields);
    ExpectRoundTrip("CorrectInfo", kCorrectEntryFields);
    ExpectRoundTrip("SystemSetStages", kHeadsetFields);
    ExpectRoundTrip("LEDEffectList", kEffectStepFields);
}

// Collects the JSON keys that a table's rows name, for comparison with the members of a stored
// object.
template <typename Table>
std::set<std::string> KeysOf(const Table& table) {
    std::set<std::string> keys;
    for (const auto& row : table.Rows())
        keys.insert(row.key);
    return keys;
}

// Returns the member names of an object node as a set, and fails the test if the node is not an
// object.
std::set<std::string> MembersOf(const Json::Value& object) {
    EXPECT_TRUE(object.isObject());
    const std::vector<std::string> names = object.getMemberNames();
    return {names.begin(), names.end()};
}

// Returns device node 0 of a factory profile. A missing or unreadable file reads as null and fails
// the check.
Json::Value FactoryNode(const char* file) {
    const Json::Value node = ReadJsonFile(kFactory / file)[ProfileKey::kDevice][0];
    EXPECT_TRUE(node.isObject()) << file;
    return node;
}

// The keys are those of the files on users' disks: each table against the
// factory profile that carries its record, and the two records no factory
// profile fills against their keys as they have always been.
TEST(ProfileFields, StoredKeysAreThoseOfTheFactoryProfiles) {
    const Json::Value keyboard = FactoryNode("keyboard.Json");
    const Json::Value mouse = FactoryNode("mouse.Json");
    const Json::Value headset = FactoryNode("HD.Json");
    struct Case {
        const char* record;
        std::set<std::string> keys;
        std::set<std::string> stored;
    };
    // Ten tables are checked against factory nodes. No factory profile fills LightList or
    // LEDEffectList, so their keys are listed by hand; the effect steps add Time and Cyle to the
    // eight LED keys.
    const Case cases[] = {
        {"LightInfo", KeysOf(kLightInfoFields), MembersOf(keyboard["LightInfo"])},
        {"AudioLightInfo", KeysOf(kAudioLightFields), MembersOf(keyboard["AudioLightInfo"])},
        {"KeyList", KeysOf(kKeyAssignmentFields), MembersOf(keyboard["KeyList"][0])},
        {"SystemStages, keyboard", KeysOf(kKeyboardSystemFields),
         MembersOf(keyboard["SystemStages"])},
        {"LightColorInfo", KeysOf(kCustomColorFields),
         MembersOf(keyboard["CustomLightMode"]["LightColorInfo"][0][0])},
        {"StageDPIs", KeysOf(kDpiStageFields), MembersOf(mouse["DPIStages"]["StageDPIs"][0])},
        {"SystemStages, mouse", KeysOf(kMouseSystemFields), MembersOf(mouse["SystemStages"])},
        {"ReportStages", KeysOf(kReportStageFields), MembersOf(mouse["ReportStages"])},
        {"CorrectInfo", KeysOf(kCorrectEntryFields), MembersOf(mouse["CorrectInfo"][0])},
        {"SystemSetStages", KeysOf(kHeadsetFields), MembersOf(headset["SystemSetStages"])},
        {"LightList",
         KeysOf(kLedEffectFields),
         {"LEDREGMode", "LEDBrightness", "LEDSpeed", "LEDDirection", "LEDMultiColor", "red",
          "green", "blue"}},
        {"LEDEffectList",
         KeysOf(kEffectStepFields),
         {"LEDREGMode", "LEDBrightness", "LEDSpeed", "LEDDirection", "LEDMultiColor", "red",
          "green", "blue", "Time", "Cyle"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.keys, c.stored) << c.record;

    // Every record key of a factory device node is one the profiles know.
    const std::set<std::string> known = {
        ProfileKey::kLightInfo,       ProfileKey::kAudioLightInfo, ProfileKey::kLightList,
        ProfileKey::kKeyList,         ProfileKey::kSystemStages,   ProfileKey::kCustomLightMode,
        ProfileKey::kDpiStages,       ProfileKey::kReportStages,   ProfileKey::kCorrectInfo,
        ProfileKey::kSystemSetStages, ProfileKey::kEqValues,       ProfileKey::kCustomEqNames,
        ProfileKey::kCustomEqValues};
    // Every top-level key of every factory device node, the mouse pad's included, must be one of
    // the known record keys.
    for (const char* file : {"keyboard.Json", "mouse.Json", "MousePad.Json", "HD.Json"}) {
        for (const std::string& key : MembersOf(FactoryNode(file)))
            EXPECT_EQ(known.count(key), 1u) << file << ": " << key;
    }
    // Nested records hold only their sub-keys: the custom light mode holds its group index and
    // colour lists, DPIStages its active stage and list, and an equaliser band only its value.
    EXPECT_EQ(MembersOf(keyboard["CustomLightMode"]),
              (std::set<std::string>{ProfileKey::kCustomLightGroup, ProfileKey::kLightColorInfo}));
    EXPECT_EQ(MembersOf(mouse["DPIStages"]),
              (std::set<std::string>{ProfileKey::kActiveDpiStage, ProfileKey::kDpiStageList}));
    EXPECT_EQ(MembersOf(headset["EQHzValueInfo"][1][0]),
              std::set<std::string>{ProfileKey::kEqBandValue});
}

}  // namespace
}  // namespace omni
