#include "devices/CQelvanorMousePadDevice.h"

namespace omni {

CQelvanorMousePadDevice::CQelvanorMousePadDevice(const DeviceContext& context)
    : CQelvanorUSBDevice(context, "QelvanorMousePadDevice") {
    SetIdentity(SupportedInterfaces()[8]);
}
CQelvanorMousePadDevice::~CQelvanorMousePadDevice() {
    StopThreads();
}

}  // namespace omni
