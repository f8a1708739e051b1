#pragma once

#include <cstdint>

namespace omni {

// The window messages the framework itself hands to a window's
// HandleMessage, numbered as the system numbers them everywhere else.
namespace WindowMessage {

inline constexpr uint32_t kDestroy = 0x0002;
inline constexpr uint32_t kSize = 0x0005;      // lParam: height << 16 | width
inline constexpr uint32_t kActivate = 0x0006;  // wParam: 1 active, 0 inactive
inline constexpr uint32_t kClose = 0x0010;     // wParam: the result; handled = refused
inline constexpr uint32_t kSysCommand = 0x0112;
inline constexpr uint32_t kTimer = 0x0113;  // wParam: timer id
inline constexpr uint32_t kLButtonUp = 0x0202;
inline constexpr uint32_t kLButtonDblClk = 0x0203;
inline constexpr uint32_t kRButtonUp = 0x0205;
inline constexpr uint32_t kMouseHover = 0x02A1;
inline constexpr uint32_t kMouseLeave = 0x02A3;

// wParam of kSysCommand.
inline constexpr uintptr_t kScMinimize = 0xF020;
inline constexpr uintptr_t kScMaximize = 0xF030;
inline constexpr uintptr_t kScClose = 0xF060;
inline constexpr uintptr_t kScRestore = 0xF120;

}  // namespace WindowMessage

}  // namespace omni
