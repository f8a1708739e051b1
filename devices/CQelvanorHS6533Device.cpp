#include "devices/CQelvanorHS6533Device.h"

#include "devices/DeviceMessages.h"
#include "profiles/CHs6533Profiledata.h"

namespace omni {

CQelvanorHS6533Device::CQelvanorHS6533Device(const DeviceContext& context)
    : CQelvanorUSBDevice(context, "QelvanorHS6533Device", kKindHeadset,
                         std::make_unique<CHs6533Profiledata>()) {
    SetIdentity(SupportedInterfaces()[10]);
}
CQelvanorHS6533Device::~CQelvanorHS6533Device() {
    StopThreads();
}

void CQelvanorHS6533Device::AttachPanel() {
    CQelvanorUSBDevice::AttachPanel();
    BindProfilePage();
    BindLightPage();
}

void CQelvanorHS6533Device::OnConnected() {
    LoadProfile();
    RefreshPages();
    StartLightThread();
}

}  // namespace omni
