/*
 * Exercises the JSON file layer that profiles are stored through. Writes must match a golden
 * styled file with CR LF line ends and raw UTF-8 text. A failed, size-limited or killed write must
 * leave the old file byte for byte; forked children cause these failures through folder
 * permissions, a file-size limit and SIGKILL. Reads return null for anything that cannot be
 * parsed. RemoveStaleTemporaries clears leftovers of profile files only, and only when no write
 * holds the folder's shared lock, while the JsonRead helpers give defaults and narrowed values.
 */
#include "profiles/JsonFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "tests/support/TestSupport.h"

namespace omni {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(OMNI_TEST_DATA_DIR) / "golden";

// Builds a small profile with nested records, array entries and non-ASCII text; its styled form
// must equal the golden file.
Json::Value SampleDocument() {
    Json::Value doc;
    doc["profilename"] = "profile";
    doc["profileUUID"] = "2024_05_01_13_02_09_045";
    Json::Value light;
    light["SelectItem"] = 5;
    light["Light"] = 4;
    light["Red"] = 255;
    light["MultiColor"] = 1;
    doc["Device"][0]["LightInfo"] = light;
    doc["Device"][0]["KeyList"][0]["Assignment"] = 0x200029;
    doc["Device"][0]["KeyList"][1]["Assignment"] = 0x70;
    doc["Device"][0]["Name"] = "键盘";
    return doc;
}

TEST(JsonFile, WritesTheStoredLayout) {
    test::TempDir dir;
    ASSERT_TRUE(WriteJsonFile(dir / "p.Json", SampleDocument()));
    const std::string written = test::ReadFileBytes(dir / "p.Json");
    EXPECT_EQ(written, test::ReadFileBytes(kGolden / "styled.json"));
    // Every line ends with CR LF, and the file with exactly one.
    EXPECT_EQ(written.find("\n") - 1, written.find("\r\n"));
    // The last three bytes must be the closing brace and a single CR LF.
    EXPECT_EQ(written.substr(written.size() - 3), "}\r\n");
    EXPECT_EQ(written.find("\r\r"), std::string::npos);
}

TEST(JsonFile, ReadsWhatItWroteAndAcceptsEitherLineEnd) {
    test::TempDir dir;
    WriteJsonFile(dir / "p.Json", SampleDocument());
    EXPECT_EQ(ReadJsonFile(dir / "p.Json"), SampleDocument());
    // A file written with plain LF line ends parses too.
    test::WriteFileBytes(dir / "lf.json", "{\n \"a\": 1\n}\n");
    EXPECT_EQ(ReadJsonFile(dir / "lf.json")["a"].asInt(), 1);
}

TEST(JsonFile, TextIsStoredAsUtf8AndEveryStringRoundTrips) {
    test::TempDir dir;
    Json::Value doc;
    const char* texts[] = {"键盘",         "quote \" and backslash \\", "\\u00e9 stays text",
                           "tab\tctl\x01", "emoji \xF0\x9F\x8E\xAE",    "é"};
    for (const char* t : texts)
        doc.append(t);
    ASSERT_TRUE(WriteJsonFile(dir / "t.json", doc));
    const std::string bytes = test::ReadFileBytes(dir / "t.json");
    // Non-ASCII text appears as raw UTF-8 inside quotes, while a control byte such as 0x01 is
    // written as an escape.
    EXPECT_NE(bytes.find("\"键盘\""), std::string::npos);
    EXPECT_NE(bytes.find("\\u0001"), std::string::npos) << "control characters stay escaped";
    EXPECT_EQ(ReadJsonFile(dir / "t.json"), doc);
}

TEST(JsonFile, AnEmptyPathIsNeverWritten) {
    EXPECT_FALSE(WriteJsonFile("", Json::Value(1)));
    EXPECT_FALSE(WriteFileAtomically(std::filesystem::path(), "x"));
}

TEST(JsonFile, UnreadableFilesReadAsNull) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "empty.json", "");
    test::WriteFileBytes(dir / "broken.json", "{\"a\": [1, 2");
    test::WriteFileBytes(dir / "binary.json", std::string("\x00\xff\x01", 3));
    // A missing file, an empty one, truncated JSON and non-text bytes all give null rather than an
    // error.
    for (const char* name : {"missing.json", "empty.json", "broken.json", "binary.json"}) {
        EXPECT_TRUE(ReadJsonFile(dir / name).isNull()) << name;
    }
    EXPECT_TRUE(ReadJsonFile(dir.Path()).isNull()) << "a folder is not a document";
}

TEST(JsonFile, NestingBeyondTheReadersLimitReadsAsNull) {
    test::TempDir dir;
    // With 100000 levels of nesting, parsing must stop at the reader's depth limit and give null,
    // for a string and a file alike.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    test::WriteFileBytes(dir / "deep.json", deep);
    EXPECT_TRUE(ParseJson(deep).isNull());
    EXPECT_TRUE(ReadJsonFile(dir / "deep.json").isNull());
}

