/*
 * Decodes the 21-byte light block of the pad and headset field by field, and builds its factory
 * contents.
 */
#include "sim/SimLightBlock.h"

#include <algorithm>

namespace omni {

SimLightBlock SimLightBlock::FromBytes(std::span<const uint8_t> b) {
    SimLightBlock s;
    // A span shorter than 21 bytes gives an all-zero block rather than a partly filled one.
    if (b.size() < kBytes) return s;
    s.profile = b[0];
    s.modeCode = b[1];
    s.brightness = b[2];
    s.speed = b[3];
    s.byte4 = b[4];
    s.multiColour = b[5];
    s.red = b[6];
    s.green = b[7];
    s.blue = b[8];
    std::copy_n(b.begin() + 9, s.tail.size(), s.tail.begin());
    return s;
}

std::vector<uint8_t> SimLightBlock::Factory(uint8_t red, uint8_t green, uint8_t blue) {
    std::vector<uint8_t> block(kBytes, 0);
    block[2] = 4;  // full brightness
    block[3] = 2;  // middle speed
    block[5] = 1;  // multi-colour
    block[6] = red;
    block[7] = green;
    block[8] = blue;
    // The tail gets 1 to 12, so byte 9 holds 1 and byte 20 holds 12.
    for (size_t i = 9; i < kBytes; ++i)
        block[i] = static_cast<uint8_t>(i - 8);
    return block;
}

}  // namespace omni
