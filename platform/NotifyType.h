#pragma once

#include <optional>
#include <string_view>

namespace omni {

// What a control notification (or a route of the main window) is about.
//
// Contract: the toolkit layer picks the value where it raises a
// notification; core compares values only. Each value has one type text
// (NotifyTypeText), used only where a type is logged, parsed or printed.
enum class NotifyType {
    Click,             // "click": a button or option was clicked
    DbClick,           // "dbclick": a key of a device picture was double-clicked
    SelectEnd,         // "click_select_end": a rubber-band selection ended
    SelectChanged,     // "selectchanged": an option's state changed
    ValueChanged,      // "valuechanged": a value was set (slider released, spin box)
    MoveValueChanged,  // "movevaluechanged": a slider is being dragged
    ItemSelect,        // "itemselect": a list or combo chose another item
    ItemClick,         // "itemclick": a list row was clicked
    ItemActivate,      // "itemactivate": a list row was activated
    TextChanged,       // "textchanged"
    Return,            // "return": Enter in an edit
    KillFocus,         // "killfocus"
    SetFocus,          // "setfocus"
    MouseEnter,        // "msenter"
    MouseLeave,        // "msleave"
    Menu,              // "menu": a context menu was asked for
    ColorChanged,      // "colorchanged": a palette's colour changed
    Timer,             // "timer": a window timer fired
    WindowInit,        // "windowinit": a window was built
    WindowSize,        // "windowsize": a window was resized
    MenuCommand,       // "menucommand": a menu entry was chosen
    Hook,              // "hook": a captured input report arrived (stays last)
};

inline constexpr int kNotifyTypeCount = static_cast<int>(NotifyType::Hook) + 1;

// The type text of a value.
std::string_view NotifyTypeText(NotifyType type);
// The value of a type text, compared exactly; none for an unknown text.
std::optional<NotifyType> NotifyTypeOf(std::string_view text);

}  // namespace omni
