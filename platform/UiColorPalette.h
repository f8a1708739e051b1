#pragma once

#include "platform/UiControl.h"

namespace omni {

// A colour palette: a field and a hue bar the user picks a colour from.
//
// Contract: SetSelectColor() moves the marks silently; what the user picks
// is sent as "colorchanged".
class UiColorPalette : public virtual UiControl {
public:
    UiColorPalette* AsPalette() override { return this; }
    virtual Argb GetSelectColor() const = 0;
    virtual void SetSelectColor(Argb color) = 0;
};

inline UiColorPalette* AsPalette(UiControl* control) {
    return control ? control->AsPalette() : nullptr;
}

}  // namespace omni
