#include "devices/CQelvanorKeyboardDevice.h"

#include "devices/DeviceMessages.h"
#include "profiles/CKeyboardProfiledata.h"

#include "devices/PowerStatus.h"

namespace omni {

CQelvanorKeyboardDevice::CQelvanorKeyboardDevice(const DeviceContext& context)
    : CQelvanorUSBDevice(context, "QelvanorKeyboardDevice", kKindKeyboard,
                         std::make_unique<CKeyboardProfiledata>()) {
    SetIdentity(SupportedInterfaces()[0]);
}
CQelvanorKeyboardDevice::~CQelvanorKeyboardDevice() {
    StopThreads();
}

void CQelvanorKeyboardDevice::ReadPowerStatus() {
    ReadPowerStatusOf(*this, true);
}

bool CQelvanorKeyboardDevice::ReceiverLinkUp() {
    CommandPort& port = Port();
    return port.IsOpen() && port.OnReceiver() && port.QueryReceiverLink();
}

void CQelvanorKeyboardDevice::AttachPanel() {
    CQelvanorUSBDevice::AttachPanel();
    BindProfilePage();
}

}  // namespace omni
