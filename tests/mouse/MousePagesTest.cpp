/*
 * Tests the DPI scale arithmetic and the parsing of typed DPI text, then the mouse's pages through
 * the fixture's fake controls. The page tests cover the DPI rows showing the sensor's scale, and
 * typed or slid DPI values reaching the stored stage and the simulated mouse. They also cover the
 * rules for enabling and selecting stages, the polling rate options, and pointer settings that
 * stay in the profile. The last tests cover the tab switching per function mode and transport, and
 * assigning a button from the picture through the key page.
 */
#include <gtest/gtest.h>

#include "devices/MouseDpiScale.h"
#include "tests/mouse/MouseFixture.h"

namespace omni {
namespace {

using test::MouseFixture;

// The extended cases fit 200 + 100 per index up to 48 (5000), then 200 per index, so 49 gives 5200
// and 108 gives 17000. The plain cases fit 100 + 50 per index, so 49 gives 2550.
TEST(DpiScale, ShowsIndicesAsDpiAndTypedDpiAsTheLargestIndexNotAbove) {
    struct Case {
        DpiScale scale;
        int index;
        int dpi;
    };
    const DpiScale extended{0x3325, 100, 108, 200};
    const DpiScale plain{0x3389, 50, 200, 100};
    const Case cases[] = {
        {extended, 0, 200},   {extended, 48, 5000}, {extended, 49, 5200},
        {extended, 108, 17000}, {plain, 0, 100},    {plain, 49, 2550},
    };
    // Each case is checked both ways, so DpiOf and IndexOf must round-trip on exact values.
    for (const Case& c : cases) {
        EXPECT_EQ(c.scale.DpiOf(c.index), c.dpi) << c.index;
        EXPECT_EQ(c.scale.IndexOf(c.dpi), c.index) << c.dpi;
    }
    EXPECT_EQ(extended.IndexOf(5199), 48) << "between two indices: the lower";
    EXPECT_EQ(extended.IndexOf(150), 0) << "below the lowest";
    EXPECT_EQ(extended.IndexOf(999999), 108) << "above the top";
    EXPECT_EQ((DpiScale{0, 0, 10, 200}).IndexOf(800), 0) << "no step, no division";
}

// Empty text parses as 0 and surrounding spaces are allowed. Oversized numbers are capped at
// 1000000, and any other character, such as a minus sign or the letter O, gives no value.
TEST(DpiScale, ATypedDpiIsDigitsOrNothing) {
    EXPECT_EQ(DpiScale::ParseTypedDpi(""), 0);
    EXPECT_EQ(DpiScale::ParseTypedDpi(" 1600 "), 1600);
    EXPECT_EQ(DpiScale::ParseTypedDpi("99999999999"), 1000000);
    EXPECT_EQ(DpiScale::ParseTypedDpi("16OO"), std::nullopt);
    EXPECT_EQ(DpiScale::ParseTypedDpi("-400"), std::nullopt);
    EXPECT_EQ(DpiScale::ParseTypedDpi("abc"), std::nullopt);
}

// The sensor reported by the firmware sets the scale the rows use. Index 48 shows 5000, 49 shows
// 5200, the slider maximum becomes 108, and the stage colour 9, 9, 9 shows as opaque 0xFF090909.
TEST_F(MouseFixture, TheRowsShowTheSensorsScale) {
    Firmware().SetSensor(0x3325, 100, 200, 108);
    Connect();
    SetStages({{1, 0, 48, 48, 9, 9, 9}, {1, 0, 49, 49, 0, 0, 0}});
    EXPECT_EQ(Control("DPI_edit_0")->GetText(), "5000");
    EXPECT_EQ(Control("DPI_edit_1")->GetText(), "5200");
    EXPECT_EQ(Control("DPI_slider_0")->GetMaxValue(), 108);
    EXPECT_EQ(Control("DPI_color_option_0")->GetBkColor(), 0xFF090909u);
}

// Without a sensor set, the scale is 200 + 100 per index. Each typed value is committed on
// KillFocus and must update the stored stage, the edit, the slider and the firmware's settings.
TEST_F(MouseFixture, ATypedDpiMovesTheStageAndReachesTheMouse) {
    Connect();
    SetStages({{1, 0, 10, 10, 0, 0, 0}, {1, 0, 20, 20, 0, 0, 0}});
    struct Case {
        const char* typed;
        int index;       // the stage's index afterwards
        const char* shown;
    };
    const Case cases[] = {
        {"1650", 14, "1600"},  // 200 + 14 x 100, the largest not above
        {"", 0, "200"},        // empty counts as 0, raised to the lowest
        {"12x", 0, "200"},     // not a DPI: the stage keeps its value
        {"900", 7, "900"},
    };
    // The cases run in order on the same stage, so the "12x" case expects the 0 left behind by the
    // empty case.
    for (const Case& c : cases) {
        Control("DPI_edit_1")->SetText(c.typed);
        ASSERT_TRUE(Notify(NotifyType::KillFocus, "DPI_edit_1"));
        EXPECT_EQ(mouse->MouseData().GetDpiStages()[1].DpiX, c.index) << c.typed;
        EXPECT_EQ(Control("DPI_edit_1")->GetText(), c.shown) << c.typed;
        EXPECT_EQ(Control("DPI_slider_1")->GetValue(), c.index) << c.typed;
        EXPECT_EQ(Firmware().Settings(0).stages[1].x, c.index) << c.typed;
    }
}

// Stage 0 is active, so its enable check is disabled. Row 2 is past the two stages and is disabled
// too.
TEST_F(MouseFixture, OneStageStaysEnabledAndTheActiveOneCannotBeSwitchedOff) {
    Connect();
    SetStages({{1, 0, 1, 1, 0, 0, 0}, {1, 0, 2, 2, 0, 0, 0}}, 0);
    EXPECT_FALSE(Control("DPI_enable_check_0")->IsEnabled()) << "active";
    EXPECT_TRUE(Control("DPI_enable_check_1")->IsEnabled());
    EXPECT_FALSE(Control("DPI_layout_2")->IsEnabled()) << "no such stage";

    Control("DPI_enable_check_1")->SetSelected(false);
    ASSERT_TRUE(Notify(NotifyType::SelectChanged, "DPI_enable_check_1"));
    EXPECT_EQ(mouse->MouseData().GetDpiStages()[1].Enabled, 0);
    EXPECT_FALSE(Control("DPI_layout_1")->IsEnabled());
    EXPECT_EQ(Firmware().Settings(0).stages[1].enabled, 0);

    // Selecting a stage makes it the active one and sends every row's index.
    Control("DPI_enable_check_1")->SetSelected(true);
    ASSERT_TRUE(Notify(NotifyType::SelectChanged, "DPI_enable_check_1"));
    // Slider 0 changes without a notification, so index 5 reaches the mouse only because selecting
    // stage 1 sends every row.
    Control("DPI_slider_0")->SetValue(5);
    Control("DPI_select_check_1")->SetSelected(true);
    ASSERT_TRUE(Notify(NotifyType::SelectChanged, "DPI_select_check_1"));
    EXPECT_EQ(mouse->MouseData().GetActiveDpiStage(), 1);
    EXPECT_EQ(Firmware().Settings(0).activeStage, 1);
    EXPECT_EQ(Firmware().Settings(0).stages[0].x, 5);
    // After the switch, stage 0 may be disabled and the new active stage 1 may not.
    EXPECT_TRUE(Control("DPI_enable_check_0")->IsEnabled());
    EXPECT_FALSE(Control("DPI_enable_check_1")->IsEnabled());
}

// MoveValueChanged updates only the edit, where index 30 shows 200 + 30 * 100 = 3200, and writes
// nothing. ValueChanged then sends the index.
TEST_F(MouseFixture, WhileASliderMovesOnlyItsTextFollows) {
    Connect();
    Firmware().ClearRequests();
    Control("DPI_slider_0")->SetValue(30);
    ASSERT_TRUE(Notify(NotifyType::MoveValueChanged, "DPI_slider_0"));
    EXPECT_EQ(Control("DPI_edit_0")->GetText(), "3200");
    EXPECT_TRUE(Requests(kCmdWriteParameters).empty());
    ASSERT_TRUE(Notify(NotifyType::ValueChanged, "DPI_slider_0"));
    EXPECT_EQ(Firmware().Settings(0).stages[0].x, 30);
}

// A stored 7 is past the five options, so option 0 shows; a stored 2 shows option 2. Picking
// option 4 stores 4 and sends it to the mouse.
TEST_F(MouseFixture, APollingIndexOutsideTheOptionsShowsTheFirst) {
    Connect();
    for (int stored : {7, 2}) {
        MouseSystemStages system = mouse->MouseData().GetMouseSystemStages();
        system.ReportStage = static_cast<uint16_t>(stored);
        mouse->MouseData().SetMouseSystemStages(system);
        mouse->RefreshPages();
        const int shown = stored < 5 ? stored : 0;
        for (int n = 0; n < 5; ++n) {
            EXPECT_EQ(Control("polling_rate_option_" + std::to_string(n))->IsSelected(), n == shown)
                << stored << " option " << n;
        }
    }
    Control("polling_rate_option_4")->SetSelected(true);
    ASSERT_TRUE(Notify(NotifyType::SelectChanged, "polling_rate_option_4"));
    EXPECT_EQ(mouse->MouseData().GetMouseSystemStages().ReportStage, 4);
    EXPECT_EQ(Firmware().Settings(0).pollingRate, 4);
}

// Pointer settings go only to the profile file. LoadProfile reads back what was saved, and the
// simulated mouse must have received no request at all.
TEST_F(MouseFixture, PointerSettingsAreKeptInTheProfileAndNeverSent) {
    Connect();
    Control("scrolls_page_check")->SetSelected(true);
    Control("scroll_speed_slider")->SetValue(3);
    ASSERT_TRUE(Notify(NotifyType::SelectChanged, "scrolls_page_check"));
    EXPECT_EQ(mouse->MouseData().GetMouseSystemStages().ScrollPage, 1);

    Control("scroll_speed_slider")->SetValue(7);
    ASSERT_TRUE(Notify(NotifyType::ValueChanged, "scroll_speed_slider"));
    Control("pointer_speed_slider")->SetValue(9);
    ASSERT_TRUE(Notify(NotifyType::ValueChanged, "pointer_speed_slider"));
    mouse->LoadProfile();  // what the file holds
    const MouseSystemStages stored = mouse->MouseData().GetMouseSystemStages();
    EXPECT_EQ(stored.ScrollPage, 0) << "moving the lines switches page scrolling off";
    EXPECT_FALSE(Control("scrolls_page_check")->IsSelected());
    EXPECT_EQ(stored.WheelScrollLines, 7);
    EXPECT_EQ(stored.MouseSpeed, 9);
    // The first pointer word carries the pointer speed of 9 in its upper 16 bits.
    EXPECT_EQ(mouse->PointerWords()[0] >> 16, 9u);
    EXPECT_TRUE(Firmware().Requests().empty()) << "nothing reaches the mouse";
}

// The profile bar's tabs switch the two nested page stacks; a function page
// chosen after the key page brings the key switch back to the functions.
TEST_F(MouseFixture, TheProfileTabsShowTheMousesPages) {
    struct Case {
        std::vector<int> modes;
        bool receiver;
        int keyPage;
        int functionPage;
        bool picture;  // the macros, settings and shooting pages take its room
    };
    // The mouse is not reset between cases, so each case's first mode also moves away from the
    // previous case's pages. On the cable, mode 2 shows key page 1. Modes 3, 5 and 4 after 2 pick
    // function pages 1, 2 and 3 and hide the picture. On the receiver, 2 then 4 shows key page 2
    // with the picture.
    const Case cases[] = {
        {{1}, false, 0, 0, true},     {{2}, false, 1, 0, true},     {{2, 3}, false, 0, 1, false},
        {{2, 5}, false, 0, 2, false}, {{2, 4}, false, 0, 3, false}, {{4, 1}, false, 0, 0, true},
        {{2, 4}, true, 2, 0, true},
    };
    for (const Case& c : cases) {
        DeviceRecord record;
        record.DeviceType = c.receiver ? kMouseReceiver : kMouseCable;
        mouse->SetIdentity(record);
        for (int mode : c.modes) mouse->SetFunctionMode(mode);
        const std::string what = "modes ending " + std::to_string(c.modes.back());
        EXPECT_EQ(Control("device_key_function_switch")->GetCurSel(), c.keyPage) << what;
        EXPECT_EQ(Control("device_function_switch")->GetCurSel(), c.functionPage) << what;
        EXPECT_EQ(Control("mouse_device_key_light")->IsVisible(), c.picture) << what;
    }
}

// SelectKey(3) shows the key page with the button's current code, and two combo choices change it.
// WriteKeyAssignment then puts 0x30 and 0xE2 into the firmware table at 3 * slot and 3 * slot + 1.
TEST_F(MouseFixture, AButtonOnThePictureIsAssignedOnTheKeyPageAndReachesTheMouse) {
    Connect();
    mouse->SetFunctionMode(1);
    mouse->SelectKey(3);  // forward
    EXPECT_EQ(Control("device_key_function_switch")->GetCurSel(), 1) << "the key page shows";
    EXPECT_TRUE(Control("keyset_layout")->IsVisible());
    EXPECT_EQ(mouse->KeyPage().CurrentCode().Packed(), 0x101000u);
    const std::string before = Control("key_3")->ToolTip();

    // The item is selected before notifying, so the page reads the new index.
    auto choose = [&](const char* combo, int index) {
        Control(combo)->SelectItem(index);
        ASSERT_TRUE(Notify(NotifyType::ItemSelect, combo)) << combo;
    };
    choose("keyset_function_combo", 7);
    choose("keyset_media_combo", 7);  // mute
    EXPECT_EQ(mouse->ProfileData().GetKeyList()[3].Current.Packed(), 0x30E200u);
    EXPECT_NE(Control("key_3")->ToolTip(), before) << "the picture tells the new function";
    ASSERT_EQ(mouse->WriteKeyAssignment(0), kResultOk);
    const std::vector<uint8_t> table = Firmware().ButtonTable();
    const size_t slot = mouse->ButtonSlots()[3];
    // The slot comes from ButtonSlots rather than the button index, so the offset uses the slot.
    ASSERT_LT(3 * slot + 2, table.size());
    EXPECT_EQ(table[3 * slot], 0x30);
    EXPECT_EQ(table[3 * slot + 1], 0xE2);

    // The factory function comes back shown, and is stored by "save".
    ASSERT_TRUE(Notify(NotifyType::Click, "key_butt_keydefalut"));
    // The default button only shows the factory code on the page; the stored key keeps the
    // assigned code until save.
    EXPECT_EQ(mouse->ProfileData().GetKeyList()[3].Current.Packed(), 0x30E200u);
    ASSERT_TRUE(Notify(NotifyType::Click, "key_butt_keysave"));
    EXPECT_EQ(mouse->ProfileData().GetKeyList()[3].Current.Packed(), 0x101000u);

    mouse->SelectKey(-1);
    EXPECT_FALSE(Control("keyset_layout")->IsVisible()) << "no button, no page";
}

}  // namespace
}  // namespace omni
