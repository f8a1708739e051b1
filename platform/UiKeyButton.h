#pragma once

#include <cstdint>

#include "platform/UiControl.h"

namespace omni {

// A key or LED of a device picture.
//
// Contract: SetLight() stores the LED's colour (0xRRGGBB), level (0..255)
// and state without repainting: the frame pump calls Invalidate() once per
// picture. The area mark follows a rubber-band selection on the picture.
// The key-set mark says the key has an assignment of its own; it is hidden
// until set otherwise, and changing it repaints the key.
class UiKeyButton : public virtual UiControl {
public:
    UiKeyButton* AsKeyButton() override { return this; }
    virtual void SetLight(uint32_t rgb, int level, bool on) = 0;
    virtual bool IsAreaSelected() const = 0;
    virtual void SetAreaSelected(bool selected) = 0;
    virtual void SetKeySetHidden(bool hidden) = 0;
    virtual bool IsKeySetHidden() const = 0;
};

inline UiKeyButton* AsKeyButton(UiControl* control) {
    return control ? control->AsKeyButton() : nullptr;
}

}  // namespace omni
