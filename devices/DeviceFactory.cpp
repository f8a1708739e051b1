#include "devices/DeviceFactory.h"

#include "devices/CQelvanorHS6533Device.h"
#include "devices/CQelvanorKeyboardDevice.h"
#include "devices/CQelvanorMouseDevice.h"
#include "devices/CQelvanorMousePadDevice.h"
#include "devices/DeviceMessages.h"

namespace omni {

std::unique_ptr<CQelvanorUSBDevice> MakeDevice(int optionRow, const DeviceContext& context) {
    switch (optionRow) {
        case kOptionMouse:
            return std::make_unique<CQelvanorMouseDevice>(context);
        case kOptionKeyboard:
            return std::make_unique<CQelvanorKeyboardDevice>(context);
        case kOptionMousePad:
            return std::make_unique<CQelvanorMousePadDevice>(context);
        case kOptionHeadset:
            return std::make_unique<CQelvanorHS6533Device>(context);
        default:
            return nullptr;
    }
}

}  // namespace omni
