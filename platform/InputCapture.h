#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/KeyHookRecord.h"

namespace omni {

// A mouse button the input capture reports with a macro mode. Laid out like
// the hook record receivers read: the point first, the mouse data at byte 20,
// whose high word is the side-button number (1 back, 2 forward) for the
// side-button messages.
struct MouseHookRecord {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t window = 0;
    uint32_t hitTest = 0;
    uint32_t extraInfo = 0;
    uint32_t mouseData = 0;
};
static_assert(offsetof(MouseHookRecord, mouseData) == 20);

// Mouse messages the capture reports.
inline constexpr uintptr_t kMouseLeftDown = 513, kMouseLeftUp = 514;
inline constexpr uintptr_t kMouseRightDown = 516, kMouseRightUp = 517;
inline constexpr uintptr_t kMouseMiddleDown = 519, kMouseMiddleUp = 520;
inline constexpr uintptr_t kMouseSideDown = 523, kMouseSideUp = 524;
inline constexpr uintptr_t kKeyMessageUp = 257;
inline constexpr uintptr_t kKeyMessageSystemUp = 261;

// Capture modes: 1 one key for a key assignment, 2 keys reported and ignored,
// 4/8/16/32 recording (append, before, after, replace the selected row).
namespace capture_mode {
inline constexpr int kSingleKey = 1;
inline constexpr int kHitKey = 2;
inline constexpr int kAppend = 4;
inline constexpr int kBefore = 8;
inline constexpr int kAfter = 16;
inline constexpr int kReplace = 32;
}  // namespace capture_mode

// Receives what the capture took, on the user-interface thread; the record
// is valid only during the call.
class InputCaptureReceiver {
public:
    virtual ~InputCaptureReceiver() = default;
    virtual void OnCapturedKey(int mode, uintptr_t keyMessage, const KeyHookRecord& record) = 0;
    virtual void OnCapturedMouse(int mode, uintptr_t mouseMessage,
                                 const MouseHookRecord& record) = 0;
};

// Takes keyboard (and, with `mouse`, mouse-button) input away from other
// programs while installed and reports every event to the receiver given at
// construction, on the user-interface thread. Caps Lock, Num Lock and Scroll
// Lock keep working for the user while captured.
//
// Contract: called on the user-interface thread. `Install` replaces whatever
// was installed; it returns 1, or 0 when capture cannot be installed, in
// which case the mode stays as it was. `Uninstall` returns 1 when something
// was installed, 0 otherwise, and is safe to call at any time.
class InputCapture {
public:
    // Where the capture takes input from while installed.
    enum class Reach {
        Desktop,  // every window of the desktop
        Window,   // only the program's own window while it has the focus
    };

    virtual ~InputCapture() = default;
    virtual int Install(int mode, bool keyboard, bool mouse) = 0;
    virtual int Uninstall() = 0;
    // The installed mode, 0 when none.
    virtual int Mode() const = 0;
    virtual Reach Scope() const = 0;
};

}  // namespace omni
