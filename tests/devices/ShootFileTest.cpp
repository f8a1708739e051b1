/*
 * Tests the gun files that store each bullet as six consecutive entries of a JSON "Events" array,
 * so bullet n occupies entries 6n to 6n + 5. SaveBullet rewrites only those six entries, pads the
 * array with nulls up to them and keeps every other member of the document. LoadBullet and
 * ReadBullet turn missing or mistyped entries into a right, down, all-zero bullet. Other tests
 * cover FileName's gun range, ParseNumber's reading of a text number, and Copy, which copies raw
 * bytes and leaves the destination unchanged whenever it fails.
 */
#include "devices/ShootFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "profiles/JsonFile.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using test::TempDir;

// Expected Action text and the three integer fields of one written entry.
struct Row {
    const char* action;
    int button, delay, type;
};

// Checks entries first to first + 5 against rows; the ASSERT returns from this helper on the first
// entry whose fields are not JSON integers, so later entries are then left unchecked.
void ExpectEntries(const Json::Value& events, Json::ArrayIndex first, const Row (&rows)[6]) {
    for (Json::ArrayIndex i = 0; i < 6; ++i) {
        SCOPED_TRACE("entry " + std::to_string(first + i));
        const Json::Value& e = events[first + i];
        EXPECT_EQ(e["Action"].asString(), rows[i].action);
        ASSERT_TRUE(e["Button"].isInt() && e["Delay"].isInt() && e["Type"].isInt())
            << "written as JSON integers";
        EXPECT_EQ(e["Button"].asInt(), rows[i].button);
        EXPECT_EQ(e["Delay"].asInt(), rows[i].delay);
        EXPECT_EQ(e["Type"].asInt(), rows[i].type);
    }
}

