/*
 * Tests the mouse device against simulated firmware through MouseFixture. It covers factory
 * creation, the mapping of buttons to slots, key and macro table writes, the settings block,
 * reading state back and shooting scripts. Each test connects first. Assign, SetStages and
 * SetLighting change the profile, the Write calls send it, and the results are checked in the
 * firmware's memory and in the requests it logged.
 */
#include <gtest/gtest.h>

#include "devices/DeviceFactory.h"
#include "profiles/JsonFile.h"
#include "tests/mouse/MouseFixture.h"

namespace omni {
namespace {

using test::MouseFixture;
using Code = std::array<uint8_t, 3>;

// The M8 button's index in the button slot list.
constexpr size_t kM8 = 9;

Code SlotCode(SimMouse& firmware, size_t slot) {
    const std::vector<uint8_t> table = firmware.ButtonTable();
    // Each slot is three bytes, so slot 2 reads bytes 6, 7 and 8.
    return {table[3 * slot], table[3 * slot + 1], table[3 * slot + 2]};
}

// The mouse's factory table without the M8 button, in its own slot order.
std::vector<Code> TableWithoutM8() {
    std::vector<Code> codes;
    for (const auto& code : SimMouse::FactoryButtonCodes()) {
        // Drops the one entry with code 0x16 0x90 0x01 and keeps the rest in factory order.
        if (code != Code{0x16, 0x90, 0x01}) codes.push_back(code);
    }
    return codes;
}

TEST_F(MouseFixture, TheFactoryMakesTheMouseWithItsCapabilities) {
    std::unique_ptr<CQelvanorUSBDevice> made = MakeDevice(kOptionMouse, context);
    ASSERT_NE(dynamic_cast<CQelvanorMouseDevice*>(made.get()), nullptr);
    EXPECT_NE(made->Capability<DpiStages>(), nullptr);
    EXPECT_NE(made->Capability<ShootingDownload>(), nullptr);
}

TEST_F(MouseFixture, ButtonsFindTheirSlotsInTheMousesOwnOrder) {
    Connect();
    // ButtonSlots is indexed by button and holds that button's slot on the mouse, so forward and
    // back trade places here.
    const auto& slots = mouse->ButtonSlots();
    EXPECT_EQ(slots[0], 0) << "left";
    EXPECT_EQ(slots[3], 4) << "forward sits in slot 4 on this mouse";
    EXPECT_EQ(slots[4], 3) << "back in slot 3";
    EXPECT_EQ(slots[8], 10) << "game mode";
    EXPECT_EQ(slots[kM8], 9);
    EXPECT_EQ(mouse->Scale().DpiOf(0), SimMouse::kLowestDpi);
}

TEST_F(MouseFixture, AButtonTheMouseLacksIsNeitherWrittenNorListed) {
    Firmware().SetButtonTable(TableWithoutM8());
    WriteMacros(3);
    Connect();
    // kAbsent marks a button missing from the mouse's table, and the table shrinks to 10 × 3 = 30
    // bytes.
    ASSERT_EQ(mouse->ButtonSlots()[kM8], MouseButtons::kAbsent);
    EXPECT_EQ(mouse->ButtonTableBytes(), 30u);

    Assign(kM8, 0x70, 2, 0);  // M8 would play macro 2
    Assign(2, 0x70, 1, 0);    // middle plays macro 1
    // The macro on the absent M8 is left out, so only macro 1 counts as used.
    EXPECT_EQ(mouse->UsedMacros(), (std::vector<int>{1}));
    ASSERT_EQ(mouse->WriteKeyAssignments(0), kResultOk);
    ASSERT_EQ(Requests(kCmdWriteKeyTable).size(), 1u);
    EXPECT_EQ(Requests(kCmdWriteKeyTable)[0].Length(), 30u) << "only the mouse's ten slots";
    EXPECT_EQ(SlotCode(Firmware(), 2), (Code{0x70, 0, 0}));
    // No other slot may hold the macro code, which would mean the M8 assignment landed on another
    // slot.
    for (size_t slot = 0; slot < 10; ++slot) {
        if (slot == 2) continue;
        EXPECT_NE(SlotCode(Firmware(), slot)[0], 0x70u) << "slot " << slot;
    }
}

TEST_F(MouseFixture, MacrosGoDownInOrderOfFirstUseAndShareTheirIndex) {
    WriteMacros(6);
    Connect();
    Assign(0, 0x70, 5, 0);  // the left button is safe to reassign here: nothing clicks
    Assign(1, 0x71, 2, 3);
    Assign(2, 0x70, 5, 0);
    Assign(3, 0x70, 6, 0);  // past the six macros: its default goes down
    // Macro 5 is used before macro 2, so the list keeps first-use order. The repeat and the
    // out-of-range 6 add nothing.
    EXPECT_EQ(mouse->UsedMacros(), (std::vector<int>{5, 2}));

    ASSERT_EQ(mouse->WriteKeyAssignment(0), kResultOk);
    // A slot's macro number becomes its index in the used list: macro 5 goes down as 0 in slots 0
    // and 2, and macro 2 as 1.
    EXPECT_EQ(SlotCode(Firmware(), 0), (Code{0x70, 0, 0}));
    EXPECT_EQ(SlotCode(Firmware(), 1), (Code{0x71, 1, 3}));
    EXPECT_EQ(SlotCode(Firmware(), 2), (Code{0x70, 0, 0}));
    EXPECT_EQ(SlotCode(Firmware(), 4), (Code{0x10, 0x10, 0x00})) << "forward keeps its default";

    ASSERT_EQ(mouse->WriteMacros(mouse->UsedMacros()), 0);
    const SimMouse::Scripts macros = Firmware().Macros();
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[0].size(), 12u) << "macro 5 first";
    EXPECT_EQ(macros[0][0], (std::array<uint8_t, 4>{10, 0, 0x8A, 9}));
    EXPECT_EQ(macros[1].size(), 6u) << "then macro 2";
}

TEST_F(MouseFixture, AMacroImageTooLargeIsNotSentAndSaysByHowMuch) {
    WriteMacros(2, 75);  // 150 events each
    Firmware().SetMacroPages(8);
    Connect();
    Assign(0, 0x70, 0, 0);
    Assign(1, 0x70, 1, 0);
    // The callback gets the same count the call returns, and neither a begin-config nor a macro
    // data request is sent.
    int reported = -99;
    // 16 + 6 x 2 + 4 x 300 = 1228 bytes for 1024: (204 / 4) + 1.
    EXPECT_EQ(mouse->WriteMacros(mouse->UsedMacros(), [&](int r) { reported = r; }), 52);
    EXPECT_EQ(reported, 52);
    EXPECT_TRUE(Requests(kCmdWriteMacroData).empty());
    EXPECT_TRUE(Requests(kCmdBeginConfig).empty());
}

TEST_F(MouseFixture, NothingToSendIsNoDownload) {
    Connect();
    EXPECT_EQ(mouse->WriteMacros({}), 0) << "no macro.config";
    WriteMacros(1);
    EXPECT_EQ(mouse->WriteMacros({}), 0) << "no macro used";
    EXPECT_TRUE(Requests(kCmdWriteMacroData).empty());
}

TEST_F(MouseFixture, AButtonTableLongerThanTheMemoryIsNotRead) {
    Firmware().SetButtonCount(171);  // 513 bytes
    Connect();
    EXPECT_TRUE(Firmware().Requests(kCmdReadKeyTable).empty());
    for (uint8_t slot : mouse->ButtonSlots())
        EXPECT_EQ(slot, MouseButtons::kAbsent);
    // With no table read, every button is absent, so the key write fails with kResultNotOpen and
    // sends nothing.
    EXPECT_EQ(mouse->WriteKeyAssignments(0), kResultNotOpen) << "no table to write over";
    EXPECT_TRUE(Requests(kCmdWriteKeyTable).empty());
}

TEST_F(MouseFixture, TheSettingsBlockCarriesTheProfile) {
    Connect();
    SetLighting(12);  // a custom mode: the mouse gets mode 0's effect
    MouseSystemStages system = mouse->MouseData().GetMouseSystemStages();
    system.ReportStage = 3;
    mouse->MouseData().SetMouseSystemStages(system);
    SetStages({{1, 0, 4, 4, 255, 0, 0}, {1, 1, 14, 15, 0, 255, 0}, {0, 0, 30, 30, 0, 0, 255}}, 1);
    // The last three arguments land in the block as second, screen width and screen height.
    ASSERT_EQ(mouse->WriteDeviceParameters(0, 0, 1, 1920, 1080), kResultOk);

    const std::vector<uint8_t> block = Firmware().SettingsBlock(0);
    const SimMouseSettings s = Firmware().Settings(0);
    EXPECT_EQ(s.modeCode, 0);
    EXPECT_EQ(s.speed, 0) << "4 - speed 4";
    EXPECT_EQ(s.pollingRate, 3);
    EXPECT_EQ(s.activeStage, 1);
    EXPECT_EQ(s.stages[1].x, 14);
    EXPECT_EQ(s.stages[1].y, 15);
    EXPECT_EQ(s.stages[2].blue, 255);
    // The checked ranges fit nine bytes per stage from byte 14. Stages 0 to 2 fill bytes 14 to 40,
    // so bytes 41 to 58 are the two unused stages of five.
    for (size_t b = 41; b <= 58; ++b)
        EXPECT_EQ(block[b], 0) << "byte " << b << ": stages 3 and 4 do not exist";
    EXPECT_EQ(s.second, 1);
    EXPECT_EQ(s.screenWidth, 1920);
    EXPECT_EQ(s.screenHeight, 1080);
    // Stage 1 is active with x 14, so the firmware runs at the lowest DPI plus 14 steps.
    EXPECT_EQ(Firmware().ActiveDpi(), SimMouse::kLowestDpi + 14 * SimMouse::kDpiStep);
}

TEST_F(MouseFixture, SixStagesSendFiveAndKeepTheSixth) {
    Connect();
    // There are six stages but room for five, so stage 4 is sent and stage 5's 99 is not.
    std::vector<DpiStage> six(6, DpiStage{1, 0, 10, 10, 1, 2, 3});
    six[5].DpiX = 99;
    SetStages(six);
    ASSERT_EQ(mouse->WriteDeviceParameters(0, 0), kResultOk);
    EXPECT_EQ(Firmware().Settings(0).stages[4].x, 10);
    EXPECT_EQ(Firmware().SettingsBlock(0)[59], 1) << "the sixth stage does not spill over";
    // A change on the page writes the profile back with the sixth stage in it.
    Control("DPI_slider_0")->SetValue(12);
    // The value-changed notice writes the profile back. Reloading it shows the edited first stage
    // alongside the kept sixth.
    ASSERT_TRUE(Notify(NotifyType::ValueChanged, "DPI_slider_0"));
    mouse->LoadProfile();
    const std::vector<DpiStage> stored = mouse->MouseData().GetDpiStages();
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(stored[0].DpiX, 12);
    EXPECT_EQ(stored[5].DpiX, 99);
}

TEST_F(MouseFixture, AProfileWithoutStagesSendsNoneAndGainsOneByItsColour) {
    Connect();
    SetStages({});
    ASSERT_EQ(mouse->WriteDeviceParameters(0, 0), kResultOk);
    const std::vector<uint8_t> block = Firmware().SettingsBlock(0);
    for (size_t b = 14; b < 59; ++b)
        ASSERT_EQ(block[b], 0) << b;
    EXPECT_FALSE(Control("DPI_layout_0")->IsEnabled());
    EXPECT_FALSE(Control("DPI_enable_check_0")->IsEnabled());

    // Colouring stage 2 creates stages 0 to 2 and splits 0xFF112233 into red 0x11, green 0x22 and
    // blue 0x33. The colour reaches the firmware without a separate write call.
    mouse->SetDpiStageColour(2, 0xFF112233);
    const std::vector<DpiStage> stages = mouse->MouseData().GetDpiStages();
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_EQ(stages[2].Red, 0x11);
    EXPECT_EQ(stages[2].Blue, 0x33);
    EXPECT_EQ(stages[0], DpiStage{}) << "the stages before it are zeroed";
    EXPECT_EQ(Firmware().Settings(0).stages[2].green, 0x22);
}

TEST_F(MouseFixture, TheStateReReadTakesTheMousesLightingAndStage) {
    Connect();
    std::vector<uint8_t> block = Firmware().SettingsBlock(0);
    block[1] = 6;   // reactive
    block[3] = 1;   // speed 3
    block[12] = 3;  // stage 3
    Firmware().WriteMemory(SimRegion::Parameters, 0, block);
    // The re-read updates the live light parameters, the profile's light info and the active
    // stage.
    ASSERT_TRUE(mouse->ReadDeviceState());
    EXPECT_EQ(mouse->LightParameters().SelectItem, 6);
    // Byte 3 holds 4 minus the speed, so 1 reads back as speed 3.
    EXPECT_EQ(mouse->LightParameters().Speed, 3);
    EXPECT_EQ(mouse->MouseData().GetLightInfo().SelectItem, 6);
    EXPECT_EQ(mouse->MouseData().GetActiveDpiStage(), 3);

    block[1] = 0x42;  // an effect the model does not list: kept as it is
    Firmware().WriteMemory(SimRegion::Parameters, 0, block);
    ASSERT_TRUE(mouse->ReadDeviceState());
    EXPECT_EQ(mouse->LightParameters().SelectItem, 0x42);
}

TEST_F(MouseFixture, RestoringDefaultsBringsTheFactoryButtonsBack) {
    Connect();
    Assign(1, 0x10, 0x04, 0x00);
    mouse->SaveProfile();
    mouse->ReloadProfile();
    // Even though the change was saved, reloading gives key 1 its factory code back. Packed puts
    // the bytes high to low, so 0x100200 is 0x10, 0x02, 0x00, which the key write then sends.
    EXPECT_EQ(mouse->ProfileData().GetKeyList()[1].Current.Packed(), 0x100200u);
    ASSERT_EQ(mouse->WriteKeyAssignment(0), kResultOk);
    EXPECT_EQ(SlotCode(Firmware(), 1), (Code{0x10, 0x02, 0x00}));
}

TEST_F(MouseFixture, TheOnlyLeftClickIsGuarded) {
    Connect();
    // At first, button 0 is the only one holding the left-click code 0x10 0x01 0x00.
    EXPECT_TRUE(mouse->IsSoleLeftClick(0));
    Assign(4, 0x10, 0x01, 0x00);  // back clicks left as well
    EXPECT_FALSE(mouse->IsSoleLeftClick(0));
    // Button 1 is not guarded either.
    EXPECT_FALSE(mouse->IsSoleLeftClick(1));
}

TEST_F(MouseFixture, TheShootingImageHoldsTheFourGunsInOrder) {
    Connect();
    Json::Value gun;
    for (int e = 0; e < 3; ++e) {
        Json::Value event;
        event["Type"] = 1;
        event["Button"] = e;
        event["Action"] = "down";
        event["Delay"] = "20";
        gun["Events"].append(event);
    }
    // Only gun 2 has a file, holding three events with delay text "20" and buttons 0, 1 and 2.
    ASSERT_TRUE(WriteJsonFile(UserFolder() / "ShootData_2.Shoot", gun));
    int done = -99;
    ASSERT_EQ(mouse->WriteShootData([&](int r) { done = r; }), kResultOk);
    EXPECT_EQ(done, kResultOk);
    const SimMouse::Scripts scripts = Firmware().ShootScripts();
    ASSERT_EQ(scripts.size(), 4u);
    // A gun without a file gives an empty script but keeps its place, so gun 2 stays at index 2.
    EXPECT_TRUE(scripts[0].empty());
    ASSERT_EQ(scripts[2].size(), 3u);
    // Event 1 carries its delay 20 in the first byte and its button 1 in the last.
    EXPECT_EQ(scripts[2][1], (std::array<uint8_t, 4>{20, 0, 0x81, 1}));
}

}  // namespace
}  // namespace omni
