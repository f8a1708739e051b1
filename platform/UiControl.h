#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/NotifyType.h"

namespace omni {

class UiControl;
class UiSelectable;
class UiValueControl;
class UiListControl;
class UiColorPalette;
class UiKeyButton;

// One control notification: its type, the control that sent it and two
// parameters.
struct TNotifyUI {
    NotifyType type = NotifyType::Click;
    UiControl* pSender = nullptr;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Receives the notifications of a window's controls.
class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// 32-bit colour with alpha in the high byte, as the skin writes it (0xFF0099FF).
using Argb = uint32_t;

// A control of the skin as the core sees it: found by name, read and changed
// through this interface, so core logic never touches the widget toolkit.
// This is what every control has; what only some kinds can do is a
// capability (UiSelectable, UiValueControl, UiListControl, UiColorPalette,
// UiKeyButton), reached by its As...() query, which returns null when the
// control is of another kind. A capability derives from UiControl, so a
// typed pointer is still a control (shown, enabled, named).
//
// Contract: every call is made on the user-interface thread. Controls belong
// to their window; a pointer stays valid for the window's life. Getters of
// a control without the state return the neutral value (empty text, 0, null
// for a child). Setters never raise notifications unless they say so.
class UiControl {
public:
    virtual ~UiControl() = default;

    // Identity.
    virtual std::string GetName() const = 0;
    virtual std::string GetClass() const = 0;  // skin class: "Button", "Option", "DeviceKeyButton"...
    virtual std::string GetUserData() const { return {}; }
    virtual void SetUserData(const std::string&) {}

    // Tree. Children are in layout order; FindSubControl searches the whole
    // subtree, depth first, comparing names without regard to case.
    virtual UiControl* GetParent() const { return nullptr; }
    virtual int GetCount() const { return 0; }
    virtual UiControl* GetItemAt(int) const { return nullptr; }
    virtual int GetItemIndex(const UiControl*) const { return -1; }
    virtual UiControl* FindSubControl(std::string_view name) = 0;
    // Containers take ownership of a control built by a UiBuilder.
    virtual bool Add(UiControl*) { return false; }
    virtual bool RemoveAt(int) { return false; }
    virtual void RemoveAll() {}

    // Common state.
    virtual bool IsVisible() const { return false; }
    virtual void SetVisible(bool) {}
    virtual bool IsEnabled() const { return false; }
    virtual void SetEnabled(bool) {}
    virtual std::string GetText() const { return {}; }
    virtual void SetText(const std::string&) {}
    // Shows the language text of a key and follows language changes.
    virtual void SetTextKey(const std::string&) {}
    virtual std::string GetTextKey() const { return {}; }
    virtual void SetToolTip(const std::string&) {}
    virtual Argb GetBkColor() const { return 0; }
    virtual void SetBkColor(Argb) {}
    // Skin attributes by name: "bkimage", "foreimage", "normalimage",
    // "selectedimage", "hotimage" and the others the skin defines.
    virtual void SetAttribute(std::string_view, std::string_view) {}
    virtual std::string GetAttribute(std::string_view) const { return {}; }
    virtual void SetFocus() {}
    virtual void Invalidate() {}

    // Capabilities; null when the control is of another kind.
    virtual UiSelectable* AsSelectable() { return nullptr; }
    virtual UiValueControl* AsValue() { return nullptr; }
    virtual UiListControl* AsList() { return nullptr; }
    virtual UiColorPalette* AsPalette() { return nullptr; }
    virtual UiKeyButton* AsKeyButton() { return nullptr; }
};

// Builds control trees from the skin's layout files.
//
// Contract: Create() returns the root of a new tree, or null when the file is
// missing or malformed (a debug-output line then names the file) or `into`
// does not take it. With `into`, the tree is built inside that container and
// added to it as its last item, as Add() would: a tree made where it lives is
// set up for its window once, not again when it moves in. Without, nobody
// owns the tree until it is added to a container.
class UiBuilder {
public:
    virtual ~UiBuilder() = default;
    virtual UiControl* Create(std::string_view layoutFile, UiControl* into) = 0;
};

}  // namespace omni
