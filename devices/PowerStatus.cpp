/*
 * Performs one power-status read for a device, feeding the power indicator and then the main
 * window from the same six-byte buffer.
 */
#include "devices/PowerStatus.h"

#include "devices/CMpDevicePowerUI.h"
#include "devices/CQelvanorUSBDevice.h"
#include "devices/DeviceMessages.h"

namespace omni {

void ReadPowerStatusOf(CQelvanorUSBDevice& device, bool awakeCheck) {
    CommandPort& port = device.Port();
    if (!port.IsOpen() || device.PowerStatusHold() != 0) return;
    if (awakeCheck && !port.QueryReceiverLink()) return;
    uint8_t status[6] = {};
    // Any result other than kResultOk ends the read, so neither the indicator nor the main window
    // sees a partial buffer.
    if (port.ReadStatus(status, sizeof status, 0) != kResultOk) return;
    status[3] = port.OnReceiver() ? 1 : 0;
    if (CMpDevicePowerUI* indicator = device.PowerIndicator()) {
        indicator->ShowPowerStatus(status, sizeof status);
    }
    device.NotifyMainWindow(WM_DEVICE_POWER_READ, status[4], 0);
}

}  // namespace omni
