/*
 * HookMessageName maps a capture mode and an input kind to a registered message name by a linear
 * search of one static table. Each mode has one row holding its keyboard and mouse names, and a
 * null entry means that event is not reported in that mode.
 */
#include "platform/HookMessageName.h"

namespace omni {
namespace {

struct HookName {
    int mode;
    const char* keyboard;
    const char* mouse;
};

// Each mode is a single bit; a combined value such as 3 matches no row, so the lookup gives null.
constexpr HookName kHookNames[] = {
    {1, "WM_HOOK_KEY_SINGLEKEY_MSG", nullptr},
    {2, "WM_HOOK_KEY_HITKEY_MSG", nullptr},
    {4, "WM_HOOK_KEY_KBMACRO_MSG", "WM_HOOK_KEY_MSMACRO_MSG"},
    {8, "WM_HOOK_KEY_KBMACROPREVIOUS_MSG", "WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
    {16, "WM_HOOK_KEY_KBMACROLATER_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG"},
    {32, "WM_HOOK_KEY_KBMACROSINGLE_MSG", "WM_HOOK_KEY_MSMACROSINGLE_MSG"},
    {256, "WM_HOOK_MOU_SINGLEKEY_MSG", nullptr},
    {512, "WM_HOOK_MOU_HITKEY_MSG", nullptr},
    {1024, "WM_HOOK_MOU_KBMACRO_MSG", nullptr},
};

}  // namespace

const char* HookMessageName(int mode, HookInput input) {
    for (const HookName& row : kHookNames) {
        // The mouse column is null for modes 1, 2, 256, 512 and 1024, so those modes report only
        // keyboard events.
        if (row.mode == mode) return input == HookInput::Keyboard ? row.keyboard : row.mouse;
    }
    return nullptr;
}

}  // namespace omni
