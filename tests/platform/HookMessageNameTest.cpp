#include "platform/HookMessageName.h"

#include <gtest/gtest.h>

#include <string>

namespace omni {
namespace {

TEST(HookMessageName, EachModeReportsKeysAndButtonsUnderItsOwnName) {
    struct Case {
        int mode;
        const char* keyboard;  // null: not reported
        const char* mouse;
    };
    const Case cases[] = {
        {1, "WM_HOOK_KEY_SINGLEKEY_MSG", nullptr},
        {2, "WM_HOOK_KEY_HITKEY_MSG", nullptr},
        {4, "WM_HOOK_KEY_KBMACRO_MSG", "WM_HOOK_KEY_MSMACRO_MSG"},
        {8, "WM_HOOK_KEY_KBMACROPREVIOUS_MSG", "WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
        {16, "WM_HOOK_KEY_KBMACROLATER_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG"},
        {32, "WM_HOOK_KEY_KBMACROSINGLE_MSG", "WM_HOOK_KEY_MSMACROSINGLE_MSG"},
        {256, "WM_HOOK_MOU_SINGLEKEY_MSG", nullptr},
        {512, "WM_HOOK_MOU_HITKEY_MSG", nullptr},
        {1024, "WM_HOOK_MOU_KBMACRO_MSG", nullptr},
        // Not modes: no report at all.
        {0, nullptr, nullptr},
        {3, nullptr, nullptr},
        {64, nullptr, nullptr},
        {2048, nullptr, nullptr},
        {-4, nullptr, nullptr},
    };
    auto text = [](const char* name) { return name ? std::string(name) : std::string("(none)"); };
    for (const Case& c : cases) {
        EXPECT_EQ(text(HookMessageName(c.mode, HookInput::Keyboard)), text(c.keyboard))
            << "mode " << c.mode;
        EXPECT_EQ(text(HookMessageName(c.mode, HookInput::Mouse)), text(c.mouse))
            << "mode " << c.mode;
    }
}

}  // namespace
}  // namespace omni
