#pragma once

#include <array>
#include <cstdint>

#include "devices/DeviceMessages.h"

namespace omni {

class MessageRegistry;

// The product identifier: the single-instance and first-scan message's name,
// the user folder's name and the local socket's name.
inline constexpr const char* kProductId = "Omnivar512";

// Registered messages, registered by start-up in this order.
inline constexpr const char* kMsgInstance = "Omnivar512";
inline constexpr std::array<const char*, 5> kGuidMessages = {
    "{4695579F-999A-41d4-9FAF-EFFCE93EBF15}",  // forwarded to the settings window
    "{4695579F-999A-41d4-9FAF-EFFCE93EBF16}",  // light-state announcement to peers
    "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}",  // lighting control given up / taken back
    "{4695579F-999A-41d4-9FAF-EFFCE93EBF18}",  // WorkTool query
    "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}",  // reserved
};
inline constexpr const char* kMsgForwardToSettings = kGuidMessages[0];
inline constexpr const char* kMsgLightStateAnnounce = kGuidMessages[1];
inline constexpr const char* kMsgLightStateCommand = kGuidMessages[2];
inline constexpr const char* kMsgWorkToolQuery = kGuidMessages[3];

// Game events another program may send.
inline constexpr std::array<const char*, 4> kGameMessages = {"Game_Start", "Game_End", "Game_Kill",
                                                             "Game_Death"};

// Input-hook messages, registered so that their numbers are fixed for the run.
inline constexpr std::array<const char*, 19> kHookMessages = {
    "WM_HOOK_KEY_SINGLEKEY_MSG",       "WM_HOOK_KEY_HITKEY_MSG",
    "WM_HOOK_KEY_KBMACRO_MSG",         "WM_HOOK_KEY_KBMACROPREVIOUS_MSG",
    "WM_HOOK_KEY_KBMACROLATER_MSG",    "WM_HOOK_KEY_KBMACROSINGLE_MSG",
    "WM_HOOK_MOU_SINGLEKEY_MSG",       "WM_HOOK_MOU_HITKEY_MSG",
    "WM_HOOK_MOU_KBMACRO_MSG",         "WM_HOOK_KEY_MSMACRO_MSG",
    "WM_HOOK_KEY_MSMACROPREVIOUS_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG",
    "WM_HOOK_KEY_MSMACROSINGLE_MSG",   "WM_HOOK_MOU_MSMACRO_MSG",
    "UWM_MOUSELBUTTONDOWN_USER_MSG",   "UWM_MOUSELBUTTONUP_USER_MSG",
    "UWM_MOUSERBUTTONDOWN_USER_MSG",   "UWM_MOUSERBUTTONUP_USER_MSG",
    "UWM_MOUSEMOVE_USER_MSG",
};

// Private messages of the main window.
constexpr uint32_t WM_SHOW_SETTING_PROGRESS = 0x0C00;
constexpr uint32_t WM_LANGUAGE_CHANGED = 0x0C11;
constexpr uint32_t WM_OPEN_SETTINGS_CENTERED = 0x0C15;
constexpr uint32_t WM_CLEAR_UPDATE_BADGE = 0x0C16;

// Registers the instance message and the five GUID-named messages in the
// start-up order, then the game and hook messages.
void RegisterStartupMessages(MessageRegistry& registry);

}  // namespace omni
