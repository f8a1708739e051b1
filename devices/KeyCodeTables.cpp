/*
 * Holds the constant tables behind the key assignment page and the lookups over them. The short
 * code tables give the rows of the mouse button, DPI, media, system and combination combos, and
 * kKeys is the long keyboard key table, whose first rows also carry the scan code a captured key
 * press is matched against. Each row is a type and two value bytes plus a language key. The Find
 * functions map a code, or a scan code and extended flag, back to a row index, and
 * ScanCodeOfEvdevKey turns a Linux evdev key code into that scan code first.
 */
#include "devices/KeyCodeTables.h"

#include <array>

namespace omni {
namespace {

using namespace KeyType;

// A row's index is its position in the combo. FindCodeRow maps a stored code back to the row by
// its two values, so each row needs its own value pair.
constexpr CodeRow kMouseButtons[] = {
    {kMouseButton, 0x01, 0, "mouse_key_left"},    {kMouseButton, 0x04, 0, "mouse_key_middle"},
    {kMouseButton, 0x02, 0, "mouse_key_right"},   {kMouseButton, 0x10, 0, "mouse_key_forward"},
    {kMouseButton, 0x08, 0, "mouse_key_back"},
};

// value1 alone tells the three DPI actions apart, and value2 stays 0.
constexpr CodeRow kDpiRows[] = {
    {KeyType::kDpi, 1, 0, "mouse_key_DPI_add"},
    {KeyType::kDpi, 2, 0, "mouse_key_DPI_sub"},
    {KeyType::kDpi, 3, 0, "mouse_key_DPI_loop"},
};

// These are the same three codes as the system rows near the end of kKeys, so a system code has a
// row in both tables.
constexpr CodeRow kSystemRows[] = {
    {KeyType::kSystem, 0x01, 0, "system_power"},
    {KeyType::kSystem, 0x02, 0, "system_sleep"},
    {KeyType::kSystem, 0x04, 0, "system_wake_up"},
};

// Consumer usages travel low byte first.
constexpr CodeRow Consumer(uint16_t usage, const char* name) {
    // For example, usage 0x0183 becomes value1 0x83 and value2 0x01. ConsumerKey below splits a
    // usage the same way, so codes from both tables compare equal.
    return {kConsumer, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8), name};
}

// The same usages appear again among the consumer rows of kKeys, in a different order, so a code's
// row index differs between the two tables.
constexpr CodeRow kMedia[] = {
    Consumer(0x0183, "media_text"),    Consumer(0x00CD, "media_play"),
    Consumer(0x00B7, "media_stop"),    Consumer(0x00B6, "media_prev"),
    Consumer(0x00B5, "media_next"),    Consumer(0x00EA, "media_vol_sub"),
    Consumer(0x00E9, "media_vol_add"), Consumer(0x00E2, "media_mute"),
    Consumer(0x0223, "web_text"),      Consumer(0x0227, "web_refresh"),
    Consumer(0x0226, "wed_stop"),      Consumer(0x0224, "wed_back"),
    Consumer(0x0225, "wed_forward"),   Consumer(0x022A, "wed_favorite"),
    Consumer(0x0221, "web_search"),    Consumer(0x0194, "media_mypc"),
    Consumer(0x0192, "media_calc"),    Consumer(0x018A, "media_mail"),
};

// Right Ctrl plus a key.
constexpr CodeRow kCombinations[] = {
    {kKeyboard, 0x10, 0x12, "custem_open"},   {kKeyboard, 0x10, 0x11, "custem_new"},
    {kKeyboard, 0x10, 0x1D, "custem_undo"},   {kKeyboard, 0x10, 0x16, "custem_save"},
    {kKeyboard, 0x10, 0x06, "custem_copy"},   {kKeyboard, 0x10, 0x1B, "custem_cut"},
    {kKeyboard, 0x10, 0x19, "custem_paste"},  {kKeyboard, 0x10, 0x09, "custem_find"},
    {kKeyboard, 0x10, 0x04, "custem_select_all"}, {kKeyboard, 0x10, 0x2D, "custem_narrow"},
    {kKeyboard, 0x10, 0x2E, "custem_magnify"},
};

// The array bound ties the list to kCategoryCount, so an extra name fails to compile, and the
// order follows the KeyCategory values.
constexpr const char* kCategoryNames[kCategoryCount] = {
    "keyset_function_0", "keyset_function_1", "keyset_function_2",  "keyset_function_3",
    "keyset_function_4", "keyset_function_5", "keyset_function_6",  "keyset_function_7",
    "keyset_function_8", "keyset_function_9", "keyset_function_10", "keyset_function_11",
};
// Four gun choices, indexed as the gun combo lists them.
constexpr const char* kGunNames[] = {"gun_1_txt", "gun_2_txt", "gun_3_txt", "gun_4_txt"};
// Five play modes: 0 to 3 play the macro, and 4 goes with a repeat count.
constexpr const char* kMacroModeNames[] = {"keyset_macro_mode_0", "keyset_macro_mode_1",
                                           "keyset_macro_mode_2", "keyset_macro_mode_3",
                                           "keyset_macro_mode_4"};

// A modifier row keeps its bit in value1 and 0 in value2. kCombinations use the same shape: value1
// 0x10 is the bit of the keyboard_key_RCtrl row, and value2 is a key usage. For example,
// custem_copy's 0x06 is the usage of keyboard_key_C.
constexpr KeyRow Modifier(uint8_t bit, const char* name, uint8_t scan, bool ext) {
    return {kKeyboard, bit, 0, name, scan, ext};
}
// An ordinary key keeps value1 at 0 (no modifier bit) and its usage in value2; the extended flag
// defaults to false.
constexpr KeyRow Key(uint8_t usage, const char* name, uint8_t scan, bool ext = false) {
    return {kKeyboard, 0, usage, name, scan, ext};
}
constexpr KeyRow ConsumerKey(uint16_t usage, const char* name) {
    return {kConsumer, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8), name,
            0, false};
}
// A row built here has scan code 0, so it can never match a captured key.
constexpr KeyRow Other(uint8_t type, uint8_t v1, uint8_t v2, const char* name) {
    return {type, v1, v2, name, 0, false};
}
constexpr bool E = true;  // extended

