#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/UiControl.h"

namespace omni {

// The wireless power indicator of one device: battery level, charging state,
// wireless mark and, for the mouse pad, the phone lying on it.
//
// Contract: bound to the control subtree built from "MpDevicePower.xml";
// missing controls are skipped. Runs on the user-interface thread.
class CMpDevicePowerUI {
public:
    explicit CMpDevicePowerUI(UiControl* root) : root_(root) {}

    UiControl* Root() const { return root_; }
    void SetDeviceType(int type, int linkKind) {
        type_ = type;
        linkKind_ = linkKind;
    }
    int DeviceType() const { return type_; }

    // The device's status record: byte 0 percent, 1 charging state (0
    // charged, 1 charging, 2 on battery), 3 wireless flag, 5 phone type.
    void ShowPowerStatus(const uint8_t* record, size_t length);
    void ShowPowerLayout(bool show);

private:
    UiControl* Find(const char* name) const {
        return root_ ? root_->FindSubControl(name) : nullptr;
    }

    UiControl* root_;
    int type_ = 0;
    int linkKind_ = 0;
};

}  // namespace omni
