/*
 * Fills a panel with a fake macro page whose control names come from
 * CMacroControlUI::kControlNames, choosing each control's class from its name. A name ending in an
 * underscore becomes five numbered buttons, so "x_" yields x_0 to x_4. The remaining tests run in
 * order, so a name holding both "_list" and "_btn" becomes a List, and names matching no rule
 * become Labels. Every control sits one level under "macro_page_layout" inside the returned
 * "MacroControlItem".
 */
#pragma once

#include <string>

#include "devices/CMacroControlUI.h"
#include "tests/support/FakeControl.h"

namespace omni::test {

// The macro page's controls under "MacroControlItem", as the skin has them:
// the two lists, edits, the fixed-delay check box and the buttons.
inline FakeControl* AddFakeMacroPage(FakeControl& panel) {
    FakeControl* item = panel.AddChild("MacroControlItem", "Container");
    FakeControl* layout = item->AddChild("macro_page_layout", "HorizontalLayout");
    for (std::string_view name : CMacroControlUI::kControlNames) {
        const std::string n(name);
        if (n.back() == '_') {
            for (int i = 0; i < 5; ++i) layout->AddChild(n + std::to_string(i), "Button");
        } else if (n.find("_list") != std::string::npos) {
            layout->AddChild(n, "List");
        } else if (n.find("_edit") != std::string::npos || n == "macro_delay") {
            layout->AddChild(n, "Edit");
        } else if (n == "macro_check_time") {
            layout->AddChild(n, "CheckBox");
        } else if (n.find("_layout") != std::string::npos || n.find("_tab") != std::string::npos) {
            layout->AddChild(n, "HorizontalLayout");
        } else if (n.find("_btn") != std::string::npos) {
            layout->AddChild(n, "Button");
        } else {
            layout->AddChild(n, "Label");
        }
    }
    return item;
}

}  // namespace omni::test
