#pragma once

#include <cstdint>

namespace omni {

// A key the input capture reports ("WM_HOOK_KEY_SINGLEKEY_MSG" and the
// macro hooks): wParam is the key message (256 down, 257 up, 260 and 261 for
// system keys) and lParam points at this record, valid while the message is
// handled. Receivers use the scan code and bit 0 of the flags (extended).
struct KeyHookRecord {
    uint32_t vkCode = 0;
    uint32_t scanCode = 0;
    uint32_t flags = 0;
    uint32_t time = 0;
    uintptr_t extraInfo = 0;
};

inline constexpr uint32_t kKeyHookExtended = 0x01;
inline constexpr uintptr_t kKeyMessageDown = 256;
inline constexpr uintptr_t kKeyMessageSystemDown = 260;

// The message of a key pressed or released: the system ones (260, 261) while
// Alt is held once the key has acted, so Alt's own press is one and its
// release is not.
inline constexpr uintptr_t KeyMessageOf(bool pressed, bool altHeld) {
    return (altHeld ? kKeyMessageSystemDown : kKeyMessageDown) + (pressed ? 0 : 1);
}
// Left Alt; right Alt is the same code, extended.
inline constexpr uint32_t kAltScanCode = 0x38;

}  // namespace omni
