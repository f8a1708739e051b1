/*
 * Holds the single table of product descriptors and the lookups over it: by tab position, by
 * product kind, and by USB device type matched against each row's cable or receiver type. The
 * lookups return references or pointers into the static array, so those stay valid for the whole
 * run of the program.
 */
#include "devices/ProductDescriptor.h"

#include "profiles/CHs6533Profiledata.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"

namespace omni {
namespace {

// Shared by the rows whose debug texts are identical.
constexpr const char* kLightExit = "MS灯光线程设定退出";
constexpr const char* kNotificationExit = "MS 设备同步线程设定退出";

// Each row's makeProfileData points at one instantiation of this, so every call builds a fresh
// record of that product's profile type; the mouse pad row gets the base record.
template <class Record>
std::unique_ptr<CBasicProfiledata> Make() {
    return std::make_unique<Record>();
}

// clang-format off
const std::array<ProductDescriptor, 4> kProducts = {{
    {ProductKind::Mouse, "mouse", kOptionMouse, kProductMouse,
     0x320F, 0x221C, kMouseCable, 0x221D, kMouseReceiver,
     "mouse", "XML\\DeviceXml\\mousedevice.xml", "tilvo_light", "macro.config",
     15, 11, true, 50,
     Capability::KeyAssignments | Capability::MacroDownload | Capability::DeviceOptions |
         Capability::DpiStages | Capability::ShootingDownload | Capability::PowerStatus,
     kLightExit, kNotificationExit, "添加一个鼠标设备", "删除一个鼠标设备", Make<CMouseProfiledata>},
    {ProductKind::Keyboard, "keyboard", kOptionKeyboard, kProductKeyboard,
     0x320F, 0x505E, kKeyboardCable, 0x505E, kKeyboardReceiver,
     "keyboard", "XML\\DeviceXml\\keyboarddevice.xml", "tilvo_light", "macro.config",
     170, 170, true, 50,
     Capability::KeyAssignments | Capability::MacroDownload | Capability::DeviceOptions |
         Capability::CustomColourPages | Capability::MusicLighting | Capability::PowerStatus,
     "KB灯光线程设定退出", kNotificationExit, "添加一个键盘设备", "删除一个键盘设备", Make<CKeyboardProfiledata>},
    {ProductKind::MousePad, "mousepad", kOptionMousePad, kProductMousePad,
     0x320F, 0x1004, kMousePad, 0, 0,
     "MousePad", "XML\\DeviceXml\\mousepaddevice.xml", "tilvo_light", "tilvo_macro.config",
     15, 0, false, 500,
     0,
     kLightExit, "MS设备同步线程设定退出", "添加一个鼠标垫设备", "删除一个鼠标垫设备", Make<CBasicProfiledata>},
    {ProductKind::Headset, "headset", kOptionHeadset, kProductHeadset,
     0x0C76, 0x1630, kHeadset, 0, 0,
     "HD", "XML\\DeviceXml\\hs6533device.xml", "tilvo_light", "tilvo_macro.config",
     13, 0, false, 500,
     Capability::HeadsetAudio | Capability::DeviceOptions | Capability::PowerStatus,
     kLightExit, "MS设备同步线程设定退出", "添加一个鼠标垫设备", "删除一个鼠标垫设备", Make<CHs6533Profiledata>},
}};
// clang-format on

}  // namespace

const std::array<ProductDescriptor, 4>& Products() {
    return kProducts;
}

const ProductDescriptor& ProductAt(OptionIndex option) {
    // There is no bounds check here. The option must be one of the four enumerators, whose values
    // 0 to 3 follow the table order: mouse, keyboard, mouse pad, headset.
    return kProducts[static_cast<size_t>(option)];
}

const ProductDescriptor& ProductOf(ProductKind kind) {
    for (const ProductDescriptor& p : kProducts) {
        if (p.kind == kind) return p;
    }
    return kProducts[0];  // every kind has a row; the test proves it
}

const ProductDescriptor* ProductOfType(uint16_t deviceType) {
    for (const ProductDescriptor& p : kProducts) {
        // Rows are scanned in table order and the first match wins. A row without a receiver can
        // only match through its cable type, because IsReceiverType needs a nonzero receiverType.
        if (p.cableType == deviceType || p.IsReceiverType(deviceType)) return &p;
    }
    return nullptr;
}

bool IsReceiverType(uint16_t deviceType) {
    const ProductDescriptor* p = ProductOfType(deviceType);
    // The type first finds its row and is then tested against that row's receiver type, so an
    // unknown type or a cable type gives false.
    return p && p->IsReceiverType(deviceType);
}

}  // namespace omni
