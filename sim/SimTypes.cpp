/*
 * Checksums and payload extraction for the simulated 64-byte command packets.
 */
#include "sim/SimTypes.h"

#include <algorithm>

namespace omni {

uint16_t SimChecksum(const uint8_t* packet64) {
    uint16_t sum = 0;
    // The first three bytes are left out, and the 16-bit sum wraps modulo 65536.
    for (size_t i = 3; i < kSimPacketSize; ++i)
        sum = static_cast<uint16_t>(sum + packet64[i]);
    return sum;
}

std::vector<uint8_t> SimRequest::Payload() const {
    // A length byte above 56 is clamped, so the copy stays inside the packet: 8 + 56 = 64.
    const size_t n = std::min<size_t>(Length(), kSimMaxPayload);
    return {packet.begin() + 8, packet.begin() + 8 + static_cast<std::ptrdiff_t>(n)};
}

}  // namespace omni
