#pragma once

#include "devices/ProductDescriptor.h"

namespace omni {

// A product whose custom lighting is colour pages kept in the device
// (keyboard, mode 14); the page number is the colour group.
//
// Contract: runs on the user-interface thread.
class CustomColourPages {
public:
    static constexpr Capability kCapability = Capability::CustomColourPages;
    virtual ~CustomColourPages() = default;

    virtual void SelectCustomGroup(int group) = 0;
    // Shows group `group` and sends it.
    virtual void LoadCustomGroup(int group) = 0;
    // While on, a click on a key paints it in the chosen colour.
    virtual void FillCustomColours(bool on) = 0;
};

}  // namespace omni
