/*
 * Checks LayoutForMode, which maps a device kind, a lighting mode and a tab flag to the page areas
 * to enable, the extras to show and the direction texts. Kinds 1, 2, 3 and 7 are compared row by
 * row against expected values. An unknown kind gets its own check. The same-mode button depends on
 * both the mode and the tab flag.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lighting/LightPageLayout.h"

namespace omni {
namespace {

// These are the kind numbers LayoutForMode takes, and kind 5 is used below as one with no table.
constexpr int kKeyboard = 1, kMouse = 2, kPad = 3, kHeadset = 7;

// The six areas as the tables write them: seven-colour, colour, palette,
// brightness, speed, direction.
std::string Areas(const LightPageLayout& l) {
    std::string s;
    // With this fixed order, "DDDEED" reads as seven-colour, colour and palette off, brightness
    // and speed on, direction off.
    for (bool on : {l.sevenColour, l.colour, l.palette, l.brightness, l.speed, l.direction})
        s += on ? 'E' : 'D';
    return s;
}

TEST(LightPageLayout, KeyboardModesEnableTheirAreasAndShowTheirExtras) {
    struct Case {
        int mode;
        const char* areas;
        bool speedShown, customShown, subModeShown, musicModeShown, lightColour;
        int colourTab;
    };
    // Modes 19, 22 and 31 and the out-of-range -1 all give the same all-off row with the default
    // extras.
    const Case cases[] = {
        {0, "EEEEEE", true, false, false, false, true, 0},
        {2, "DDDEED", true, false, false, false, false, 0},
        {14, "DEEEDD", false, true, false, false, true, 0},
        {17, "DDDEED", false, false, true, false, false, 0},
        {18, "DDDEDE", true, false, false, false, false, 0},
        {27, "DDDEED", true, false, false, false, true, 0},
        // Music: no speed area, the music list and the music colour tab.
        {29, "EEEEDE", false, false, false, true, true, 1},
        {30, "DDDEDD", true, false, false, false, false, 0},
        {19, "DDDDDD", true, false, false, false, true, 0},
        {22, "DDDDDD", true, false, false, false, true, 0},
        {31, "DDDDDD", true, false, false, false, true, 0},
        {-1, "DDDDDD", true, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        const LightPageLayout l = LayoutForMode(kKeyboard, c.mode, true);
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        EXPECT_TRUE(l.known && l.keyboard);
        EXPECT_EQ(Areas(l), c.areas);
        EXPECT_EQ(l.speedShown, c.speedShown);
        EXPECT_EQ(l.customShown, c.customShown);
        EXPECT_EQ(l.subModeShown, c.subModeShown);
        EXPECT_EQ(l.musicModeShown, c.musicModeShown);
        EXPECT_EQ(l.lightColour, c.lightColour);
        EXPECT_EQ(l.colourTab, c.colourTab);
    }
}

TEST(LightPageLayout, KeyboardDirectionTextsFollowTheMode) {
    struct Case {
        int mode;
        std::string one, zero;
    };
    // The pairs for 24 and 21 are those of 1 and 10 swapped, so each text depends on the mode as
    // well as on the direction value.
    const Case cases[] = {
        {0, "light_set_right_to_left_text", "light_set_left_to_right_text"},
        {1, "light_set_anticlockwise_text", "light_set_clockwise_text"},
        {24, "light_set_clockwise_text", "light_set_anticlockwise_text"},
        {10, "light_set_down_to_up_text", "light_set_up_to_down_text"},
        {21, "light_set_up_to_down_text", "light_set_down_to_up_text"},
        {18, "light_set_outside_to_inside_text", "light_set_inside_to_outside_text"},
    };
    for (const Case& c : cases) {
        // Direction texts are checked here with the tab flag off.
        const LightPageLayout l = LayoutForMode(kKeyboard, c.mode, false);
        EXPECT_EQ(l.directionOne, c.one) << "mode " << c.mode;
        EXPECT_EQ(l.directionZero, c.zero) << "mode " << c.mode;
    }
}

TEST(LightPageLayout, SameModeShowsOnlyForItsModesAndOnlyWithTwoTabs) {
    struct Kind {
        int kind;
        std::set<int> sameModes;
    };
    const Kind kinds[] = {
        {kKeyboard, {4, 28}},
        {kMouse, {1, 2, 3, 4, 6, 9}},
        {kPad, {1, 2, 3, 4, 8}},
        {kHeadset, {1, 2, 3, 4, 8}},
    };
    for (const Kind& k : kinds) {
        // Every mode from 0 to 31 is tried twice. With the flag false, sameMode must be off; with
        // it true, it must match the kind's set exactly.
        for (int mode = 0; mode <= 31; ++mode) {
            EXPECT_FALSE(LayoutForMode(k.kind, mode, false).sameMode)
                << "kind " << k.kind << " mode " << mode << " with one tab";
            EXPECT_EQ(LayoutForMode(k.kind, mode, true).sameMode, k.sameModes.count(mode) == 1)
                << "kind " << k.kind << " mode " << mode;
        }
    }
}

TEST(LightPageLayout, MouseAndPadTablesDifferWhereTheyShould) {
    struct Case {
        int kind, mode;
        const char* areas;
    };
    // Mouse mode 3 and pad mode 4 differ from mode 0, and modes 9 and 10 turn every area off.
    const Case cases[] = {
        {kMouse, 0, "EEEEEE"}, {kMouse, 3, "DEEEDD"}, {kMouse, 5, "EEEEEE"},
        {kMouse, 7, "DDDEED"}, {kMouse, 9, "DDDDDD"}, {kMouse, 10, "DDDDDD"},
        {kPad, 4, "EEEEED"},   {kPad, 5, "DDDDDD"},   {kPad, 9, "DDDDDD"},
    };
    for (const Case& c : cases) {
        const LightPageLayout l = LayoutForMode(c.kind, c.mode, false);
        EXPECT_EQ(Areas(l), c.areas) << "kind " << c.kind << " mode " << c.mode;
        EXPECT_FALSE(l.keyboard) << "keyboard areas are left alone";
    }
    for (int mode = 0; mode <= 10; ++mode) {
        // Pad and headset must give equal layouts for modes 0 to 10, compared as whole structs.
        EXPECT_EQ(LayoutForMode(kPad, mode, true), LayoutForMode(kHeadset, mode, true));
    }
}

TEST(LightPageLayout, AnUnknownKindOnlyEnablesTheDirection) {
    // Kind 5 has no table: it is not known, the direction stays on, and the same-mode button stays
    // off even with two tabs.
    const LightPageLayout l = LayoutForMode(5, 0, true);
    EXPECT_FALSE(l.known);
    EXPECT_TRUE(l.direction);
    EXPECT_FALSE(l.sameMode);
}

}  // namespace
}  // namespace omni
