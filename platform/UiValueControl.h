#pragma once

#include "platform/UiControl.h"

namespace omni {

// A control that shows a number in a range: sliders, progress bars and
// number edits.
//
// Contract: SetValue() clamps to the range and never notifies; the range
// setters do not move the value themselves.
class UiValueControl : public virtual UiControl {
public:
    UiValueControl* AsValue() override { return this; }
    virtual int GetValue() const = 0;
    virtual void SetValue(int value) = 0;
    virtual int GetMinValue() const = 0;
    virtual int GetMaxValue() const = 0;
    virtual void SetMinValue(int value) = 0;
    virtual void SetMaxValue(int value) = 0;
};

inline UiValueControl* AsValue(UiControl* control) {
    return control ? control->AsValue() : nullptr;
}

}  // namespace omni
