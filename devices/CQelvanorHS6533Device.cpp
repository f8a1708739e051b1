#include "devices/CQelvanorHS6533Device.h"

namespace omni {

CQelvanorHS6533Device::CQelvanorHS6533Device(const DeviceContext& context)
    : CQelvanorUSBDevice(context, "QelvanorHS6533Device") {
    SetIdentity(SupportedInterfaces()[10]);
}
CQelvanorHS6533Device::~CQelvanorHS6533Device() {
    StopThreads();
}

}  // namespace omni