// Rows 0 to 112 (the modifiers through keyboard_key_K151) are the capturable ones that
// FindCaptureRow searches. keyboard_key_K42 sits at row 113, the first row outside them. Keys
// sharing a scan code are told apart by the extended flag, as with LCtrl and RCtrl at 0x1D or
// Enter and Num Enter at 0x1C. The rows are not sorted by usage (App 0x65 comes before K45 0x64),
// so every lookup scans the table.
constexpr KeyRow kKeys[] = {
    Modifier(0x01, "keyboard_key_LCtrl", 0x1D, false),
    Modifier(0x02, "keyboard_key_LShift", 0x2A, false),
    Modifier(0x04, "keyboard_key_LAlt", 0x38, false),
    Modifier(0x08, "keyboard_key_LWin", 0x5B, E),
    Modifier(0x10, "keyboard_key_RCtrl", 0x1D, E),
    Modifier(0x20, "keyboard_key_RShift", 0x36, false),
    Modifier(0x40, "keyboard_key_RAlt", 0x38, E),
    Modifier(0x80, "keyboard_key_RWin", 0x5C, E),
    Key(0x04, "keyboard_key_A", 0x1E), Key(0x05, "keyboard_key_B", 0x30),
    Key(0x06, "keyboard_key_C", 0x2E), Key(0x07, "keyboard_key_D", 0x20),
    Key(0x08, "keyboard_key_E", 0x12), Key(0x09, "keyboard_key_F", 0x21),
    Key(0x0A, "keyboard_key_G", 0x22), Key(0x0B, "keyboard_key_H", 0x23),
    Key(0x0C, "keyboard_key_I", 0x17), Key(0x0D, "keyboard_key_J", 0x24),
    Key(0x0E, "keyboard_key_K", 0x25), Key(0x0F, "keyboard_key_L", 0x26),
    Key(0x10, "keyboard_key_M", 0x32), Key(0x11, "keyboard_key_N", 0x31),
    Key(0x12, "keyboard_key_O", 0x18), Key(0x13, "keyboard_key_P", 0x19),
    Key(0x14, "keyboard_key_Q", 0x10), Key(0x15, "keyboard_key_R", 0x13),
    Key(0x16, "keyboard_key_S", 0x1F), Key(0x17, "keyboard_key_T", 0x14),
    Key(0x18, "keyboard_key_U", 0x16), Key(0x19, "keyboard_key_V", 0x2F),
    Key(0x1A, "keyboard_key_W", 0x11), Key(0x1B, "keyboard_key_X", 0x2D),
    Key(0x1C, "keyboard_key_Y", 0x15), Key(0x1D, "keyboard_key_Z", 0x2C),
    Key(0x1E, "keyboard_key_1", 0x02), Key(0x1F, "keyboard_key_2", 0x03),
    Key(0x20, "keyboard_key_3", 0x04), Key(0x21, "keyboard_key_4", 0x05),
    Key(0x22, "keyboard_key_5", 0x06), Key(0x23, "keyboard_key_6", 0x07),
    Key(0x24, "keyboard_key_7", 0x08), Key(0x25, "keyboard_key_8", 0x09),
    Key(0x26, "keyboard_key_9", 0x0A), Key(0x27, "keyboard_key_0", 0x0B),
    Key(0x28, "keyboard_key_Enter", 0x1C), Key(0x29, "keyboard_key_Esc", 0x01),
    Key(0x2A, "keyboard_key_BackSpace", 0x0E), Key(0x2B, "keyboard_key_Tab", 0x0F),
    Key(0x2C, "keyboard_key_Space", 0x39), Key(0x2D, "keyboard_key_-", 0x0C),
    Key(0x2E, "keyboard_key_=", 0x0D), Key(0x2F, "keyboard_key_[", 0x1A),
    Key(0x30, "keyboard_key_]", 0x1B), Key(0x31, "keyboard_key_xiegang", 0x2B),
    Key(0x33, "keyboard_key_;", 0x27), Key(0x34, "keyboard_key_'", 0x28),
    Key(0x35, "keyboard_key_`", 0x29), Key(0x36, "keyboard_key_<", 0x33),
    Key(0x37, "keyboard_key_.", 0x34), Key(0x38, "keyboard_key_/", 0x35),
    Key(0x39, "keyboard_key_Caplk", 0x3A),
    Key(0x3A, "keyboard_key_F1", 0x3B), Key(0x3B, "keyboard_key_F2", 0x3C),
    Key(0x3C, "keyboard_key_F3", 0x3D), Key(0x3D, "keyboard_key_F4", 0x3E),
    Key(0x3E, "keyboard_key_F5", 0x3F), Key(0x3F, "keyboard_key_F6", 0x40),
    Key(0x40, "keyboard_key_F7", 0x41), Key(0x41, "keyboard_key_F8", 0x42),
    Key(0x42, "keyboard_key_F9", 0x43), Key(0x43, "keyboard_key_F10", 0x44),
    Key(0x44, "keyboard_key_F11", 0x57), Key(0x45, "keyboard_key_F12", 0x58),
    Key(0x46, "keyboard_key_Print Scr", 0x37, E), Key(0x47, "keyboard_key_Scroll Lock", 0x46),
    Key(0x48, "keyboard_key_Pause", 0x45), Key(0x49, "keyboard_key_Insert", 0x52, E),
    Key(0x4A, "keyboard_key_Home", 0x47, E), Key(0x4B, "keyboard_key_Page Up", 0x49, E),
    Key(0x4C, "keyboard_key_Delete", 0x53, E), Key(0x4D, "keyboard_key_End", 0x4F, E),
    Key(0x4E, "keyboard_key_Page Down", 0x51, E), Key(0x4F, "keyboard_key_Right", 0x4D, E),
    Key(0x50, "keyboard_key_Left", 0x4B, E), Key(0x51, "keyboard_key_Down", 0x50, E),
    Key(0x52, "keyboard_key_Up", 0x48, E), Key(0x53, "keyboard_key_Num Lock", 0x45, E),
    Key(0x54, "keyboard_key_Num /", 0x35, E), Key(0x55, "keyboard_key_Num *", 0x37),
    Key(0x56, "keyboard_key_Num -", 0x4A), Key(0x57, "keyboard_key_Num +", 0x4E),
    Key(0x58, "keyboard_key_Num Enter", 0x1C, E),
    Key(0x59, "keyboard_key_Num 1", 0x4F), Key(0x5A, "keyboard_key_Num 2", 0x50),
    Key(0x5B, "keyboard_key_Num 3", 0x51), Key(0x5C, "keyboard_key_Num 4", 0x4B),
    Key(0x5D, "keyboard_key_Num 5", 0x4C), Key(0x5E, "keyboard_key_Num 6", 0x4D),
    Key(0x5F, "keyboard_key_Num 7", 0x47), Key(0x60, "keyboard_key_Num 8", 0x48),
    Key(0x61, "keyboard_key_Num 9", 0x49), Key(0x62, "keyboard_key_Num 0", 0x52),
    Key(0x63, "keyboard_key_Decimal", 0x53), Key(0x65, "keyboard_key_App", 0x5D, E),
    Key(0x64, "keyboard_key_K45", 0x56), Key(0x87, "keyboard_key_K56", 0x73),
    Key(0x89, "keyboard_key_K14", 0x7D), Key(0x85, "keyboard_key_K107", 0x7E),
    Key(0x8B, "keyboard_key_K131", 0x7B), Key(0x8A, "keyboard_key_K132", 0x79),
    Key(0x88, "keyboard_key_K133", 0x70), Key(0x91, "keyboard_key_K150", 0xF1),
    Key(0x90, "keyboard_key_K151", 0xF2),
    // Not capturable: the non-US '#' shares its scan code with the backslash.
    {kKeyboard, 0, 0x32, "keyboard_key_K42", 0, false},
    ConsumerKey(0x0192, "keyboard_key_Launch App2"),
    ConsumerKey(0x0223, "keyboard_key_Browaer Home"),
    ConsumerKey(0x00CD, "keyboard_key_Media Play Pause"),
    ConsumerKey(0x0221, "keyboard_key_Browser Search"),
    ConsumerKey(0x018A, "keyboard_key_Launch Mail"),
    ConsumerKey(0x00E9, "keyboard_key_Volume Up"),
    ConsumerKey(0x00E2, "keyboard_key_Volume Mute"),
    ConsumerKey(0x00B7, "keyboard_key_Media Stop"),
    ConsumerKey(0x00EA, "keyboard_key_Volume Down"),
    ConsumerKey(0x022A, "keyboard_key_Browser Favorites"),
    ConsumerKey(0x0225, "keyboard_key_Browser ForWard"),
    ConsumerKey(0x0224, "keyboard_key_Browser Back"),
    ConsumerKey(0x00B6, "keyboard_key_Media Prev Track"),
    ConsumerKey(0x00B5, "keyboard_key_Media Next Track"),
    ConsumerKey(0x0194, "keyboard_key_Computer"),
    ConsumerKey(0x0227, "keyboard_key_Browser Refresh"),
    ConsumerKey(0x0226, "wed_stop"),
    ConsumerKey(0x0183, "keyboard_key_Launch Media Select"),
    Other(KeyType::kSystem, 0x01, 0, "keyboard_key_Power"),
    Other(KeyType::kSystem, 0x02, 0, "keyboard_key_Sleep"),
    Other(KeyType::kSystem, 0x04, 0, "keyboard_key_Wakeup"),
    Other(kMacroKey, 0xA2, 1, "keyboard_key_M1"),
    Other(kMacroKey, 0xA2, 2, "keyboard_key_M2"),
    Other(kMacroKey, 0xA2, 3, "keyboard_key_M3"),
    Other(kMacroKey, 0xA2, 4, "keyboard_key_M4"),
    Other(kMacroKey, 0xA2, 5, "keyboard_key_M5"),
    Other(kDeviceFunction, 0x01, 0, "keyboard_key_FN"),
    Other(kDeviceFunction, 0x1B, 0, "keyboard_key_GM"),
};
// This fixes the row count, so adding or removing a key without updating the combo-aligned indices
// and kCapturableRows fails to compile.
static_assert(std::size(kKeys) == 142);

}  // namespace

