#pragma once

#include "devices/CQelvanorUSBDevice.h"

namespace omni {

// The keyboard: device type 1 on its cable, 9 through its receiver.
class CQelvanorKeyboardDevice : public CQelvanorUSBDevice {
public:
    explicit CQelvanorKeyboardDevice(const DeviceContext& context);
    ~CQelvanorKeyboardDevice() override;

    void AttachPanel() override;

    void ReadPowerStatus() override;
    bool ReceiverLinkUp() override;

protected:
    const char* LightThreadExitText() const override { return "KB灯光线程设定退出"; }
};

}  // namespace omni
