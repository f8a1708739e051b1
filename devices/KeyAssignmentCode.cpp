/*
 * Translates between a key's stored code (Type, Value1, Value2) and the key assignment page's
 * control state. BuildKeyCode() turns controls into a code and keeps every other field of the
 * current code. ShowKeyCode() goes the other way, giving the controls, the row to select and the
 * code to remember. CaptureKeyRow() folds a captured key into the controls; in KeyRows() the first
 * kModifierRows rows are modifiers.
 */
#include "devices/KeyAssignmentCode.h"

namespace omni {
namespace {

uint8_t Byte(int value) { return static_cast<uint8_t>(value); }

// Delay goes in the high nibble and speed in the low one: delay 2 and speed 5 give 0x25. Values
// above 15 keep only their low four bits.
uint8_t Nibbles(int delay, int speed) { return Byte((delay & 0x0F) << 4 | (speed & 0x0F)); }

bool SameCode(const KeyCode& a, const KeyCode& b) {
    return a.Type == b.Type && a.Value1 == b.Value1 && a.Value2 == b.Value2;
}

KeyCode WithValues(const KeyCode& keep, uint8_t type, uint8_t value1, uint8_t value2) {
    KeyCode code = keep;
    code.Type = type;
    code.Value1 = value1;
    code.Value2 = value2;
    return code;
}

int CategoryOfType(const KeyCode& code) {
    switch (code.Type) {
        case KeyType::kMouseButton: return kCategoryMouseButton;
        case KeyType::kSwing: return kCategorySwing;
        case KeyType::kWheel: return kCategoryWheel;
        case KeyType::kDpi: return kCategoryDpi;
        case KeyType::kRapidFire: return kCategoryRapidFire;
        case KeyType::kKeyboard:
            // A keyboard code whose Value1 is 0x10 or above 0x80 shows as a combination, not a
            // plain key.
            return code.Value1 == 0x10 || code.Value1 > 0x80 ? kCategoryCombination
                                                             : kCategoryKeyboard;
        case KeyType::kConsumer: return kCategoryMedia;
        case KeyType::kSystem: return kCategorySystem;
        case KeyType::kMacroPlay:
        case KeyType::kMacroRepeat: return kCategoryMacro;
        case KeyType::kGun: return kCategoryGun;
        case KeyType::kCombination: return kCategoryCombination;
        default: return -1;
    }
}

}  // namespace

KeyCode BuildKeyCode(const KeySetControls& c, const KeyCode& current, const KeyCode& factory) {
    switch (c.category) {
        case kCategoryMouseButton:
        case kCategoryDpi:
        case kCategoryMedia:
        case kCategorySystem:
        case kCategoryCombination: {
            const auto rows = RowsOfCategory(c.category);
            // A row outside the category's table leaves the current code unchanged.
            if (c.tableRow < 0 || static_cast<size_t>(c.tableRow) >= rows.size()) return current;
            const CodeRow& row = rows[static_cast<size_t>(c.tableRow)];
            return WithValues(current, row.type, row.value1, row.value2);
        }
        case kCategorySwing:
            return WithValues(current, KeyType::kSwing, Nibbles(c.delay, c.speed),
                              Byte((c.count & 0x7F) | (c.direction == 1 ? 0x80 : 0)));
        case kCategoryWheel:
            return WithValues(current, KeyType::kWheel, Nibbles(c.delay, c.speed),
                              c.direction == 1 ? Byte(((128 - (c.count & 0x7F)) & 0x7F) | 0x80)
                                               : Byte(c.count & 0x7F));
        case kCategoryRapidFire:
            return WithValues(current, KeyType::kRapidFire, Byte(c.interval), Byte(c.shots));
        case kCategoryKeyboard: {
            const uint8_t modifiers =
                c.modifier >= 1 && c.modifier <= 4 ? Byte(1 << (c.modifier - 1)) : 0;
            return WithValues(current, KeyType::kKeyboard, modifiers,
                              c.keyEditEmpty ? 0 : current.Value2);
        }
        case kCategoryMacro:
            if (c.macro < 0 || c.macroCount <= 0 || c.macro >= c.macroCount) return current;
            // Mode 4 switches to the repeat type, with Value2 carrying the repeat count instead of
            // the mode.
            if (c.macroMode == 4)
                return WithValues(current, KeyType::kMacroRepeat, Byte(c.macro), Byte(c.repeat));
            return WithValues(current, KeyType::kMacroPlay, Byte(c.macro),
                              Byte(c.macroMode < 0 ? 0 : c.macroMode));
        case kCategoryGun:
            return WithValues(current, KeyType::kGun, Byte(c.gun < 0 ? 0 : c.gun), 0);
        default:
            // The factory category and any unknown category restore the default code while keeping
            // current's other fields.
            return WithValues(current, factory.Type, factory.Value1, factory.Value2);
    }
}

KeySetView ShowKeyCode(const KeyCode& code, const KeyCode& factory, int macroCount) {
    KeySetView view;
    view.remembered = code;
    KeySetControls& c = view.controls;
    // A code equal to the default shows as the factory category, even when its type has a category
    // of its own.
    const int category = SameCode(code, factory) ? kCategoryFactory : CategoryOfType(code);
    view.category = category;
    c.category = category;
    switch (category) {
        case kCategoryMouseButton:
        case kCategoryDpi:
        case kCategoryMedia:
        case kCategorySystem:
        case kCategoryCombination:
            view.tableRow = FindCodeRow(RowsOfCategory(category), code.Value1, code.Value2);
            break;
        case kCategorySwing:
        case kCategoryWheel: {
            c.delay = code.Value1 >> 4;
            c.speed = code.Value1 & 0x0F;
            const bool second = (code.Value2 & 0x80) != 0;
            c.direction = second ? 1 : 0;
            if (category == kCategorySwing)
                c.count = second ? code.Value2 & 0x7F : code.Value2;
            else
                c.count = second ? 128 - (code.Value2 & 0x7F) : code.Value2;
            break;
        }
        case kCategoryRapidFire:
            c.interval = code.Value1;
            c.shots = code.Value2;
            break;
        case kCategoryKeyboard: {
            uint8_t modifiers = code.Value1;
            // With no modifier, the key is looked up past the modifier rows. An unknown key sets
            // the modifier option to -1 and zeroes the remembered values.
            if (modifiers == 0) {
                view.keyRow = FindKeyRow(KeyType::kKeyboard, 0, code.Value2, kModifierRows);
                if (view.keyRow >= 0) {
                    c.modifier = 0;
                } else {
                    c.modifier = -1;
                    view.remembered.Value1 = 0;
                    view.remembered.Value2 = 0;
                }
                break;
            }
            const int row = FindKeyRow(KeyType::kKeyboard, modifiers, 0);
            // A modifier byte found in no modifier row shows as option 0.
            c.modifier = row >= 0 && row < kModifierRows ? ModifierOptionOfRow(row) : 0;
            view.keyRow = FindKeyRow(KeyType::kKeyboard, 0, code.Value2, kModifierRows);
            c.keyEditEmpty = view.keyRow < 0;
            break;
        }
        case kCategoryMacro: {
            const bool valid = code.Value1 < macroCount;
            if (!valid) break;
            c.macro = code.Value1;
            c.macroCount = macroCount;
            if (code.Type == KeyType::kMacroRepeat) {
                c.macroMode = 4;
                c.repeat = code.Value2;
                view.repeatVisible = true;
            } else {
                c.macroMode = code.Value2;
            }
            break;
        }
        case kCategoryGun:
            c.gun = code.Value1;
            break;
        default:
            break;
    }
    if (view.keyRow >= 0) c.keyEditEmpty = false;
    return view;
}

KeyCode CaptureKeyRow(int row, KeySetControls& controls, const KeyCode& current,
                      const KeyCode& factory) {
    const auto rows = KeyRows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return current;
    const KeyRow& key = rows[static_cast<size_t>(row)];
    if (key.type != KeyType::kKeyboard) return current;
    controls.category = kCategoryKeyboard;
    // A modifier key selects its option and empties the key edit, so the built code carries the
    // modifier with Value2 0.
    if (row < kModifierRows) {
        controls.modifier = ModifierOptionOfRow(row);
        controls.keyEditEmpty = true;
        return BuildKeyCode(controls, current, factory);
    }
    uint8_t modifiers = 0;
    // With no modifier option chosen (-1), the key goes in without modifiers and the option
    // becomes 0. Otherwise BuildKeyCode() supplies the modifier byte for the current option.
    if (controls.modifier < 0) {
        controls.modifier = 0;
    } else {
        controls.keyEditEmpty = false;
        modifiers = BuildKeyCode(controls, current, factory).Value1;
    }
    controls.keyEditEmpty = false;
    return WithValues(current, KeyType::kKeyboard, modifiers, key.value2);
}

}  // namespace omni