// Reads in binary mode so line endings and control bytes compare exactly as written.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Opening an ofstream truncates, so this replaces the file's whole content.
void Put(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(ShootFile, ABulletIsWrittenAsItsSixEntries) {
    struct Case {
        const char* name;
        ShootBullet values;
        Row rows[6];
    };
    // Entries 1 and 2 are the same in both cases; entries 3 and 5 say "down" when left is set, and
    // entries 4 and 6 say "down" when up is set, as the second test also shows with left set and
    // up clear.
    const Case cases[] = {
        {"LeftAndUp",
         {true, 3, true, 12, 90},
         {{"down", 1, 10, 1},
          {"up", 1, 0, 1},
          {"down", 3, 5, 4},
          {"down", 12, 90, 5},
          {"down", 0, 0, 4},
          {"down", 0, 0, 5}}},
        {"RightAndDown",
         {false, 3, false, 12, 90},
         {{"down", 1, 10, 1},
          {"up", 1, 0, 1},
          {"up", 3, 5, 4},
          {"up", 12, 90, 5},
          {"up", 0, 0, 4},
          {"up", 0, 0, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "ShootData_0.Shoot";
        // Bullet 5 is entries 30 to 35, so a fresh file grows to 36 entries.
        ASSERT_TRUE(ShootFile::SaveBullet(file, 5, c.values));
        const Json::Value events = ReadJsonFile(file)["Events"];
        ASSERT_EQ(events.size(), 36u);
        ExpectEntries(events, 30, c.rows);
        EXPECT_TRUE(events[29].isNull()) << "entries before the bullet are left alone";
        const ShootBullet back = ShootFile::LoadBullet(file, 5);
        EXPECT_EQ(back.left, c.values.left);
        EXPECT_EQ(back.up, c.values.up);
        // x comes back from entry 3's Button, y from entry 4's Button and delay from entry 4's
        // Delay, matching where the rows put them.
        EXPECT_EQ(back.x, 3);
        EXPECT_EQ(back.y, 12);
        EXPECT_EQ(back.delay, 90);
    }
}

TEST(ShootFile, SavingKeepsWhatTheFileHeldBesideTheBullet) {
    TempDir dir;
    const auto file = dir / "gun.Shoot";
    Json::Value document;
    document["Name"] = "kept";
    for (int i = 0; i < 6; ++i) {
        Json::Value event;
        event["Action"] = "up";
        event["Button"] = 1;
        event["Delay"] = "7";  // a macro file's text delay stays as it was
        event["Type"] = 1;
        event["Note"] = i;
        document["Events"].append(event);
    }
    document["Events"][2] = 17;  // an entry of the wrong type becomes an event
    ASSERT_TRUE(WriteJsonFile(file, document));

    // Bullet 29, the highest accepted (30 is refused below), lands on entries 174 to 179.
    ASSERT_TRUE(ShootFile::SaveBullet(file, 29, {true, -4, false, 250, 1000}));
    const Json::Value saved = ReadJsonFile(file);
    EXPECT_EQ(saved["Name"], "kept");
    const Json::Value& events = saved["Events"];
    ASSERT_EQ(events.size(), 180u) << "extended to the last bullet";
    // Events 0, 1, 3, 4 and 5 keep their text Delay and Note because they lie outside bullet 29.
    EXPECT_EQ(events[0]["Delay"], "7");
    EXPECT_EQ(events[5]["Note"].asInt(), 5) << "other members stay";
    EXPECT_TRUE(events[2].isInt()) << "only the saved bullet's entries are rewritten";
    // The padding between the old end (6) and the bullet (174) is null, not default events.
    for (Json::ArrayIndex i = 6; i < 174; ++i) ASSERT_TRUE(events[i].isNull()) << i;
    ExpectEntries(events, 174,
                  {{"down", 1, 10, 1},
                   {"up", 1, 0, 1},
                   {"down", -4, 5, 4},
                   {"up", 250, 1000, 5},
                   {"down", 0, 0, 4},
                   {"up", 0, 0, 5}});

    // The bullets in between read back empty: right, down, all 0.
    const ShootBullet empty = ShootFile::LoadBullet(file, 12);
    EXPECT_FALSE(empty.left || empty.up);
    EXPECT_EQ(empty.x + empty.y + empty.delay, 0);
}

TEST(ShootFile, UntrustedShapesReadAsEmptyAndSaveIntoAFreshDocument) {
    // Each content is written raw; reading must give an empty bullet and saving must still
    // succeed, after which the value reads back.
    const char* contents[] = {
        "",                                             // empty
        "not json",                                     // unparsable
        "[1, 2, 3]",                                    // root of another type
        R"({"Events": 5})",                             // events of another type
        R"({"Events": [0, 0, "x", {"Button": "9"}]})",  // entries of other types
    };
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        TempDir dir;
        const auto file = dir / "gun.Shoot";
        Put(file, content);
        const ShootBullet read = ShootFile::LoadBullet(file, 0);
        EXPECT_FALSE(read.left || read.up);
        EXPECT_EQ(read.x, 0) << "a string is shown as 0";
        EXPECT_EQ(read.y + read.delay, 0);
        ASSERT_TRUE(ShootFile::SaveBullet(file, 0, {false, 1, false, 2, 3}));
        // Only delay is checked, as proof that the save replaced the unusable content with a
        // readable document.
        EXPECT_EQ(ShootFile::LoadBullet(file, 0).delay, 3);
    }
    // Case is ignored when reading a direction.
    const Json::Value mixed = ParseJson(
        R"({"Events": [{}, {}, {"Action": "DOWN", "Button": 4}, {"Action": "Down", "Button": 6, "Delay": 70}]})");
    // ReadBullet works on an already parsed value; bullet 0 is entries 0 to 5, so "DOWN" on entry
    // 2 sets left and "Down" on entry 3 sets up, while entries 4 and 5 are absent.
    const ShootBullet read = ShootFile::ReadBullet(mixed, 0);
    EXPECT_TRUE(read.left && read.up);
    EXPECT_EQ(read.y, 6);
    EXPECT_EQ(read.delay, 70);
}

TEST(ShootFile, GunsAndBulletsOutOfRangeAreRefused) {
    // Guns 0 to 3 have names; -1 and 4 give an empty name.
    EXPECT_EQ(ShootFile::FileName(0), "ShootData_0.Shoot");
    EXPECT_EQ(ShootFile::FileName(3), "ShootData_3.Shoot");
    EXPECT_EQ(ShootFile::FileName(-1), "");
    EXPECT_EQ(ShootFile::FileName(4), "");

    TempDir dir;
    const auto file = dir / "gun.Shoot";
    // Bullets -1 and 30 fall outside 0 to 29; a refused save must not even create the file.
    for (int bullet : {-1, 30}) {
        EXPECT_FALSE(ShootFile::SaveBullet(file, bullet, {true, 1, true, 1, 1})) << bullet;
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST(ShootFile, TypedNumbersReadLikeTheirDecimalStart) {
    // Leading spaces and one sign are skipped, then digits are read up to the first non-digit; no
    // digit gives 0 ("- 3" has a space after the sign), and values beyond 32 bits clamp to the
    // int32 limits.
    const std::pair<const char*, int32_t> cases[] = {
        {"90", 90},          {"  +12", 12},       {"-7", -7},
        {"abc", 0},          {"", 0},             {"15ms", 15},
        {"- 3", 0},          {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ShootFile::ParseNumber(text), value) << text;
}

TEST(ShootFile, ACopyIsExactOrLeavesTheDestinationAsItWas) {
    TempDir dir;
    const auto source = dir / "source.shoot";
    const auto target = dir / "target";
    // CR LF, a control byte and trailing text make sure the copy is byte for byte and not a JSON
    // rewrite.
    const std::string bytes = "{ \"Events\" : [] }\r\n\x01 not parsed";
    Put(source, bytes);
    ASSERT_EQ(ShootFile::Copy(source, target), ShootCopyResult::Ok);
    EXPECT_EQ(Bytes(target), bytes);

    // The target now holds "mine", so every failing Copy below can be checked for leaving it
    // untouched.
    Put(target, "mine");
    EXPECT_EQ(ShootFile::Copy(dir / "missing", target), ShootCopyResult::SourceUnreadable);
    EXPECT_EQ(ShootFile::Copy(dir.Path(), target), ShootCopyResult::SourceUnreadable)
        << "a folder is no file";
    // One byte over kMaxFileBytes is refused before anything is written.
    Put(source, std::string(ShootFile::kMaxFileBytes + 1, ' '));
    EXPECT_EQ(ShootFile::Copy(source, target), ShootCopyResult::SourceTooLarge);
    // The source is readable (it holds "mine") but the destination's folders do not exist.
    EXPECT_EQ(ShootFile::Copy(dir / "target", dir / "no" / "such" / "folder"),
              ShootCopyResult::WriteFailed);
    EXPECT_EQ(Bytes(target), "mine") << "never truncated by a failed copy";
}

}  // namespace
}  // namespace omni
