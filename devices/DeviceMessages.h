#pragma once

#include <cstdint>

namespace omni {

// Private messages of the main window that devices and tabs send or handle.
constexpr uint32_t WM_DEVICE_STATE_READ = 0x0D00;  // a device re-read its state
constexpr uint32_t WM_DEVICE_POWER_READ = 0x0D01;  // a device read its power status
constexpr uint32_t WM_DEVICE_TAB_STATE = 0x0D03;   // wParam option index, lParam 1 show / 0 hide
constexpr uint32_t WM_FIRMWARE_VERSION = 0x0D04;
// wParam 1: capture the keys pressed (the key assignment page's key edit has
// the focus); 0: stop.
constexpr uint32_t WM_INPUT_HOOK_CONTROL = 0x041E;

}  // namespace omni
