#pragma once

#include <string>

#include "devices/CKeySetControlUI.h"
#include "tests/support/FakeControl.h"

namespace omni::test {

// The key assignment page's controls under "KeySetControlItem", as the skin
// has them: combos, edits, the five modifier options, the tab layout with a
// page per category, and the buttons.
inline FakeControl* AddFakeKeySetPage(FakeControl& panel) {
    FakeControl* item = panel.AddChild("KeySetControlItem", "KeySetControl");
    FakeControl* layout = item->AddChild("keyset_layout", "HorizontalLayout");
    for (std::string_view name : CKeySetControlUI::kControlNames) {
        const std::string n(name);
        if (n == "keyset_layout") continue;
        if (n.back() == '_') {
            for (int i = 0; i < CKeySetControlUI::kModifierOptions; ++i)
                layout->AddChild(n + std::to_string(i), "Option");
        } else if (n.find("_combo") != std::string::npos) {
            layout->AddChild(n, "Combo");
        } else if (n == "function_switch_tablayout") {
            FakeControl* tabs = layout->AddChild(n, "TabLayout");
            for (int i = 0; i < kCategoryCount; ++i)
                tabs->AddChild("keyset_tab_" + std::to_string(i), "VerticalLayout");
        } else if (n.find("_edit") != std::string::npos) {
            layout->AddChild(n, "Edit");
        } else if (n.find("_layout") != std::string::npos) {
            layout->AddChild(n, "HorizontalLayout");
        } else {
            layout->AddChild(n, "Button");
        }
    }
    return item;
}

}  // namespace omni::test
