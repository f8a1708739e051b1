/*
 * LayoutForMode turns a device kind and a mode index into a LightPageLayout by looking the mode up
 * in one of three static tables: keyboard, mouse, or mouse pad and headset. Each row holds a
 * six-letter string of 'E' or 'D' for the six areas, a bitmask of extras and a pair of direction
 * texts. Kinds 1, 2, 3 and 7 have a table; any other kind gets the default layout with `known`
 * false. Keyboard-only fields, including the direction texts, are filled only for kind 1; other
 * kinds keep the struct defaults.
 */
#include "lighting/LightPageLayout.h"

#include <array>
#include <span>

namespace omni {
namespace {

// Extras of a row.
enum Extra : unsigned {
    // Bits are OR-ed together within a row and tested with & in LayoutForMode; kSame alone does
    // not show "deng_same_mode", because sameModeAllowed must also be set.
    kSame = 1u << 0,            // "deng_same_mode" may show
    kLightColourOff = 1u << 1,  // "light_color_layout" disabled
    kSpeedHidden = 1u << 2,
    kCustom = 1u << 3,
    kSubMode = 1u << 4,
    kMusic = 1u << 5,  // music mode list and the music colour tab
};

// The texts of the two direction options; the first names direction 1.
enum class Directions { LeftRight, Rotate, RotateBack, Vertical, VerticalBack, Radial };

// kDirectionTexts is indexed by static_cast<int>(Directions), so its rows must stay in enum order:
// LeftRight is row 0 and Radial is row 5.
struct DirectionTexts {
    const char* one;
    const char* zero;
};

constexpr DirectionTexts kDirectionTexts[] = {
    {"light_set_right_to_left_text", "light_set_left_to_right_text"},
    {"light_set_anticlockwise_text", "light_set_clockwise_text"},
    {"light_set_clockwise_text", "light_set_anticlockwise_text"},
    {"light_set_down_to_up_text", "light_set_up_to_down_text"},
    {"light_set_up_to_down_text", "light_set_down_to_up_text"},
    {"light_set_outside_to_inside_text", "light_set_inside_to_outside_text"},
};

// One mode: the six areas in table order (seven-colour, colour, palette,
// brightness, speed, direction), 'E' enabled and 'D' disabled, then extras.
struct Row {
    // The string needs at least six characters, because LayoutForMode reads indices 0 to 5 without
    // checking its length.
    const char* areas;
    unsigned extras = 0;
    Directions directions = Directions::LeftRight;
};

// Used both for modes that enable nothing and as the fallback row for a mode outside the table.
constexpr const char* kAllOff = "DDDDDD";

// Keyboard, one row per mode index.
constexpr Row kKeyboard[] = {
    /* 0 */ {"EEEEEE"},
    /* 1 */ {"EEEEEE", 0, Directions::Rotate},
    /* 2 */ {"DDDEED", kLightColourOff},
    /* 3 */ {"EEEEED"},
    /* 4 */ {"EEEEDD", kSame},
    /* 5 */ {"EEEEED"},
    /* 6 */ {"EEEEED"},
    /* 7 */ {"EEEEED"},
    /* 8 */ {"EEEEED"},
    /* 9 */ {"DDDEED", kLightColourOff},
    /* 10 */ {"DDDEEE", kLightColourOff, Directions::Vertical},
    /* 11 */ {"EEEEED"},
    /* 12 */ {"EEEEED"},
    /* 13 */ {"EEEEED"},
    /* 14 */ {"DEEEDD", kCustom | kSpeedHidden},
    /* 15 */ {"EEEEED"},
    /* 16 */ {"EEEEEE"},
    /* 17 */ {"DDDEED", kSpeedHidden | kSubMode | kLightColourOff},
    /* 18 */ {"DDDEDE", kLightColourOff, Directions::Radial},
    /* 19 */ {kAllOff},
    /* 20 */ {"EEEEDD"},
    /* 21 */ {"EEEEEE", 0, Directions::VerticalBack},
    /* 22 */ {kAllOff},
    /* 23 */ {"EEEEED"},
    /* 24 */ {"EEEEEE", 0, Directions::RotateBack},
    /* 25 */ {"EEEEED"},
    /* 26 */ {"EEEEED"},
    /* 27 */ {"DDDEED"},
    /* 28 */ {kAllOff, kSame},
    /* 29 */ {"EEEEDE", kSpeedHidden | kMusic},
    /* 30 */ {"DDDEDD", kLightColourOff},
};

// Only kSame is used among the mouse extras; the directions value is never read for this kind.
constexpr Row kMouse[] = {
    /* 0 */ {"EEEEEE"},
    /* 1 */ {"DDDEED", kSame},
    /* 2 */ {"EEEEED", kSame},
    /* 3 */ {"DEEEDD", kSame},
    /* 4 */ {"EEEEED", kSame},
    /* 5 */ {"EEEEEE"},
    /* 6 */ {"EEEEED", kSame},
    /* 7 */ {"DDDEED"},
    /* 8 */ {"DDDEED"},
    /* 9 */ {kAllOff, kSame},
};

// Mouse pad and headset.
constexpr Row kPadAndHeadset[] = {
    /* 0 */ {"EEEEEE"},
    /* 1 */ {"DDDEED", kSame},
    /* 2 */ {"EEEEED", kSame},
    /* 3 */ {"DEEEDD", kSame},
    /* 4 */ {"EEEEED", kSame},
    /* 5 */ {kAllOff},
    /* 6 */ {kAllOff},
    /* 7 */ {kAllOff},
    /* 8 */ {kAllOff, kSame},
};

// Kinds 3 and 7 share one table; the empty span returned for any other kind is what LayoutForMode
// reads as "unknown".
std::span<const Row> TableOf(int kind) {
    switch (kind) {
        case 1:
            return kKeyboard;
        case 2:
            return kMouse;
        case 3:
        case 7:
            return kPadAndHeadset;
        default:
            return {};
    }
}

}  // namespace

LightPageLayout LayoutForMode(int kind, int mode, bool sameModeAllowed) {
    LightPageLayout layout;
    const std::span<const Row> table = TableOf(kind);
    // With no table, `known` stays false and the struct defaults stand, so only `direction` is
    // true.
    if (table.empty()) return layout;
    layout.known = true;
    layout.keyboard = kind == 1;
    // For a mode of -1, or 31 on the keyboard (whose rows are 0 to 30), the conditional yields a
    // temporary Row{kAllOff}. Its lifetime is extended by the const reference, so every area is
    // disabled.
    const Row& row = (mode >= 0 && static_cast<size_t>(mode) < table.size())
                         ? table[static_cast<size_t>(mode)]
                         : Row{kAllOff};
    bool* areas[] = {&layout.sevenColour, &layout.colour, &layout.palette,
                     &layout.brightness,  &layout.speed,  &layout.direction};
    // For example, mouse mode 3 is "DEEEDD", which gives colour, palette and brightness true and
    // sevenColour, speed and direction false.
    for (size_t i = 0; i < std::size(areas); ++i)
        *areas[i] = row.areas[i] == 'E';
    // Example: mouse mode 1 carries kSame but still hides "deng_same_mode" when sameModeAllowed is
    // false.
    layout.sameMode = (row.extras & kSame) && sameModeAllowed;
    if (layout.keyboard) {
        layout.lightColour = !(row.extras & kLightColourOff);
        layout.speedShown = !(row.extras & kSpeedHidden);
        layout.customShown = row.extras & kCustom;
        layout.subModeShown = row.extras & kSubMode;
        layout.musicModeShown = row.extras & kMusic;
        layout.colourTab = (row.extras & kMusic) ? 1 : 0;
        // Keyboard mode 18 uses Radial, row 5, so directionOne is
        // "light_set_outside_to_inside_text".
        const DirectionTexts& texts = kDirectionTexts[static_cast<int>(row.directions)];
        layout.directionOne = texts.one;
        layout.directionZero = texts.zero;
    }
    return layout;
}

}  // namespace omni
