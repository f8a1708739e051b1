#pragma once

#include "devices/CQelvanorUSBDevice.h"

namespace omni {

// The USB headset: device type 7.
class CQelvanorHS6533Device : public CQelvanorUSBDevice {
public:
    explicit CQelvanorHS6533Device(const DeviceContext& context);
    ~CQelvanorHS6533Device() override;

    void AttachPanel() override;
    // Loads the profile and starts the light thread; the product's own
    // state reads come with its full support.
    void OnConnected() override;

protected:
    const char* LightThreadExitText() const override { return "MS灯光线程设定退出"; }
    const char* NotificationThreadExitText() const override { return "MS设备同步线程设定退出"; }
    int ResyncDelayMs() const override { return 500; }
    const char* MacroListFile() const override { return "tilvo_macro.config"; }
};

}  // namespace omni