// Each span views a namespace-scope constexpr array, so it stays valid for the whole program.
std::span<const CodeRow> MouseButtonRows() { return kMouseButtons; }
std::span<const CodeRow> DpiRows() { return kDpiRows; }
std::span<const CodeRow> SystemRows() { return kSystemRows; }
std::span<const CodeRow> MediaRows() { return kMedia; }
std::span<const CodeRow> CombinationRows() { return kCombinations; }
std::span<const char* const> CategoryNames() { return kCategoryNames; }
std::span<const char* const> GunNames() { return kGunNames; }
std::span<const char* const> MacroModeNames() { return kMacroModeNames; }
std::span<const KeyRow> KeyRows() { return kKeys; }

// Only the five table categories have rows. Swing, wheel, rapid fire, keyboard, macro, gun, the
// factory category and any out-of-range value give an empty span.
std::span<const CodeRow> RowsOfCategory(int category) {
    switch (category) {
        case kCategoryMouseButton: return kMouseButtons;
        case kCategoryDpi: return kDpiRows;
        case kCategoryMedia: return kMedia;
        case kCategorySystem: return kSystemRows;
        case kCategoryCombination: return kCombinations;
        default: return {};
    }
}

// Only the two values are compared, not the type. An empty span or a pair matching no row gives
// -1, and with duplicate pairs the first row wins.
int FindCodeRow(std::span<const CodeRow> rows, uint8_t value1, uint8_t value2) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].value1 == value1 && rows[i].value2 == value2) return static_cast<int>(i);
    }
    return -1;
}

