/*
 * Checks how KeyboardParameters turns lighting settings and system stages into the keyboard's
 * 30-byte parameter block, and how a reported mode code maps back to a list index. It then checks
 * how WriteDeviceParameters sends that block to the simulated firmware. ModeList builds the
 * mode-code table that Build and ModeIndex consult. The fixture tests connect the simulated
 * keyboard and count the begin-config, write and end-config requests that one write produces. They
 * also check the refusals for a closed port and for profile numbers out of range.
 */
#include <gtest/gtest.h>

#include "devices/KeyboardParameters.h"
#include "devices/effects/NameLists.h"
#include "tests/keyboard/KeyboardFixture.h"

namespace omni {
namespace {

using test::KeyboardFixture;
using P = KeyboardParameters;

// Only the codes matter here: the names are left empty and every mode is marked visible.
NameLists ModeList(std::vector<int> values) {
    NameLists names;
    names.lightModeValues = std::move(values);
    names.lightModeNames.resize(names.lightModeValues.size());
    names.lightModeVisible.resize(names.lightModeValues.size(), true);
    return names;
}

TEST(KeyboardParameters, TheTransferCarriesTheModeCodeAndTheInvertedSpeed) {
    // Index i has code 40 + i, except index 2 (music) and 3 (host colour).
    const NameLists names = ModeList({40, 41, 29, 30, 44});
    struct Case {
        uint8_t mode, speed, light;
        uint8_t code, storedSpeed, storedLight;
    };
    // The stored speed is 4 minus the speed, so speed 0 becomes 4 and speed 3 becomes 1. Speed 9
    // and light 9 are first limited to 4, which gives a stored speed of 0 and a light of 4.
    // Indices 2 and 3, which carry 29 and 30, go out as kHostMode.
    const Case cases[] = {
        {0, 4, 4, 40, 0, 4},           {1, 0, 2, 41, 4, 2}, {2, 1, 1, P::kHostMode, 3, 1},
        {3, 3, 0, P::kHostMode, 1, 0}, {9, 9, 9, 9, 0, 4},  // past the list the index is the code;
                                                            // levels above 4 count as 4
    };
    KeyboardSystemStages stages;
    stages.WFlag = 1;
    stages.Key6Flag = 0;
    stages.WinFlag = 1;
    stages.PollingRate = 2;
    stages.Repeat = 31;  // kept in the profile only
    for (const Case& c : cases) {
        LightInfo light;
        light.SelectItem = c.mode;
        light.Speed = c.speed;
        light.Light = c.light;
        light.Fx = 1;
        light.MultiColor = 1;
        light.Red = 7;
        light.Green = 8;
        light.Blue = 9;
        light.ZZCCLedMode = 3;
        // CustomGroup 4 has no byte in the expected block.
        light.CustomGroup = 4;
        // The last argument, 6, becomes byte 0 of the block.
        const P p = P::Build(light, stages, names, 6);
        // Byte 0 holds the last Build argument, byte 1 the mode code, byte 2 the brightness, byte
        // 3 the inverted speed, and bytes 4 and 5 Fx and MultiColor. Bytes 6 to 8 hold red, green
        // and blue, byte 18 holds ZZCCLedMode, and bytes 19 to 22 hold WFlag, Key6Flag, WinFlag
        // and PollingRate. Every other byte is zero.
        const std::array<uint8_t, 30> expected = {6,
                                                  c.code,
                                                  c.storedLight,
                                                  c.storedSpeed,
                                                  1,
                                                  1,
                                                  7,
                                                  8,
                                                  9,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  3,
                                                  1,
                                                  0,
                                                  1,
                                                  2,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  0};
        EXPECT_EQ(p.bytes, expected) << "mode " << int(c.mode);
    }
}

TEST(KeyboardParameters, AReportedCodeBecomesTheFirstIndexWithThatCode) {
    // Code 41 sits at both index 1 and index 2; the lookup returns the first of them.
    const NameLists names = ModeList({40, 41, 41, 43});
    P p;
    p[P::kMode] = 41;
    EXPECT_EQ(p.ModeIndex(names), 1);
    p[P::kMode] = 77;
    EXPECT_EQ(p.ModeIndex(names), 77) << "an unknown code stays";
}

TEST_F(KeyboardFixture, LightingWritesTargetProfileZeroAndMakeItCurrent) {
    Connect();
    // The firmware starts on profile 2, so the later check that the write makes profile 0 current
    // shows a real change.
    Firmware().SwitchProfile(2);
    // The lighting page's sequence for a game event: set the mode, store, apply, send.
    LightInfo info = keyboard->LightParameters();
    info.SelectItem = 5;
    info.Light = 2;
    info.Speed = 1;
    keyboard->SetLightParameters(info);
    keyboard->SaveProfile();
    keyboard->ApplyProfile();
    Firmware().ClearRequests();
    ASSERT_EQ(keyboard->WriteDeviceParameters(0, 0), kResultOk);

    const std::vector<SimRequest> writes = Requests(kCmdWriteParameters);
    ASSERT_EQ(writes.size(), 1u);
    // One write covers the whole 30-byte block from offset 0, bracketed by a single begin-config
    // and a single end-config.
    EXPECT_EQ(writes[0].Offset(), 0);
    EXPECT_EQ(writes[0].Length(), 30);
    EXPECT_EQ(Requests(kCmdBeginConfig).size(), 1u);
    EXPECT_EQ(Requests(kCmdEndConfig).size(), 1u);
    EXPECT_EQ(Firmware().CurrentProfile(), 0);
    const SimKeyboardSettings settings = Firmware().Settings(0);
    EXPECT_EQ(settings.modeCode, 5);
    EXPECT_EQ(settings.brightness, 2);
    // Speed 1 is stored inverted, as 4 minus 1, which is 3.
    EXPECT_EQ(settings.speed, 3);
    EXPECT_EQ(Firmware().Settings(2).red, 0) << "profile 2's record is left alone";
}

TEST_F(KeyboardFixture, HostRenderedModesAreSentAsTheHostCode) {
    Connect();
    // Each of 29 and 30 reaches the firmware as kHostMode instead of as its own number.
    for (uint8_t mode : {29, 30}) {
        SetLighting(mode);
        keyboard->WriteDeviceParameters(0, 0);
        EXPECT_EQ(Firmware().Settings(0).modeCode, P::kHostMode) << "mode " << int(mode);
    }
}

TEST_F(KeyboardFixture, AProfilePastTheParameterMemoryIsRefusedAndAClosedPortSendsNothing) {
    // Before Connect the port is closed, so the write stops with kResultNotOpen.
    EXPECT_EQ(keyboard->WriteDeviceParameters(0, 0), kResultNotOpen);
    Connect();
    Firmware().ClearRequests();
    // -1 and 17 lie on either side of the accepted profiles. Both are refused before any
    // begin-config or write request goes out.
    EXPECT_EQ(keyboard->WriteDeviceParameters(-1, 0), kResultRefused);
    EXPECT_EQ(keyboard->WriteDeviceParameters(17, 0), kResultRefused);
    EXPECT_TRUE(Requests(kCmdWriteParameters).empty());
    EXPECT_TRUE(Requests(kCmdBeginConfig).empty());
}

}  // namespace
}  // namespace omni
