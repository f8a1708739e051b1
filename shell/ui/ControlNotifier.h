#pragma once

#include <cstdint>
#include <string>

#include "platform/UiControl.h"

class QWidget;

namespace omni {

// Turns what the user does to the widgets of the skin into notifications.
//
// Contract: a notification goes to the target of the nearest ancestor (or
// the sender itself) that has one: a window's root, or any tree given one
// with SetNotifyTarget. It carries the sender's UiControl, the type and two
// parameters. Only user actions notify: code that changes a control does so
// inside a SilentScope (the UiControl setters always do), and nothing is sent
// meanwhile. Types raised here (NotifyType): Click, SelectChanged (an
// option that changed; in a group, only the one that became selected),
// ItemSelect (wParam new index, lParam old), ValueChanged (slider released
// or moved by key), MoveValueChanged (slider dragged), TextChanged, Return,
// SetFocus, KillFocus, Menu (lParam: pointer position y << 16 | x). Lists,
// palettes, windows and custom controls raise their own through SendNotify.
namespace ControlNotifier {

// Connects every control of the subtree once; safe to call again.
void Attach(QWidget* root);

void SetNotifyTarget(QWidget* root, INotifyUI* target);
INotifyUI* NotifyTargetOf(const QWidget* widget);

// Delivers now (unless silent); true when a target received it.
bool SendNotify(QWidget* sender, NotifyType type, uintptr_t wParam = 0, intptr_t lParam = 0);

}  // namespace ControlNotifier

// While one lives, controls changed by code raise nothing.
class SilentScope {
public:
    SilentScope();
    ~SilentScope();
    SilentScope(const SilentScope&) = delete;
    SilentScope& operator=(const SilentScope&) = delete;
    static bool Active();
};

}  // namespace omni