TEST(JsonFile, AcceptsAByteOrderMarkAndKeepsComments) {
    test::TempDir dir;
    // The file starts with a UTF-8 byte order mark and a comment line. The comment is kept on the
    // value and comes back in the output of FormatJson.
    test::WriteFileBytes(dir / "bom.json", "\xEF\xBB\xBF// factory data\r\n{ \"a\" : 3 }\r\n");
    const Json::Value doc = ReadJsonFile(dir / "bom.json");
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc["a"].asInt(), 3);
    EXPECT_NE(FormatJson(doc).find("// factory data"), std::string::npos);
}

TEST(JsonFile, AWriteIntoAReadOnlyFolderLeavesThePreviousFile) {
    test::TempDir dir;
    const fs::path file = dir / "keep.Json";
    test::WriteFileBytes(file, "{ \"old\" : 1 }\r\n");
    // Only read and search rights remain on the folder, so no new entry can be created in it.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // Root ignores folder permissions, so write as an unprivileged user.
    const pid_t child = fork();
    if (child == 0) {
        // If a root process cannot drop to the unprivileged id, the child exits with 3, which the
        // parent's status check then reports.
        if (::getuid() == 0 && ::setuid(65534) != 0) _exit(3);
        // The child exits with 1 if the write claimed success and with 0 if it reported failure.
        _exit(WriteJsonFile(file, SampleDocument()) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Write rights are restored before the assertions so that the temporary folder can still be
    // removed if one of them fails.
    fs::permissions(dir.Path(), fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report failure";
    EXPECT_EQ(test::ReadFileBytes(file), "{ \"old\" : 1 }\r\n");
}

TEST(JsonFile, AnInterruptedWriteLeavesThePreviousFileByteForByte) {
    test::TempDir dir;
    const fs::path file = dir / "keep.Json";
    test::WriteFileBytes(file, "{ \"old\" : 1 }\r\n");
    Json::Value big;
    for (int i = 0; i < 20000; ++i)
        big["list"][i] = "a value long enough to need many blocks";
    // The child is killed by the file-size limit in the middle of its write.
    const pid_t child = fork();
    if (child == 0) {
        // With a 4096-byte limit, a write past it raises SIGXFSZ, whose default action ends the
        // child, so _exit is not reached.
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        WriteJsonFile(file, big);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    // The old file is untouched because the write never got past its temporary.
    EXPECT_EQ(test::ReadFileBytes(file), "{ \"old\" : 1 }\r\n");
}

// Lists the names of every entry in a folder, whatever its kind.
std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Decides whether a target name is a profile file for RemoveStaleTemporaries. The match is
// case-sensitive, so a name ending in .json does not count.
bool IsProfileFile(std::string_view name) {
    return name.ends_with(".Json");
}

// Killed at any moment, a write leaves the file whole; what it leaves behind
// is its temporary, which the next start clears.
TEST(JsonFile, KilledWritesLeaveWholeFilesAndTemporariesThatAStartClears) {
    test::TempDir dir;
    const fs::path file = dir / "keep.Json";
    Json::Value big;
    for (int i = 0; i < 20000; ++i)
        big["list"][i] = "a value long enough to need many blocks";
    // A first complete write gives the byte image that every killed write must leave in place.
    ASSERT_TRUE(WriteJsonFile(file, big));
    const std::string whole = test::ReadFileBytes(file);

    // Stopped by the file-size limit in mid-write: its temporary stays for sure.
    pid_t child = fork();
    if (child == 0) {
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        WriteJsonFile(file, big);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Then writes killed (SIGKILL) after 0 to 2.4 ms.
    for (int k = 0; k < 25; ++k) {
        child = fork();
        if (child == 0) {
            for (;;)
                WriteJsonFile(file, big);
        }
        usleep(static_cast<useconds_t>(k * 100));
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ASSERT_EQ(test::ReadFileBytes(file), whole) << k;
    }
    // What remains besides the profile must be temporaries, at least the one the size limit left,
    // and each must name keep.Json as its target.
    std::set<std::string> names = FileNames(dir.Path());
    names.erase("keep.Json");
    ASSERT_GE(names.size(), 1u);
    for (const std::string& name : names)
        EXPECT_EQ(TemporaryTarget(name), "keep.Json") << name;

    // The count returned is the number of files removed; afterwards only the unchanged profile
    // stays.
    EXPECT_EQ(RemoveStaleTemporaries(dir.Path(), IsProfileFile), static_cast<int>(names.size()));
    EXPECT_EQ(FileNames(dir.Path()), std::set<std::string>{"keep.Json"});
    EXPECT_EQ(test::ReadFileBytes(file), whole);
}

TEST(JsonFile, OnlyTemporariesOfTheStoresOwnFilesAreRemoved) {
    test::TempDir dir;
    // Stale names are a profile name plus .tmp and one to six digits, with leading zeros allowed.
    const std::set<std::string> stale = {"a.Json.tmp1", "a.Json.tmp999999",
                                         "2024_05_01_13_02_09_045.Json.tmp000042"};
    // Kept names have no digits, seven digits, or a non-digit or sign after .tmp. Also kept: a
    // name with no target part, .tmp that is not at the end, and targets that fail IsProfileFile,
    // such as .config or a lower-case .json.
    const std::set<std::string> kept = {
        "a.Json", "a.Json.tmp",   "a.Json.tmp1234567", "a.Json.tmp12x", "a.Json.tmp-1",
        ".tmp12", "a.tmp12.Json", "macro.config.tmp5", "a.json.tmp5",   "notes.txt",
        "outside"};
    for (const std::string& name : stale)
        test::WriteFileBytes(dir / name, "half");
    for (const std::string& name : kept)
        test::WriteFileBytes(dir / name, "kept");
    // A folder and a symlink with stale-looking names are left alone, and the file the symlink
    // points to survives.
    fs::create_directory(dir / "b.Json.tmp5");
    fs::create_symlink(dir / "outside", dir / "c.Json.tmp6");

    EXPECT_EQ(RemoveStaleTemporaries(dir.Path(), IsProfileFile), 3);
    std::set<std::string> expected = kept;
    expected.insert({"b.Json.tmp5", "c.Json.tmp6"});
    EXPECT_EQ(FileNames(dir.Path()), expected);
    for (const std::string& name : kept)
        EXPECT_EQ(test::ReadFileBytes(dir / name), "kept") << name;

    // A missing folder and an empty path remove nothing and report 0.
    EXPECT_EQ(RemoveStaleTemporaries(dir / "missing", IsProfileFile), 0);
    EXPECT_EQ(RemoveStaleTemporaries(fs::path(), IsProfileFile), 0);
}

// A write holds a shared lock on its folder while its temporary exists; a
// start that finds the folder locked leaves every temporary for the next one.
TEST(JsonFile, TemporariesAreLeftAloneWhileAWriteIsUnderWay) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "a.Json.tmp17", "being written");
    // Taking the folder's shared flock, as a write would, makes RemoveStaleTemporaries find the
    // folder locked and remove nothing.
    const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_SH), 0);
    EXPECT_EQ(RemoveStaleTemporaries(dir.Path(), IsProfileFile), 0);
    EXPECT_TRUE(fs::exists(dir / "a.Json.tmp17"));
    EXPECT_TRUE(WriteJsonFile(dir / "b.Json", Json::Value(1))) << "writes share the lock";
    ::close(folder);
    // Once the lock is released, the temporary is removed and only the file just written remains.
    EXPECT_EQ(RemoveStaleTemporaries(dir.Path(), IsProfileFile), 1);
    EXPECT_EQ(FileNames(dir.Path()), std::set<std::string>{"b.Json"});
}

TEST(JsonRead, DefaultsAndNarrowing) {
    Json::Value node;
    node["Light"] = 300;
    node["flag"] = 7;
    node["neg"] = -1;
    node["text"] = "x";
    node["wrong"] = "12";
    node["list"][0] = 1;
    // U8 keeps the low byte (300 to 44), Flag turns any non-zero value into 1, and U16 wraps -1 to
    // 0xFFFF. A missing key gives 0.
    EXPECT_EQ(JsonRead::U8(node, "Light"), 44);
    EXPECT_EQ(JsonRead::Flag(node, "flag"), 1);
    EXPECT_EQ(JsonRead::Flag(node, "missing"), 0);
    EXPECT_EQ(JsonRead::U16(node, "neg"), 0xFFFF);
    EXPECT_EQ(JsonRead::Number(node, "missing"), 0);
    EXPECT_EQ(JsonRead::Number(node, "wrong"), 0)
        << "a string where a number belongs reads as missing";
    EXPECT_EQ(JsonRead::String(node, "text"), "x");
    // String on a number gives empty text. Array always returns an array, which is empty when the
    // key is missing or holds another type.
    EXPECT_EQ(JsonRead::String(node, "Light"), "");
    EXPECT_EQ(JsonRead::Array(node, "list").size(), 1u);
    EXPECT_TRUE(JsonRead::Array(node, "missing").isArray());
    EXPECT_EQ(JsonRead::Array(node, "text").size(), 0u);
    EXPECT_EQ(JsonRead::Number(Json::Value(), "x"), 0) << "a null node has no keys";
    // Element past the end of an array gives null.
    EXPECT_TRUE(JsonRead::Element(node["list"], 5).isNull());
}

}  // namespace
}  // namespace omni
