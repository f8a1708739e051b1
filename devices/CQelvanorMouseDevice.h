#pragma once

#include "devices/CQelvanorUSBDevice.h"

namespace omni {

// The mouse: device type 2 on its cable, 6 through its receiver.
class CQelvanorMouseDevice : public CQelvanorUSBDevice {
public:
    explicit CQelvanorMouseDevice(const DeviceContext& context);
    ~CQelvanorMouseDevice() override;

    void AttachPanel() override;
    // Loads the profile and starts the light thread; the product's own
    // state reads come with its full support.
    void OnConnected() override;

    void ReadPowerStatus() override;
    bool ReceiverLinkUp() override;

protected:
    const char* LightThreadExitText() const override { return "MS灯光线程设定退出"; }
};

}  // namespace omni
