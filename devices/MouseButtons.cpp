/*
 * Finds where each of the mouse panel's buttons sits in the mouse's own button table and builds
 * the table to download. MapSlots matches each button's factory code against three-byte slots.
 * Plan copies the table, then writes each located button's current assignment into its slot
 * through PutKeyCode, passing plan.macros along.
 */
#include "devices/MouseButtons.h"

#include "devices/KeyTableImage.h"

#include <algorithm>

namespace omni {
const std::array<MouseButtons::Button, MouseButtons::kCount>& MouseButtons::All() {
    static const std::array<Button, kCount> buttons = {{
        {"mouse_key_left", {0x10, 0x01, 0x00}},
        {"mouse_key_right", {0x10, 0x02, 0x00}},
        {"mouse_key_middle", {0x10, 0x04, 0x00}},
        {"mouse_key_forward", {0x10, 0x10, 0x00}},
        {"mouse_key_back", {0x10, 0x08, 0x00}},
        {"mouse_key_DPI_add", {0x13, 0x01, 0x00}},
        {"mouse_key_DPI_sub", {0x13, 0x02, 0x00}},
        {"mouse_key_DPI_loop", {0x13, 0x03, 0x00}},
        {"keyboard_key_GM", {0xA0, 0x1B, 0x00}},
        {"mouse_key_M8_key", {0x16, 0x90, 0x01}},
        {"mouse_key_fire_key", {0x14, 0x78, 0x02}},
    }};
    return buttons;
}

MouseButtons::Slots MouseButtons::MapSlots(std::span<const uint8_t> table) {
    Slots slots;
    slots.fill(kAbsent);
    // Only whole three-byte slots within the first kTableLimit bytes are searched. 512 bytes give
    // slots 0..169, so a found slot never equals kAbsent (0xAA, 170).
    const size_t count = std::min(table.size(), kTableLimit) / 3;
    for (size_t j = 0; j < kCount; ++j) {
        const auto& code = All()[j].factoryCode;
        for (size_t k = 0; k < count && k < kAbsent; ++k) {
            if (std::equal(code.begin(), code.end(), table.begin() + 3 * k)) {
                slots[j] = static_cast<uint8_t>(k);
                break;
            }
        }
    }
    return slots;
}

MouseButtonDownload MouseButtonDownload::Plan(const std::vector<KeyAssignment>& buttons,
                                              const MouseButtons::Slots& slots,
                                              std::span<const uint8_t> table, size_t macroCount) {
    MouseButtonDownload plan;
    plan.table.assign(table.begin(), table.end());
    // Assignments past the eleven panel buttons, and buttons mapped to kAbsent, leave the copied
    // table unchanged.
    const size_t count = std::min(buttons.size(), MouseButtons::kCount);
    for (size_t j = 0; j < count; ++j) {
        const size_t k = slots[j];
        if (k == MouseButtons::kAbsent) continue;
        PutKeyCode(plan.table, k, buttons[j], macroCount, plan.macros);
    }
    return plan;
}

}  // namespace omni
