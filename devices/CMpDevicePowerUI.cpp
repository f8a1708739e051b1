/*
 * Paints one device's power indicator from a raw status record: battery percent as text and
 * progress, the charging picture, the wireless mark and, for device type 3, the phone's type and
 * picture. Each control is found by name under the root and skipped when absent.
 */
#include "devices/CMpDevicePowerUI.h"

#include <algorithm>
#include <cstdio>

#include "platform/UiValueControl.h"

namespace omni {
namespace {

// Longest record read; longer records are cut and shorter ones padded with zeros.
constexpr size_t kMaxRecord = 64;

struct PhoneType {
    const char* key;
    const char* image;
};

const PhoneType& PhoneTypeOf(uint8_t code) {
    static const PhoneType kTypes[] = {
        {"Phone_type_no_device", "file='power/Phone_type_no_device.png'"},
        {"Phone_type_iphone", "file='power/Phone_type_iphone.png'"},
        {"Phone_type_samsung", "file='power/Phone_type_samsung.png'"},
        {"Phone_type_other", "file='power/Phone_type_other.png'"},
    };
    // Codes 1 to 3 pick their own entry; 0 and anything above 3 show the no-device entry.
    return code >= 1 && code <= 3 ? kTypes[code] : kTypes[0];
}

const char* ChargeImage(uint8_t state) {
    // Any state other than 0 or 1 shows the plain battery picture.
    switch (state) {
        case 0:
            return "file='power/powered.png'";
        case 1:
            return "file='power/powering.png'";
        default:
            return "file='power/power.png'";
    }
}

}  // namespace

void CMpDevicePowerUI::ShowPowerStatus(const uint8_t* record, size_t length) {
    uint8_t status[kMaxRecord] = {};
    // Copying into a zeroed buffer lets a short record be read at bytes 3 and 5: a two-byte record
    // reads as no wireless mark and phone code 0.
    std::copy_n(record, std::min(length, kMaxRecord), status);
    const int percent = status[0];
    // The progress is filled inversely: at 30 percent its value is 70.
    if (auto* progress = AsValue(Find("device_Power_progress"))) progress->SetValue(100 - percent);
    if (UiControl* value = Find("device_power_value")) {
        char text[32];
        // The percent sign is passed as an argument so the format string holds only conversions;
        // 42 gives "42%".
        std::snprintf(text, sizeof text, "%d%s", percent, "%");
        value->SetText(text);
    }
    if (UiControl* wireless = Find("device_wuxian_logo")) wireless->SetVisible(status[3] != 0);
    if (UiControl* charge = Find("device_power_status")) {
        charge->SetAttribute("bkimage", ChargeImage(status[1]));
    }
    // Only device type 3 has the phone display; other types leave it untouched.
    if (type_ == 3) {
        if (UiControl* phone = Find("device_phone_type")) {
            const PhoneType& t = PhoneTypeOf(status[5]);
            phone->SetTextKey(t.key);
            phone->SetAttribute("bkimage", t.image);
        }
    }
}

void CMpDevicePowerUI::ShowPowerLayout(bool show) {
    if (UiControl* layout = Find("device_power_Layout")) layout->SetVisible(show);
}

}  // namespace omni
