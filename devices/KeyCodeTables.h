#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "profiles/ProfileRecords.h"

namespace omni {

// The fixed tables behind the key assignment page: what each row of a combo
// stands for, and the keys a captured key press can be.
//
// Contract: the tables are constant and in the order the page's combos list
// their items; a name is a language key.

// Assignment types.
namespace KeyType {
inline constexpr uint8_t kMouseButton = 0x10;
inline constexpr uint8_t kSwing = 0x11;
inline constexpr uint8_t kWheel = 0x12;
inline constexpr uint8_t kDpi = 0x13;
inline constexpr uint8_t kRapidFire = 0x14;
inline constexpr uint8_t kDpiShift = 0x16;
inline constexpr uint8_t kKeyboard = 0x20;
inline constexpr uint8_t kShortcut = 0x22;
inline constexpr uint8_t kShowWindow = 0x23;
inline constexpr uint8_t kConsumer = 0x30;
inline constexpr uint8_t kSystem = 0x40;
inline constexpr uint8_t kMacroPlay = 0x70;
inline constexpr uint8_t kMacroRepeat = 0x71;
inline constexpr uint8_t kGun = 0x72;
inline constexpr uint8_t kDeviceFunction = 0xA0;
inline constexpr uint8_t kCombination = 0xB0;
inline constexpr uint8_t kMacroKey = 0xD0;
}  // namespace KeyType

// One row of a code table.
struct CodeRow {
    uint8_t type;
    uint8_t value1;
    uint8_t value2;
    const char* name;  // language key
};

// One row of the keyboard key table; a capturable row has its keyboard
// scan code (set 1) and extended flag.
struct KeyRow {
    uint8_t type;
    uint8_t value1;
    uint8_t value2;
    const char* name;  // language key
    uint8_t scanCode;  // 0: not capturable
    bool extended;
};

// The categories of "keyset_function_combo" and its tab layout.
enum KeyCategory : int {
    kCategoryFactory = 0,
    kCategoryMouseButton = 1,
    kCategorySwing = 2,
    kCategoryWheel = 3,
    kCategoryDpi = 4,
    kCategoryRapidFire = 5,
    kCategoryKeyboard = 6,
    kCategoryMedia = 7,
    kCategorySystem = 8,
    kCategoryMacro = 9,
    kCategoryGun = 10,
    kCategoryCombination = 11,
};
inline constexpr int kCategoryCount = 12;

std::span<const CodeRow> MouseButtonRows();
std::span<const CodeRow> DpiRows();
std::span<const CodeRow> SystemRows();
std::span<const CodeRow> MediaRows();
std::span<const CodeRow> CombinationRows();
// The code table of a table category (1, 4, 7, 8, 11); empty for the others.
std::span<const CodeRow> RowsOfCategory(int category);
// The name keys of the categories, of the gun choices and of the macro play modes.
std::span<const char* const> CategoryNames();
std::span<const char* const> GunNames();
std::span<const char* const> MacroModeNames();

// The keyboard key table: rows 0-7 the modifiers (LCtrl, LShift, LAlt, LWin,
// RCtrl, RShift, RAlt, RWin), then the ordinary keys, consumer keys, system
// keys, M1-M5, FN and GM.
std::span<const KeyRow> KeyRows();
inline constexpr int kModifierRows = 8;
inline constexpr int kCapturableRows = 113;

// The first table row whose values equal the code's; -1 without one.
int FindCodeRow(std::span<const CodeRow> rows, uint8_t value1, uint8_t value2);
// The first key row at or after `from` with this code; -1 without one.
int FindKeyRow(uint8_t type, uint8_t value1, uint8_t value2, int from = 0);
// The capturable key row of a scan code and extended flag; -1 without one.
int FindCaptureRow(uint8_t scanCode, bool extended);
// The modifier option (1 Ctrl, 2 Shift, 3 Alt, 4 Win) of modifier row r;
// left and right share an option.
inline int ModifierOptionOfRow(int row) { return (row + 1) % 5 + (row + 1) / 5; }

// The key as the keyboard reports it by position: the set-1 scan code and
// extended flag of a Linux input (evdev) key code. Null for a code that has
// none (most multimedia keys report one that no key row takes).
struct ScanCode {
    uint8_t code;
    bool extended;
};
std::optional<ScanCode> ScanCodeOfEvdevKey(uint32_t evdevCode);

}  // namespace omni
