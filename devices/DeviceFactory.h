#pragma once

#include <memory>

#include "devices/CQelvanorUSBDevice.h"

namespace omni {

// The device object of an option row (mouse, keyboard, mouse pad, headset):
// the keyboard's own class, the others made from their descriptors; null for
// any other row.
std::unique_ptr<CQelvanorUSBDevice> MakeDevice(int optionRow, const DeviceContext& context);

}  // namespace omni
