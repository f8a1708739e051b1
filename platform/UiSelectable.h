#pragma once

#include "platform/UiControl.h"

namespace omni {

// A control that is on or off: options, check boxes, buttons, the rows of a
// list and the items of a combo.
//
// Contract: SetSelected() changes the state silently unless `notify` is
// true; it then sends "selectchanged" when the state changed (an option of a
// group only for the one that became selected). Selecting a list row or a
// combo item selects it in its list.
class UiSelectable : public virtual UiControl {
public:
    UiSelectable* AsSelectable() override { return this; }
    virtual bool IsSelected() const = 0;
    virtual void SetSelected(bool selected, bool notify = false) = 0;
};

inline UiSelectable* AsSelectable(UiControl* control) {
    return control ? control->AsSelectable() : nullptr;
}

}  // namespace omni
