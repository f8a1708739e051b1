#include "devices/CQelvanorMouseDevice.h"

#include "devices/DeviceMessages.h"
#include "profiles/CMouseProfiledata.h"

#include "devices/PowerStatus.h"

namespace omni {

CQelvanorMouseDevice::CQelvanorMouseDevice(const DeviceContext& context)
    : CQelvanorUSBDevice(context, "QelvanorMouseDevice", kKindMouse,
                         std::make_unique<CMouseProfiledata>()) {
    SetIdentity(SupportedInterfaces()[4]);
}
CQelvanorMouseDevice::~CQelvanorMouseDevice() {
    StopThreads();
}

void CQelvanorMouseDevice::ReadPowerStatus() {
    ReadPowerStatusOf(*this, true);
}

bool CQelvanorMouseDevice::ReceiverLinkUp() {
    CommandPort& port = Port();
    return port.IsOpen() && port.OnReceiver() && port.QueryReceiverLink();
}

void CQelvanorMouseDevice::AttachPanel() {
    CQelvanorUSBDevice::AttachPanel();
    BindProfilePage();
    BindLightPage();
}

void CQelvanorMouseDevice::OnConnected() {
    LoadProfile();
    RefreshPages();
    StartLightThread();
}

}  // namespace omni
