#include "sim/SimLayouts.h"

#include <array>
#include <cstdio>

namespace omni {
namespace {

constexpr uint16_t kVendor = 0x320F;
constexpr uint16_t kHeadsetVendor = 0x0C76;

// The command pipe: vendor page 0xFF1C, usage 0x92, report 4 with 63 bytes each way.
constexpr uint8_t kControl[] = {
    0x06, 0x1C, 0xFF,  // Usage Page (0xFF1C)
    0x09, 0x92,        // Usage (0x92)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x04,        //   Report ID (4)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x3F,        //   Report Count (63)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0x09, 0x02,        //   Usage (2)
    0x91, 0x02,        //   Output (Data, Variable, Absolute)
    0xC0,              // End Collection
};

// Notifications: one 16-bit consumer usage per report, so the first decoded
// usage is the notification code.
constexpr uint8_t kNotification[] = {
    0x05, 0x0C,        // Usage Page (Consumer)
    0x09, 0x01,        // Usage (Consumer Control)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x03,        //   Report ID (3)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x7F,  //   Logical Maximum (0x7FFF)
    0x19, 0x00,        //   Usage Minimum (0)
    0x2A, 0xFF, 0x7F,  //   Usage Maximum (0x7FFF)
    0x75, 0x10,        //   Report Size (16)
    0x95, 0x01,        //   Report Count (1)
    0x81, 0x00,        //   Input (Data, Array, Absolute)
    0xC0,              // End Collection
};

template <size_t A, size_t B>
constexpr std::array<uint8_t, A + B> Join(const uint8_t (&a)[A], const uint8_t (&b)[B]) {
    std::array<uint8_t, A + B> out{};
    for (size_t i = 0; i < A; ++i)
        out[i] = a[i];
    for (size_t i = 0; i < B; ++i)
        out[A + i] = b[i];
    return out;
}

// Modifiers, LEDs and six key codes: the body of both keyboard collections.
constexpr uint8_t kKeyboardBody[] = {
    0x05, 0x07,        //   Usage Page (Keyboard)
    0x19, 0xE0,        //   Usage Minimum (Left Control)
    0x29, 0xE7,        //   Usage Maximum (Right GUI)
    0x15, 0x00,        //   Logical Minimum (0)
    0x25, 0x01,        //   Logical Maximum (1)
    0x75, 0x01,        //   Report Size (1)
    0x95, 0x08,        //   Report Count (8)
    0x81, 0x02,        //   Input (Data, Variable, Absolute): modifiers
    0x95, 0x01,        //   Report Count (1)
    0x75, 0x08,        //   Report Size (8)
    0x81, 0x01,        //   Input (Constant): reserved
    0x95, 0x05,        //   Report Count (5)
    0x75, 0x01,        //   Report Size (1)
    0x05, 0x08,        //   Usage Page (LEDs)
    0x19, 0x01,        //   Usage Minimum (1)
    0x29, 0x05,        //   Usage Maximum (5)
    0x91, 0x02,        //   Output (Data, Variable, Absolute): LEDs
    0x95, 0x01,        //   Report Count (1)
    0x75, 0x03,        //   Report Size (3)
    0x91, 0x01,        //   Output (Constant): padding
    0x95, 0x06,        //   Report Count (6)
    0x75, 0x08,        //   Report Size (8)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x05, 0x07,        //   Usage Page (Keyboard)
    0x19, 0x00,        //   Usage Minimum (0)
    0x2A, 0xFF, 0x00,  //   Usage Maximum (255)
    0x81, 0x00,        //   Input (Data, Array, Absolute): six key codes
    0xC0,              // End Collection
};
constexpr uint8_t kKeyboardStart[] = {
    0x05, 0x01,  // Usage Page (Generic Desktop)
    0x09, 0x06,  // Usage (Keyboard)
    0xA1, 0x01,  // Collection (Application)
};
constexpr uint8_t kKeyboardStartWithId[] = {
    0x05, 0x01,  // Usage Page (Generic Desktop)
    0x09, 0x06,  // Usage (Keyboard)
    0xA1, 0x01,  // Collection (Application)
    0x85, 0x01,  //   Report ID (1)
};
// Boot keyboard of interface 0 (no report ID), and the keyboard of interface 1.
constexpr auto kBootKeyboard = Join(kKeyboardStart, kKeyboardBody);
constexpr auto kKeyboard = Join(kKeyboardStartWithId, kKeyboardBody);

// System control (power, sleep, wake), report 2.
constexpr uint8_t kSystemControl[] = {
    0x05, 0x01, 0x09, 0x80, 0xA1, 0x01, 0x85, 0x02, 0x19, 0x81, 0x29, 0x83, 0x15, 0x00,
    0x25, 0x01, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02, 0x95, 0x05, 0x81, 0x01, 0xC0,
};

// Boot mouse of interface 0: five buttons, 16-bit X and Y, wheel.
constexpr uint8_t kBootMouse[] = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x05,
    0x15, 0x00, 0x25, 0x01, 0x95, 0x05, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x03, 0x81, 0x01,
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x16, 0x00, 0x80, 0x26, 0xFF, 0x7F, 0x75, 0x10, 0x95, 0x02,
    0x81, 0x06, 0x09, 0x38, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, 0x81, 0x06, 0xC0, 0xC0,
};

// The headset's single collection: volume keys (report 1), the command pipe
// (report 4) and the 17-byte LED output report (report 0xFF).
constexpr uint8_t kHeadset[] = {
    0x05, 0x0C,        // Usage Page (Consumer)
    0x09, 0x01,        // Usage (Consumer Control)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x01,        //   Report ID (1)
    0x15, 0x00,        //   Logical Minimum (0)
    0x25, 0x01,        //   Logical Maximum (1)
    0x09, 0xE9,        //   Usage (Volume Increment)
    0x09, 0xEA,        //   Usage (Volume Decrement)
    0x09, 0xE2,        //   Usage (Mute)
    0x75, 0x01,        //   Report Size (1)
    0x95, 0x03,        //   Report Count (3)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0x95, 0x05,        //   Report Count (5)
    0x81, 0x01,        //   Input (Constant)
    0x85, 0x04,        //   Report ID (4)
    0x06, 0x1C, 0xFF,  //   Usage Page (0xFF1C)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x3F,        //   Report Count (63)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0x09, 0x02,        //   Usage (2)
    0x91, 0x02,        //   Output (Data, Variable, Absolute)
    0x85, 0xFF,        //   Report ID (0xFF)
    0x95, 0x10,        //   Report Count (16)
    0x09, 0x03,        //   Usage (3)
    0x91, 0x02,        //   Output (Data, Variable, Absolute)
    0xC0,              // End Collection
};

using R = SimCollectionRole;

// Keyboard and mouse: a boot interface 0, and interface 1 with four
// collections, the notification collection third and the command pipe fourth.
constexpr SimCollectionModel kKeyboardCollections[] = {
    {0, 0, R::Plain, kBootKeyboard},  {1, 1, R::Plain, kKeyboard},
    {1, 2, R::Plain, kSystemControl}, {1, 3, R::Notification, kNotification},
    {1, 4, R::Control, kControl},
};
constexpr SimCollectionModel kMouseCollections[] = {
    {0, 0, R::Plain, kBootMouse},     {1, 1, R::Plain, kKeyboard},
    {1, 2, R::Plain, kSystemControl}, {1, 3, R::Notification, kNotification},
    {1, 4, R::Control, kControl},
};
// The pad's interface 0 is not a HID interface.
constexpr SimCollectionModel kPadCollections[] = {
    {1, 1, R::Plain, kKeyboard},
    {1, 2, R::Plain, kSystemControl},
    {1, 3, R::Notification, kNotification},
    {1, 4, R::Control, kControl},
};
// Interfaces 0 to 2 of the headset are audio.
constexpr SimCollectionModel kHeadsetCollections[] = {
    {3, 0, R::Control, kHeadset},
};

// Keyboard cable and receiver share one product ID; only the path tells them apart.
const SimAppearanceModel kKeyboardAppearances[] = {
    {SimTransport::Cable, kVendor, 0x505E, "keyboard-cable", kKeyboardCollections},
    {SimTransport::Receiver, kVendor, 0x505E, "keyboard-receiver", kKeyboardCollections},
};
const SimAppearanceModel kMouseAppearances[] = {
    {SimTransport::Cable, kVendor, 0x221C, "mouse-cable", kMouseCollections},
    {SimTransport::Receiver, kVendor, 0x221D, "mouse-receiver", kMouseCollections},
};
const SimAppearanceModel kPadAppearances[] = {
    {SimTransport::Cable, kVendor, 0x1004, "mousepad", kPadCollections},
};
const SimAppearanceModel kHeadsetAppearances[] = {
    {SimTransport::Cable, kHeadsetVendor, 0x1630, "headset", kHeadsetCollections},
};

}  // namespace

std::span<const SimAppearanceModel> SimAppearancesOf(SimProductKind kind) {
    switch (kind) {
        case SimProductKind::Keyboard:
            return kKeyboardAppearances;
        case SimProductKind::Mouse:
            return kMouseAppearances;
        case SimProductKind::MousePad:
            return kPadAppearances;
        case SimProductKind::Headset:
            return kHeadsetAppearances;
    }
    return {};
}

std::string SimInterfacePath(const SimAppearanceModel& appearance,
                             const SimCollectionModel& collection) {
    char text[128];
    if (collection.collectionNumber == 0) {
        std::snprintf(text, sizeof text, "sim#vid_%04x&pid_%04x&mi_%02x#%s", appearance.vendorId,
                      appearance.productId, collection.interfaceNumber, appearance.name);
    } else {
        std::snprintf(text, sizeof text, "sim#vid_%04x&pid_%04x&mi_%02x&col%02x#%s",
                      appearance.vendorId, appearance.productId, collection.interfaceNumber,
                      collection.collectionNumber, appearance.name);
    }
    return text;
}

std::span<const uint8_t> SimForeignDescriptor() {
    return kBootMouse;
}

}  // namespace omni
