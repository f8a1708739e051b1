#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "profiles/ProfileRecords.h"

namespace omni {

// The eleven buttons the mouse's panel shows, in their fixed order, each with
// its name key and the factory code by which it is found in the mouse's own
// button table.
struct MouseButtons {
    static constexpr size_t kCount = 11;
    static constexpr uint8_t kAbsent = 0xAA;  // the mouse has no such button
    static constexpr size_t kTableLimit = 512;

    struct Button {
        std::string_view nameKey;
        std::array<uint8_t, 3> factoryCode;
    };
    static const std::array<Button, kCount>& All();

    // Button j's slot in the mouse's table (three bytes a slot): the first
    // slot holding its factory code, or kAbsent.
    using Slots = std::array<uint8_t, kCount>;
    static Slots MapSlots(std::span<const uint8_t> table);
};

// What a button-table download holds: the table, and the macros it binds in
// the order of their download slots (the used-macro list).
//
// Contract: starts from the mouse's table; each button with a slot writes
// its current code there. A macro code (0x70, 0x71) below `macroCount`
// carries its macro's position in the order of first use among the buttons;
// one at or past it writes the button's default code instead. Buttons
// without a slot are skipped, so their macros are never listed.
struct MouseButtonDownload {
    std::vector<uint8_t> table;
    std::vector<int> macros;

    static MouseButtonDownload Plan(const std::vector<KeyAssignment>& buttons,
                                    const MouseButtons::Slots& slots,
                                    std::span<const uint8_t> table, size_t macroCount);
};


}  // namespace omni
