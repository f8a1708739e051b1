#pragma once

#include <vector>

#include "devices/DevicePages.h"
#include "devices/ProductDescriptor.h"

namespace omni {

// A product whose keys or buttons are assigned in the device (keyboard, mouse).
//
// Contract: runs on the user-interface thread on the device's profile; the
// writes return the device's Result (0 with the port closed).
class KeyAssignments {
public:
    static constexpr Capability kCapability = Capability::KeyAssignments;
    virtual ~KeyAssignments() = default;

    // Clears assignments of macros that no longer exist.
    virtual void CheckMacroKeys() = 0;
    // The macro identifiers the assignments use, in order of first use.
    virtual std::vector<int> UsedMacros() = 0;
    // Sends the profile's assignments of bank `bank` (all keys / the changed ones).
    virtual int WriteKeyAssignments(int bank) = 0;
    virtual int WriteKeyAssignment(int bank) = 0;
    // Takes the stored profile again (after an import or a reset).
    virtual void ReloadProfile() = 0;
    // Whether key `key` is the only one that performs the left click.
    virtual bool IsSoleLeftClick(int /*key*/) const { return false; }
    // The keys a drag on the picture selected become the selected keys.
    virtual void SelectAreaKeys() {}
    // The assignment page stored a new code for the selected key (saved).
    virtual void KeyAssignmentStored() {}
    // The assignment page of the panel; null without a panel.
    virtual IKeySetPage* KeySetPage() = 0;
};

}  // namespace omni
