#pragma once

#include <string>

#include "platform/UiControl.h"

namespace omni {

// One element of a list or combo.
struct ListItemSpec {
    std::string text;
    std::string userData;
    bool textIsKey = false;  // the text is a language key
    bool visible = true;
    int height = 30;
};

// A control that selects one of its items: lists, combos and tab layouts (a
// tab layout's items are its pages).
//
// Contract: SelectItem() returns false for an index out of range and leaves
// the selection; -1 on a combo leaves it with no item selected. It notifies
// ("itemselect") only when asked and the selection changed. AddListItem()
// appends an element and returns it, or null where items are not made from
// a text (a tab layout).
class UiListControl : public virtual UiControl {
public:
    UiListControl* AsList() override { return this; }
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int index, bool notify = false) = 0;
    virtual UiControl* AddListItem(const ListItemSpec&) { return nullptr; }
};

inline UiListControl* AsList(UiControl* control) {
    return control ? control->AsList() : nullptr;
}

}  // namespace omni
