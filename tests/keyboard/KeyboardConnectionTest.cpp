/*
 * Tests what connecting reads from the simulated keyboard and how profile parameters come back
 * from it. Connecting sizes the key table at three bytes per reported key, reads one LED-map byte
 * per key, and matches positions to keys by the factory code each key holds. A key count too large
 * for the tables leaves the earlier maps untouched. WriteRecord plants a profile record in the
 * keyboard's parameter memory so that ReadParameters can be checked field by field and against the
 * saved file. The last test checks that reloading copies the factory profile into the current one.
 */
#include <gtest/gtest.h>

#include "devices/CQelvanorKeyboardDevice.h"
#include "tests/keyboard/KeyboardFixture.h"

namespace omni {
namespace {

using test::KeyboardFixture;
// Marks a position that has no key or no LED.
constexpr uint8_t kNone = KeyboardPositions::kNone;

TEST_F(KeyboardFixture, ConnectingReadsAsManyTableBytesAsTheKeyboardHasKeys) {
    Firmware().SetKeyCount(104);
    Connect();
    EXPECT_EQ(keyboard->DeviceKeyCount(), 104u);
    // 104 keys at three bytes each give 312 table bytes, against one LED-map byte per key.
    EXPECT_EQ(keyboard->Port().TableSize(), 312);
    EXPECT_EQ(BytesRequested(kCmdReadKeyTable), 312u);
    EXPECT_EQ(BytesRequested(kCmdReadKeyLedMap), 104u);
    // The simulated keyboard numbers its keys by position: keys past 103 are not there.
    EXPECT_EQ(keyboard->Positions().KeyAt(103), 103);
    EXPECT_EQ(keyboard->Positions().KeyAt(110), kNone);
    EXPECT_EQ(keyboard->Positions().LedAt(110), kNone);
}

TEST_F(KeyboardFixture, PositionsFindTheirKeyByFactoryCodeAndHomeAndDeleteSwapLeds) {
    // Key 43 (Q) holds a code no position has; key 44 (W) holds Q's code.
    const uint8_t unknown[] = {0x20, 0x00, 0xFF};
    const uint8_t q[] = {0x20, 0x00, 0x14};
    // Each key's entry starts at 3 x key, so these writes land on keys 43 and 44.
    Firmware().WriteMemory(SimRegion::KeyTable, 3 * 43, unknown);
    Firmware().WriteMemory(SimRegion::KeyTable, 3 * 44, q);
    Connect();

    struct Case {
        size_t position;
        uint8_t key;
        uint8_t led;
    };
    // Position 43 follows Q's code to key 44 and takes that key's LED. Position 44 then finds no
    // key and no LED. Home's and Delete's positions trade LEDs.
    const Case cases[] = {
        {0, 0, SimKeyboard::FactoryLedOfKey(0)},
        {64, 64, SimKeyboard::FactoryLedOfKey(64)},
        {36, 36, SimKeyboard::FactoryLedOfKey(56)},  // Home shows on Delete's LED
        {56, 56, SimKeyboard::FactoryLedOfKey(36)},
        {43, 44, SimKeyboard::FactoryLedOfKey(44)},  // Q is found on key 44
        {44, kNone, kNone},                          // nobody holds W's code any more
        {125, 125, SimKeyboard::FactoryLedOfKey(125)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyboard->Positions().KeyAt(c.position), c.key) << "position " << c.position;
        EXPECT_EQ(keyboard->Positions().LedAt(c.position), c.led) << "position " << c.position;
    }
}

TEST_F(KeyboardFixture, AKeyCountTheTablesCannotHoldKeepsTheMapsAndReadsNoTable) {
    Connect();
    const KeyboardPositions before = keyboard->Positions();
    Firmware().ClearRequests();
    Firmware().SetKeyCount(171);  // 513 table bytes
    // The cable is already plugged, so OnConnected runs directly. The new count sends no read
    // request, keeps the earlier maps and leaves the key count at 126.
    keyboard->OnConnected();
    keyboard->StopLightThread();
    EXPECT_TRUE(Requests(kCmdReadKeyTable).empty());
    EXPECT_TRUE(Requests(kCmdReadKeyLedMap).empty());
    EXPECT_EQ(keyboard->Positions().Keys(), before.Keys());
    EXPECT_EQ(keyboard->Positions().Leds(), before.Leds());
    EXPECT_EQ(keyboard->DeviceKeyCount(), 126u);
}

TEST_F(KeyboardFixture, AClosedPortReadsNothingAndChangesNoLighting) {
    // No Plug() is made, so the port is closed. The read reports -1, the lighting stays as set and
    // no position has a key.
    keyboard->OnConnected();
    keyboard->StopLightThread();
    SetLighting(7);
    const LightInfo before = keyboard->LightParameters();
    EXPECT_EQ(ReadParameters(), -1);
    EXPECT_EQ(keyboard->LightParameters(), before);
    EXPECT_EQ(keyboard->Positions().KeyAt(0), kNone);
    EXPECT_EQ(Firmware().PacketCount(), 0u);
}

// Writes the record of profile p as the keyboard would hold it.
void WriteRecord(SimKeyboard& firmware, uint8_t profile,
                 std::initializer_list<std::pair<size_t, uint8_t>> bytes) {
    // Byte 0 of parameter memory names the current profile, and profile p's record starts at 29 x
    // p, so profile 2's byte 16 sits at 74.
    const uint8_t current[] = {profile};
    firmware.WriteMemory(SimRegion::Parameters, 0, current);
    for (const auto& [index, value] : bytes) {
        const uint8_t byte[] = {value};
        firmware.WriteMemory(SimRegion::Parameters, 29u * profile + index, byte);
    }
}

TEST_F(KeyboardFixture, ReadingParametersTakesTheCurrentProfilesRecordIntoLightingAndProfile) {
    Connect();
    SetLighting(30);  // the host colour mode is live
    struct Case {
        uint8_t profile;
        uint8_t modeCode;
        uint8_t expectedMode;
    };
    // 0xFE: the keyboard says the host renders; the live mode stays.
    const Case cases[] = {{0, 7, 7}, {2, 0xFE, 7}, {1, 12, 12}, {3, 0xFE, 12}};
    for (const Case& c : cases) {
        WriteRecord(Firmware(), c.profile,
                    {{1, c.modeCode},
                     {2, 3},
                     {3, 1},
                     {4, 0},
                     {5, 0},
                     {6, 1},
                     {7, 2},
                     {8, 3},
                     {16, 9},
                     {18, 2},
                     {19, 1},
                     {20, 1},
                     {21, 0},
                     {22, 3},
                     {26, 5}});
        // The reported profile is the one named by byte 0.
        EXPECT_EQ(ReadParameters(), c.profile);
        const LightInfo live = keyboard->LightParameters();
        EXPECT_EQ(live.SelectItem, c.expectedMode) << "code " << int(c.modeCode);
        EXPECT_EQ(live.Light, 3);
        // Byte 3 holds 1 and reads back as 3.
        EXPECT_EQ(live.Speed, 3) << "stored inverted";
        EXPECT_EQ(live.Fx, 0);
        EXPECT_EQ(live.Red, 1);
        EXPECT_EQ(live.Blue, 3);
        EXPECT_EQ(live.ZZCCLedMode, 2);
        EXPECT_EQ(live.CustomGroup, 5);
        EXPECT_EQ(keyboard->CurrentDeviceProfile(), c.profile);
        EXPECT_EQ(keyboard->ParameterCopy()[KeyboardParameters::kReadMark], 0);

        // Saved: a fresh load of the file sees the same.
        CKeyboardProfiledata reread;
        // A separate profile object reads the file, so the values were saved and not only held
        // live.
        reread.LoadProfile(keyboard->ProfileData().GetProfilePath());
        EXPECT_EQ(reread.GetLightInfo().SelectItem, c.expectedMode);
        const KeyboardSystemStages stages = reread.GetKeyboardSystemStages();
        EXPECT_EQ(stages.WFlag, 1);
        EXPECT_EQ(stages.Key6Flag, 1);
        EXPECT_EQ(stages.WinFlag, 0);
        // Byte 22 holds 3, yet the saved polling rate stays 0.
        EXPECT_EQ(stages.PollingRate, 0) << "the polling rate is not taken back";
    }
}

TEST_F(KeyboardFixture, AStoredSpeedAboveFourReadsAsTheSlowestLevel) {
    Connect();
    // Light 9 and stored speed 200 are out of range. The light reads as 4 and the speed as 0.
    WriteRecord(Firmware(), 0, {{1, 0}, {2, 9}, {3, 200}});
    ReadParameters();
    EXPECT_EQ(keyboard->LightParameters().Speed, 0);
    EXPECT_EQ(keyboard->LightParameters().Light, 4);
}

TEST_F(KeyboardFixture, ReloadingTakesTheFactoryProfileIntoTheCurrentOne) {
    Connect();
    SetLighting(7);
    KeyboardSystemStages stages = keyboard->KeyboardData().GetKeyboardSystemStages();
    // A changed repeat rate is saved first, so the reload has something to overwrite.
    stages.Repeat = 3;
    keyboard->KeyboardData().SetKeyboardSystemStages(stages);
    keyboard->SaveProfile();

    keyboard->ReloadProfile();
    CKeyboardProfiledata factory;
    factory.LoadProfile(folders.GetFactoryProfilePath("keyboard"));
    // After the reload the live lighting, the saved file and the settings slider all match the
    // factory profile.
    EXPECT_EQ(keyboard->LightParameters(), factory.GetLightInfo());
    CKeyboardProfiledata saved;
    saved.LoadProfile(keyboard->ProfileData().GetProfilePath());
    EXPECT_EQ(saved.GetLightInfo(), factory.GetLightInfo());
    EXPECT_EQ(saved.GetKeyboardSystemStages(), factory.GetKeyboardSystemStages());
    EXPECT_EQ(Control("repeat_rate_slider")->GetValue(), factory.GetKeyboardSystemStages().Repeat)
        << "the pages show it";
}

}  // namespace
}  // namespace omni
