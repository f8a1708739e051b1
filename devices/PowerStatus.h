#pragma once

namespace omni {

class CQelvanorUSBDevice;

// The power read the keyboard and the mouse share: six status bytes from the
// device, byte 3 set to the transport, shown on the power indicator and
// announced to the main window (0x0D01, wParam = byte 4). `awakeCheck` gates
// the read on the receiver link; the hold and a closed port skip it.
void ReadPowerStatusOf(CQelvanorUSBDevice& device, bool awakeCheck);

}  // namespace omni
