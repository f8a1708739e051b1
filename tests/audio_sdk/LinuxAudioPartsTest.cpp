// The Linux library's pure parts: finding the headset, the state file, and
// knowing its own modules.

#include <gtest/gtest.h>

#include <filesystem>

#include "audio_sdk/linux/HeadsetAudioState.h"
#include "audio_sdk/linux/HeadsetMatch.h"
#include "audio_sdk/linux/ServerModules.h"
#include "tests/support/TestSupport.h"

namespace omni::audio {
namespace {

// The strings are read as hex. Letter case, a "0x" prefix and a missing leading zero are all
// accepted. Swapped ids, null, empty strings, an extra digit, a non-hex digit and trailing space
// all fail.
TEST(HeadsetMatch, TheUsbIdsMatchAsHexWhateverTheirCase) {
    struct Case {
        const char* vendor;
        const char* product;
        bool match;
    } cases[] = {
        {"0c76", "1630", true},   {"0C76", "1630", true},  {"0x0c76", "0x1630", true},
        {"c76", "1630", true},    {"0c76", "1631", false}, {"1630", "0c76", false},
        {nullptr, "1630", false}, {"", "", false},         {"10c76", "1630", false},
        {"0c7g", "1630", false},  {"0c76 ", "1630", false},
    };
    // A null vendor is printed as "null", because streaming a null char pointer is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(MatchesUsbId(c.vendor, c.product, 0x0C76, 0x1630), c.match)
            << (c.vendor ? c.vendor : "null") << " " << c.product;
}

// Every field is given a value other than its default, so a field that is lost on save or load
// shows up. A missing file loads as the default state.
TEST(HeadsetAudioState, TheStateFileKeepsEverySettingAcrossAReload) {
    test::TempDir dir;
    const auto file = dir / "Omnivar512" / "headset-audio.conf";
    HeadsetAudioState s;
    s.monitorLevel = 0.37;
    s.monitorMuted = false;
    s.eqEnabled = true;
    s.bands = {7, 11, 2, -3, -1, 4, 9, 12, 9, 5};
    ASSERT_TRUE(SaveHeadsetAudioState(file, s));
    EXPECT_EQ(LoadHeadsetAudioState(file), s);
    EXPECT_EQ(LoadHeadsetAudioState(dir / "absent.conf"), HeadsetAudioState{});
}

// The lambda stands in for the environment. An absolute XDG_CONFIG_HOME is used as it is, while an
// unset or relative one falls back to HOME/.config.
TEST(HeadsetAudioState, TheFileStaysWhereEarlierVersionsKeptIt) {
    struct Case {
        const char* configHome;
        const char* expected;
    } cases[] = {
        {"/x/cfg", "/x/cfg/Omnivar512/headset-audio.conf"},
        {nullptr, "/home/u/.config/Omnivar512/headset-audio.conf"},
        {"cfg", "/home/u/.config/Omnivar512/headset-audio.conf"},  // relative: not counted
    };
    for (const Case& c : cases) {
        const UserFolders folders = UserFolders::FromEnvironment([&](const char* name) {
            const std::string n = name;
            return n == "XDG_CONFIG_HOME" ? c.configHome : n == "HOME" ? "/home/u" : nullptr;
        });
        EXPECT_EQ(HeadsetAudioStatePath(folders), std::filesystem::path(c.expected))
            << (c.configHome ? c.configHome : "unset");
    }
}

// Bad lines are dropped one at a time: a level of 2, "yes" for a flag, nine bands, and a line
// without '='. The valid monitor_muted=0 still applies. In the second file a single band of 25
// rejects the whole list.
TEST(HeadsetAudioState, ValuesOutOfRangeOrMalformedKeepTheirDefaults) {
    test::TempDir dir;
    const auto file = dir / "headset-audio.conf";
    test::WriteFileBytes(file,
                         "monitor_level=2\nmonitor_muted=0\neq_enabled=yes\n"
                         "eq_bands=1,2,3,4,5,6,7,8,9\nnonsense\n");
    HeadsetAudioState expected;
    expected.monitorMuted = false;
    EXPECT_EQ(LoadHeadsetAudioState(file), expected);
    test::WriteFileBytes(file, "eq_bands=0,0,0,0,0,0,0,0,0,25\n");
    EXPECT_EQ(LoadHeadsetAudioState(file).bands, EqBands{});
}

TEST(HeadsetAudioState, AFileThatCannotBeWrittenIsReportedAndLeftAsItWas) {
    test::TempDir dir;
    // A regular file sits where the state folder would have to be created, so the save must report
    // false.
    test::WriteFileBytes(dir / "blocker", "a file where the folder would be");
    EXPECT_FALSE(SaveHeadsetAudioState(dir / "blocker" / "headset-audio.conf", {}));
}

TEST(ServerModules, TheLibraryKnowsItsOwnModulesAndNoOthers) {
    const ModuleLoad monitor = MonitorLoopback("mic", "phones");
    const ModuleLoad eq = EqualiserSink("phones", {});
    // A module counts as the library's own only when both the module name and the tagged argument
    // match.
    EXPECT_EQ(RoleOf(monitor.name, monitor.argument), OwnModuleRole::kMonitor);
    EXPECT_EQ(RoleOf(eq.name, eq.argument), OwnModuleRole::kEqualiser);
    EXPECT_EQ(RoleOf("module-loopback", "source=mic sink=phones"), OwnModuleRole::kNone);
    EXPECT_EQ(RoleOf("module-null-sink", monitor.argument), OwnModuleRole::kNone);
}

// Quotes and spaces inside a device name are escaped within quotes, so the name stays a single
// module argument.
TEST(ServerModules, DeviceNamesStayOneArgumentWhateverTheyHoldAndBandsAreTheGains) {
    EXPECT_NE(MonitorLoopback("a b\"c", "d").argument.find("source=\"a b\\\"c\" sink=\"d\""),
              std::string::npos);
    EXPECT_NE(EqualiserSink("phones", {7, 11, 2, -3, -1, 4, 9, 12, 9, 5})
                  .argument.find("sink_master=\"phones\" plugin=caps label=Eq10 "
                                 "control=7,11,2,-3,-1,4,9,12,9,5"),
              std::string::npos);
}

}  // namespace
}  // namespace omni::audio
