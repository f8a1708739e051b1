/*
 * Mouse pad built on the shared USB device base, with basic profile data; it binds profile and
 * light pages to its panel, and on connection loads the profile, refreshes the pages, then starts
 * the light thread.
 */
#include "devices/CQelvanorMousePadDevice.h"

#include "devices/DeviceMessages.h"
#include "profiles/CBasicProfiledata.h"

namespace omni {

CQelvanorMousePadDevice::CQelvanorMousePadDevice(const DeviceContext& context)
    : CQelvanorUSBDevice(context, "QelvanorMousePadDevice", kKindMousePad,
                         std::make_unique<CBasicProfiledata>()) {
    // Replaces the cable control identity the base constructor chose with supported interface
    // entry 8.
    SetIdentity(SupportedInterfaces()[8]);
}
CQelvanorMousePadDevice::~CQelvanorMousePadDevice() {
    // Stops the light thread and both notification threads, ending the notification channels'
    // reads.
    StopThreads();
}

void CQelvanorMousePadDevice::AttachPanel() {
    CQelvanorUSBDevice::AttachPanel();
    BindProfilePage();
    BindLightPage();
}

void CQelvanorMousePadDevice::OnConnected() {
    // Profile first, so the refreshed pages and the light thread use its light parameters.
    LoadProfile();
    RefreshPages();
    StartLightThread();
}

}  // namespace omni
