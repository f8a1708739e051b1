/*
 * Starts the built program as a separate process through ProgramRunner in a temporary folder, then
 * judges it from outside by exit codes, log lines and the JSON profile files it writes.
 * Environment variables set before Start turn on simulated devices or a scripted hot-plug
 * sequence. Running the program a second time, or running OMNI_SEND_PROGRAM with a message name
 * and two numeric arguments, talks to the running instance. The tests expect exit code 0 when the
 * sender's input is well formed, and 2 when it is not.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "profiles/JsonFile.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ProgramRunner.h"

namespace omni {
namespace {

using test::ProgramRunner;

TEST(Startup, ASecondStartHandsOverToTheFirstAndEndsWithZero) {
    test::TempDir dir;
    ProgramRunner first(dir);
    ASSERT_TRUE(first.Start());
    // Wait until the first instance listens; without it, the second instance would have no one to
    // hand over to.
    ASSERT_TRUE(first.WaitUntilListening());
    // The second instance takes no arguments and must end with 0 after handing over.
    EXPECT_EQ(first.RunToEnd(OMNI_PROGRAM, {}), 0);
    // The first program received "Omnivar512" with wParam 0 and lParam 1.
    EXPECT_TRUE(first.WaitForLog("软件标示 49152，0d1d"));
    // The first instance keeps running after the hand-over.
    EXPECT_EQ(first.Process().state(), QProcess::Running);
}

TEST(Startup, StartsWithoutItsPrivateFontsAndCreatesTheUserFolders) {
    // A copy of the program beside its skin and factory data but without its
    // "Font" folder still reaches the loop: the first scan brings the window up.
    test::TempDir dir;
    namespace fs = std::filesystem;
    // This is the folder of the built binary, whose skin and DefaultData folders the copy links
    // to.
    const fs::path built = fs::path(OMNI_PROGRAM).parent_path();
    const fs::path copy = dir / "program";
    fs::create_directories(copy);
    fs::copy_file(OMNI_PROGRAM, copy / "omnivar512");
    // Symlinks give the copy its skin and factory data, so Font is the only thing missing.
    fs::create_directory_symlink(built / "skin", copy / "skin");
    fs::create_directory_symlink(built / "DefaultData", copy / "DefaultData");
    ProgramRunner program(dir);
    // The value "all" simulates every device kind, so the loop below expects a folder for each of
    // the four models.
    program.Set("OMNIVAR512_SIMULATE", "all");
    ASSERT_TRUE(program.Start(QString::fromStdString((copy / "omnivar512").string())));
    ASSERT_TRUE(program.WaitForLog("软件标示 49152，0d0d"));
    for (const char* model : {"mouse", "keyboard", "MousePad", "HD"}) {
        const auto folder = program.DataFolder() / model;
        const Json::Value list = ReadJsonFile(folder / "ProfileList.ini");
        // Exactly one profile per model is expected, and its UUID names the profile's .Json file.
        ASSERT_EQ(list["profilelist"].size(), 1u) << model;
        const auto id = list["profilelist"][0]["profileUUID"].asString();
        EXPECT_TRUE(ReadJsonFile(folder / (id + ".Json"))["Device"][0].isObject()) << model;
    }
}

TEST(Startup, AScenarioUnplugGivesOneLossPerSlot) {
    test::TempDir dir;
    // The mousepad plug is the script's last step, so waiting for its log line means the earlier
    // unplug has already been handled.
    test::WriteFileBytes(dir / "hotplug.sim",
                         "0    plug mouse:cable\n"
                         "1500 unplug mouse:cable\n"
                         "2500 plug mousepad\n");
    ProgramRunner program(dir);
    program.Set("OMNIVAR512_SIM_SCRIPT", QString::fromStdString((dir / "hotplug.sim").string()));
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForLog("添加一个鼠标垫设备", 2));
    // The cable's control and notification interfaces: one loss each.
    EXPECT_EQ(program.LogCount("删除一个鼠标设备"), 2);
    // The loss is logged once for the slot, not once per interface.
    EXPECT_EQ(program.LogCount("鼠标设备丢失"), 1);
}

TEST(Startup, AGameEventFromAnotherProgramReachesTheCurrentDevice) {
    test::TempDir dir;
    ProgramRunner program(dir);
    program.Set("OMNIVAR512_SIMULATE", "mousepad");
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForLog("软件标示 49152，0d0d"));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the connect timer
    // Game_Start carries 0 and 5, and 5 is the lighting mode that the profile's
    // LightInfo.SelectItem must take.
    EXPECT_EQ(program.RunToEnd(OMNI_SEND_PROGRAM, {"Game_Start", "0", "5"}), 0);

    const auto folder = program.DataFolder() / "MousePad";
    const auto id = ReadJsonFile(folder / "ProfileList.ini")["profilelist"][0]["profileUUID"];
    const auto profile = folder / (id.asString() + ".Json");
    auto mode = [&] {
        return ReadJsonFile(profile)["Device"][0]["LightInfo"]["SelectItem"].asInt();
    };
    // Poll for at most 100 × 20 ms, that is 2 s, for the profile file to show mode 5.
    for (int i = 0; i < 100 && mode() != 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(mode(), 5);
    // After a further 5.5 s the temporary mode must have given way to the remembered one.
    std::this_thread::sleep_for(std::chrono::milliseconds(5500));
    EXPECT_EQ(mode(), 1) << "back to the remembered mode (mode 0 is remembered as 1)";
}

TEST(Startup, BadPeersNeverHurtTheProgram) {
    test::TempDir dir;
    ProgramRunner program(dir);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitUntilListening());
    // An unknown but well-formed name still exits 0. A name with a space, or a non-numeric
    // argument, exits 2.
    EXPECT_EQ(program.RunToEnd(OMNI_SEND_PROGRAM, {"No_Such_Message", "1", "2"}), 0);
    EXPECT_EQ(program.RunToEnd(OMNI_SEND_PROGRAM, {"bad name", "1", "2"}), 2);
    EXPECT_EQ(program.RunToEnd(OMNI_SEND_PROGRAM, {"Game_Start", "x", "2"}), 2);
    // A later instance can still hand over, which shows the listener survived the bad input.
    EXPECT_EQ(program.RunToEnd(OMNI_PROGRAM, {}), 0) << "still answering";
    EXPECT_EQ(program.Process().state(), QProcess::Running);
}

}  // namespace
}  // namespace omni
