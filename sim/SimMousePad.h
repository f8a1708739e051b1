#pragma once

#include <cstdint>
#include <vector>

#include "sim/SimLightBlock.h"
#include "sim/SimProduct.h"

namespace omni {

// The mouse pad's firmware (product 1004, cable only).
//
// Memory: information block, settings memory (byte 0 the active profile,
// the 21-byte block of profile p written at 64p, read back as 30 bytes at
// 29p), power status (byte 5 the phone on the pad). Light frames carry its
// 15 LEDs. Its only notification of its own is the resync request.
class SimMousePad final : public SimProduct {
public:
    static constexpr size_t kLedCount = 15;
    static constexpr size_t kParameterBytes = 1024;

    SimMousePad();

    std::vector<uint8_t> SettingsBlock(uint8_t profile = 0) const;
    SimLightBlock Settings(uint8_t profile = 0) const;
    // 1 iPhone, 2 Samsung, 3 other, 0 none.
    void SetPhoneType(uint8_t type);
};

}  // namespace omni
