// The assignment code both ways: every table row survives being shown and
// built again, the page's worked examples, and captured keys by position.

#include <gtest/gtest.h>

#include "devices/KeyAssignmentCode.h"

namespace omni {
namespace {

// Every code gets key number 7 unless a key is given, so comparisons turn on the type and the two
// values.
KeyCode Code(uint8_t type, uint8_t v1, uint8_t v2, uint16_t key = 7) { return {key, type, v1, v2}; }
// Passed as the default to each Show and Build call here; a code equal to the default it is given
// shows as category 0.
const KeyCode kFactory = Code(0xA0, 0x1B, 0);  // the key's default: game mode

// Shows a code and builds it back from what the controls then hold.
KeyCode RoundTrip(const KeyCode& code, int macros = 0) {
    // The view's remembered code is passed to Build as the current code, which Build keeps when
    // the controls choose nothing valid.
    const KeySetView view = ShowKeyCode(code, kFactory, macros);
    KeySetControls controls = view.controls;
    // tableRow is copied from the view and macroCount from the argument before building; a macro
    // index is only taken when it is below macroCount.
    controls.tableRow = view.tableRow;
    controls.macroCount = macros;
    return BuildKeyCode(controls, view.remembered, kFactory);
}

TEST(KeyAssignmentCode, EveryRowOfEveryCodeTableComesBackAsItWasShown) {
    // Each category's rows must show in that same category at their own row index, and come back
    // unchanged from a round trip.
    for (int category = 0; category < kCategoryCount; ++category) {
        const auto rows = RowsOfCategory(category);
        for (size_t r = 0; r < rows.size(); ++r) {
            const KeyCode code = Code(rows[r].type, rows[r].value1, rows[r].value2);
            const KeySetView view = ShowKeyCode(code, kFactory, 0);
            EXPECT_EQ(view.category, category) << rows[r].name;
            EXPECT_EQ(view.tableRow, static_cast<int>(r)) << rows[r].name;
            EXPECT_EQ(RoundTrip(code), code) << rows[r].name;
        }
    }
}

TEST(KeyAssignmentCode, EveryKeyRowTheKeyCategoryCanHoldComesBack) {
    const auto rows = KeyRows();
    int shown = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const KeyRow& row = rows[r];
        const KeyCode code = Code(row.type, row.value1, row.value2);
        // Rows of type 0x30 and 0x40 round trip through the media and system tables. Any other
        // non-0x20 type shows only when it equals the default (category 0); otherwise the category
        // is -1.
        if (row.type != 0x20) {
            // Consumer and system keys are the media and system tables' codes.
            const int category = ShowKeyCode(code, kFactory, 0).category;
            if (row.type == 0x30 || row.type == 0x40)
                EXPECT_EQ(RoundTrip(code), code) << row.name;
            else
                EXPECT_EQ(category, code == kFactory ? 0 : -1) << row.name << ": only shown as the default";
            continue;
        }
        const KeySetView view = ShowKeyCode(code, kFactory, 0);
        // Right Shift, Alt and Win share their option with the left key.
        KeyCode expected = code;
        // Rows 5 up to kModifierRows are right-hand modifiers, stored back with Value1 shifted
        // right by four. For example, right Alt 0x40 becomes 0x04, the left Alt bit, matching the
        // Alt+F4 test.
        if (r > 4 && r < kModifierRows) expected.Value1 = static_cast<uint8_t>(code.Value1 >> 4);
        EXPECT_EQ(RoundTrip(code), expected) << row.name;
        // From kModifierRows on, rows are ordinary keys: the view finds each at its own key row
        // and shows modifier option 0.
        if (r >= kModifierRows) {
            EXPECT_EQ(view.keyRow, static_cast<int>(r)) << row.name;
            EXPECT_EQ(view.controls.modifier, 0) << row.name;
        }
        ++shown;
    }
    // 114 is the number of type 0x20 rows the loop reaches.
    EXPECT_EQ(shown, 114);
}

TEST(KeyAssignmentCode, TheWorkedExamplesOfEachCategory) {
    struct Case {
        const char* what;
        KeySetControls controls;
        KeyCode expected;
    };
    // Applies the lambda to default KeySetControls, so a designated initializer sets only the
    // fields it names and leaves the rest at their defaults.
    auto with = [](auto change) {
        KeySetControls c;
        change(c);
        return c;
    };
    // Macro mode 4 stores type 0x71 with the repeat count as Value2, while mode 1 stores type 0x70
    // with the mode. The last three cases each make an invalid choice: macro -1, a macro index
    // equal to macroCount, or table row -1. In each of them the current code comes back unchanged.
    const Case cases[] = {
        {"wheel down 3, delay 2, speed 5",
         with([](KeySetControls& c) { c = {.category = 3, .direction = 1, .count = 3, .delay = 2, .speed = 5}; }),
         Code(0x12, 0x25, 0xFD)},
        {"swing right 10, delay 0, speed 15",
         with([](KeySetControls& c) { c = {.category = 2, .direction = 1, .count = 10, .speed = 15}; }),
         Code(0x11, 0x0F, 0x8A)},
        {"rapid fire every 80 twice",
         with([](KeySetControls& c) { c = {.category = 5, .interval = 80, .shots = 2}; }),
         Code(0x14, 0x50, 0x02)},
        {"macro 2 in mode 1",
         with([](KeySetControls& c) { c = {.category = 9, .macro = 2, .macroCount = 3, .macroMode = 1}; }),
         Code(0x70, 2, 1)},
        {"macro 2 repeated 5 times",
         with([](KeySetControls& c) { c = {.category = 9, .macro = 2, .macroCount = 3, .macroMode = 4, .repeat = 5}; }),
         Code(0x71, 2, 5)},
        {"gun 3", with([](KeySetControls& c) { c = {.category = 10, .gun = 3}; }), Code(0x72, 3, 0)},
        {"the factory category stores the default",
         with([](KeySetControls& c) { c = {.category = 0}; }), kFactory},
        {"no macro chosen keeps the code",
         with([](KeySetControls& c) { c = {.category = 9, .macro = -1, .macroCount = 3}; }),
         Code(0x30, 0xCD, 0)},
        {"a macro past the items keeps the code",
         with([](KeySetControls& c) { c = {.category = 9, .macro = 3, .macroCount = 3}; }),
         Code(0x30, 0xCD, 0)},
        {"an empty table choice keeps the code",
         with([](KeySetControls& c) { c = {.category = 7, .tableRow = -1}; }), Code(0x30, 0xCD, 0)},
    };
    // The code Build falls back on; it differs from kFactory, so the "keeps the code" cases are
    // told apart from the factory case.
    const KeyCode current = Code(0x30, 0xCD, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(BuildKeyCode(c.controls, current, kFactory), c.expected) << c.what;
    }
    // Showing decodes the first worked example back into its controls, direction 1 and count 3.
    const KeySetView wheel = ShowKeyCode(Code(0x12, 0x25, 0xFD), kFactory, 0);
    EXPECT_EQ(wheel.controls.direction, 1);
    EXPECT_EQ(wheel.controls.count, 3);
    // Three macros keep macro 2 in range, so the 0x71 code survives the round trip, and showing it
    // makes the repeat count visible.
    EXPECT_EQ(RoundTrip(Code(0x71, 2, 5), 3), Code(0x71, 2, 5));
    EXPECT_TRUE(ShowKeyCode(Code(0x71, 2, 5), kFactory, 3).repeatVisible);
}

TEST(KeyAssignmentCode, ModifiersShowAsOneOptionAndStoreBackAsTheLeftKey) {
    // Left Alt + F4.
    KeySetControls altF4{.category = 6, .modifier = 3, .keyEditEmpty = false};
    // Modifier option 3 writes 0x04 into Value1 and keeps the key 0x3D already in the current
    // code, since keyEditEmpty is false.
    EXPECT_EQ(BuildKeyCode(altF4, Code(0x20, 0, 0x3D), kFactory), Code(0x20, 0x04, 0x3D));
    // Right Alt + F4 shows Alt and comes back as left Alt.
    const KeySetView rightAlt = ShowKeyCode(Code(0x20, 0x40, 0x3D), kFactory, 0);
    EXPECT_EQ(rightAlt.category, 6);
    EXPECT_EQ(rightAlt.controls.modifier, 3);
    EXPECT_EQ(RoundTrip(Code(0x20, 0x40, 0x3D)), Code(0x20, 0x04, 0x3D));
    // Several modifiers show none and store none.
    const KeySetView both = ShowKeyCode(Code(0x20, 0x05, 0x3D), kFactory, 0);
    EXPECT_EQ(both.controls.modifier, 0);
    EXPECT_EQ(RoundTrip(Code(0x20, 0x05, 0x3D)), Code(0x20, 0, 0x3D));
    // Right Ctrl is a combination shortcut.
    const KeySetView copy = ShowKeyCode(Code(0x20, 0x10, 0x06), kFactory, 0);
    EXPECT_EQ(copy.category, 11);
    EXPECT_STREQ(CombinationRows()[static_cast<size_t>(copy.tableRow)].name, "custem_copy");
}

TEST(KeyAssignmentCode, CodesThePageCannotShowOrThatAreTheDefault) {
    // Whatever its type, a code equal to the default passed in shows as category 0, as the second
    // line's 0x20 code does too.
    EXPECT_EQ(ShowKeyCode(kFactory, kFactory, 0).category, 0) << "the default shows as category 0";
    EXPECT_EQ(ShowKeyCode(Code(0x20, 0, 0x04), Code(0x20, 0, 0x04), 0).category, 0);
    // Type 0xA0 with value 0x01 differs from kFactory, and no table holds it, so the page is
    // hidden.
    EXPECT_EQ(ShowKeyCode(Code(0xA0, 0x01, 0), kFactory, 0).category, -1) << "Fn: hide the page";
    EXPECT_EQ(ShowKeyCode(Code(0xA0, 0x01, 0), Code(0xA0, 0x01, 0), 0).category, 0)
        << "but as the key's own default it shows";
    // 0xE8 matches no key row, so neither a row nor a modifier option is selected, and the
    // remembered code keeps only the type.
    const KeySetView unknown = ShowKeyCode(Code(0x20, 0, 0xE8), kFactory, 0);
    EXPECT_EQ(unknown.keyRow, -1);
    EXPECT_EQ(unknown.controls.modifier, -1);
    EXPECT_EQ(unknown.remembered, Code(0x20, 0, 0)) << "an unknown key is forgotten";
    // Macro 4 with just two macros keeps category 9 but selects no macro.
    const KeySetView lostMacro = ShowKeyCode(Code(0x70, 4, 1), kFactory, 2);
    EXPECT_EQ(lostMacro.category, 9);
    EXPECT_EQ(lostMacro.controls.macro, -1) << "a macro that no longer exists shows none";
}

// Scan codes that repeat are told apart by the extended flag. For example, 0x1D is left Ctrl, and
// 0x1D extended is right Ctrl.
TEST(KeyAssignmentCode, ACapturedKeyIsFoundByScanCodeAndExtendedFlag) {
    struct Case {
        uint8_t scan;
        bool extended;
        const char* name;
    };
    const Case cases[] = {
        {0x1D, false, "keyboard_key_LCtrl"},     {0x1D, true, "keyboard_key_RCtrl"},
        {0x1C, false, "keyboard_key_Enter"},     {0x1C, true, "keyboard_key_Num Enter"},
        {0x38, true, "keyboard_key_RAlt"},       {0x1E, false, "keyboard_key_A"},
        {0x52, false, "keyboard_key_Num 0"},     {0x52, true, "keyboard_key_Insert"},
        {0x45, false, "keyboard_key_Pause"},     {0x45, true, "keyboard_key_Num Lock"},
    };
    for (const Case& c : cases) {
        const int row = FindCaptureRow(c.scan, c.extended);
        ASSERT_GE(row, 0) << c.name;
        EXPECT_STREQ(KeyRows()[static_cast<size_t>(row)].name, c.name);
    }
    // The extended flag alone does not make a row: 0x20 extended finds nothing.
    EXPECT_EQ(FindCaptureRow(0x20, true), -1) << "the mute key is no key row";
    // Every capturable row is found by its own scan code.
    for (int r = 0; r < kCapturableRows; ++r) {
        const KeyRow& row = KeyRows()[static_cast<size_t>(r)];
        EXPECT_EQ(FindCaptureRow(row.scanCode, row.extended), r) << row.name;
    }
}

// Evdev numbers are turned into a scan code plus extended flag and then looked up like captured
// keys. For example, 97 lands on right Ctrl, the same row as 0x1D extended.
TEST(KeyAssignmentCode, LinuxKeyCodesAreTheKeysPositionsNotTheirCharacters) {
    struct Case {
        uint32_t evdev;
        const char* name;
    };
    const Case cases[] = {
        {29, "keyboard_key_LCtrl"}, {97, "keyboard_key_RCtrl"},     {28, "keyboard_key_Enter"},
        {96, "keyboard_key_Num Enter"}, {16, "keyboard_key_Q"},     {30, "keyboard_key_A"},
        {125, "keyboard_key_LWin"}, {127, "keyboard_key_App"},      {69, "keyboard_key_Num Lock"},
        {119, "keyboard_key_Pause"}, {86, "keyboard_key_K45"},      {111, "keyboard_key_Delete"},
    };
    for (const Case& c : cases) {
        const auto scan = ScanCodeOfEvdevKey(c.evdev);
        ASSERT_TRUE(scan) << c.name;
        const int row = FindCaptureRow(scan->code, scan->extended);
        ASSERT_GE(row, 0) << c.name;
        EXPECT_STREQ(KeyRows()[static_cast<size_t>(row)].name, c.name);
    }
    // 113 converts to a scan code that no key row holds, while 0 and 240 have no scan code at all.
    const auto mute = ScanCodeOfEvdevKey(113);
    ASSERT_TRUE(mute);
    EXPECT_EQ(FindCaptureRow(mute->code, mute->extended), -1);
    EXPECT_FALSE(ScanCodeOfEvdevKey(0));
    EXPECT_FALSE(ScanCodeOfEvdevKey(240));
}

// A captured modifier sets the modifier option and the matching left-key bit, while a captured key
// fills Value2 and keeps that modifier. Right Ctrl gives option 1 and Value1 0x01, then F4 (scan
// 0x3E) adds key 0x3D.
TEST(KeyAssignmentCode, CapturingAModifierThenAKeyMakesTheCombination) {
    KeySetControls controls{.category = 6};
    KeyCode code = Code(0x20, 0, 0x04);
    code = CaptureKeyRow(FindCaptureRow(0x1D, true), controls, code, kFactory);  // right Ctrl
    EXPECT_EQ(controls.modifier, 1);
    EXPECT_EQ(code, Code(0x20, 0x01, 0)) << "a modifier alone clears the key";
    code = CaptureKeyRow(FindCaptureRow(0x3E, false), controls, code, kFactory);  // F4
    EXPECT_EQ(code, Code(0x20, 0x01, 0x3D));

    // The modifier comes from the controls, not the incoming code. With fresh controls, Num Enter
    // stores 0x58 with Value1 0 although the code passed in had 0x01.
    KeySetControls plain{.category = 6};
    EXPECT_EQ(CaptureKeyRow(FindCaptureRow(0x1C, true), plain, code, kFactory),
              Code(0x20, 0, 0x58));
    EXPECT_EQ(plain.modifier, 0) << "no modifier becomes option 0";
}

}  // namespace
}  // namespace omni
