/*
 * Maps an option row to a new device object: a row outside the product table gives null, keyboard,
 * headset and mouse kinds get their own classes, and any other kind gets the base class built from
 * its descriptor and that descriptor's profile data.
 */
#include "devices/DeviceFactory.h"

#include "devices/CQelvanorHS6533Device.h"
#include "devices/CQelvanorKeyboardDevice.h"
#include "devices/CQelvanorMouseDevice.h"

namespace omni {

std::unique_ptr<CQelvanorUSBDevice> MakeDevice(int optionRow, const DeviceContext& context) {
    if (optionRow < 0 || optionRow >= static_cast<int>(Products().size())) return nullptr;
    const ProductDescriptor& product = ProductAt(static_cast<OptionIndex>(optionRow));
    if (product.kind == ProductKind::Keyboard)
        return std::make_unique<CQelvanorKeyboardDevice>(context);
    if (product.kind == ProductKind::Headset)
        return std::make_unique<CQelvanorHS6533Device>(context);
    if (product.kind == ProductKind::Mouse) return std::make_unique<CQelvanorMouseDevice>(context);
    return std::make_unique<CQelvanorUSBDevice>(context, product, product.makeProfileData());
}

}  // namespace omni