// A negative `from` starts at row 0, and a `from` at or past the end finds nothing. Unlike
// FindCodeRow, the type must match too, so a consumer row and a keyboard row with the same values
// never collide.
int FindKeyRow(uint8_t type, uint8_t value1, uint8_t value2, int from) {
    for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < std::size(kKeys); ++i) {
        const KeyRow& row = kKeys[i];
        if (row.type == type && row.value1 == value1 && row.value2 == value2)
            return static_cast<int>(i);
    }
    return -1;
}

// Only the first kCapturableRows rows are searched, and the first row with both the same scan code
// and the same extended flag is returned. For example, (0x1D, false) gives row 0 (LCtrl) and
// (0x1D, true) gives row 4 (RCtrl).
int FindCaptureRow(uint8_t scanCode, bool extended) {
    for (int i = 0; i < kCapturableRows; ++i) {
        if (kKeys[i].scanCode == scanCode && kKeys[i].extended == extended) return i;
    }
    return -1;
}

// Codes 84 and 85 fall outside the direct range and are absent from kLater, so they yield no scan
// code.
std::optional<ScanCode> ScanCodeOfEvdevKey(uint32_t code) {
    // Linux numbers the main block of keys by their set-1 scan codes; the
    // keys that came later (the extended ones among them) are listed.
    if (code >= 1 && code <= 88 && code != 84 && code != 85) {
        // Evdev 69 would otherwise give plain 0x45, which is the Pause row's code. The extended
        // flag sends it to the keyboard_key_Num Lock row, while Pause is reached through evdev 119
        // in kLater.
        if (code == 69) return ScanCode{0x45, true};  // Num Lock reports extended
        return ScanCode{static_cast<uint8_t>(code), false};
    }
    struct Entry {
        uint32_t evdev;
        ScanCode scan;
    };
    // Each entry gives a code outside the direct range its set-1 scan code. For example, evdev 96
    // gives (0x1C, extended), the row of keyboard_key_Num Enter, and 123 gives (0xF1, false), the
    // row of keyboard_key_K150.
    static constexpr Entry kLater[] = {
        {89, {0x73, false}},  {92, {0x79, false}},  {93, {0x70, false}},  {94, {0x7B, false}},
        {96, {0x1C, true}},   {97, {0x1D, true}},   {98, {0x35, true}},   {99, {0x37, true}},
        {100, {0x38, true}},  {102, {0x47, true}},  {103, {0x48, true}},  {104, {0x49, true}},
        {105, {0x4B, true}},  {106, {0x4D, true}},  {107, {0x4F, true}},  {108, {0x50, true}},
        {109, {0x51, true}},  {110, {0x52, true}},  {111, {0x53, true}},  {113, {0x20, true}},
        {114, {0x2E, true}},  {115, {0x30, true}},  {119, {0x45, false}}, {121, {0x7E, false}},
        {122, {0xF2, false}}, {123, {0xF1, false}}, {124, {0x7D, false}}, {125, {0x5B, true}},
        {126, {0x5C, true}},  {127, {0x5D, true}},  {163, {0x19, true}},  {164, {0x22, true}},
        {165, {0x10, true}},  {166, {0x24, true}},
    };
    // This is a linear scan of a short table, and any code not listed gives std::nullopt.
    for (const Entry& e : kLater) {
        if (e.evdev == code) return e.scan;
    }
    return std::nullopt;
}

}  // namespace omni
