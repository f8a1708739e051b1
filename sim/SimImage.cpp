/*
 * Decodes a stored macro or shooting image from raw memory into blocks of 4-byte events. Before
 * copying, it checks the magic, the declared total size, and every offset and event count against
 * that size.
 */
#include "sim/SimImage.h"

namespace omni {
namespace {

uint16_t Get16(std::span<const uint8_t> bytes, size_t at) {
    // Little-endian: bytes 34 12 give 0x1234.
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

std::optional<SimImage> SimImage::Decode(std::span<const uint8_t> memory) {
    constexpr size_t kHeader = 16;
    if (memory.size() < kHeader || memory[0] != 0xAA || memory[1] != 0x55) return std::nullopt;
    SimImage image;
    image.totalSize = Get16(memory, 2);
    const size_t count = Get16(memory, 4);
    if (image.totalSize > memory.size() || kHeader + 2 * count > image.totalSize) {
        return std::nullopt;
    }
    // Bytes past totalSize are ignored, and later offsets are checked against this shortened span.
    const std::span<const uint8_t> bytes = memory.first(image.totalSize);
    for (size_t b = 0; b < count; ++b) {
        const size_t offset = Get16(bytes, kHeader + 2 * b);
        if (offset + 4 > bytes.size()) return std::nullopt;
        const size_t events = Get16(bytes, offset);
        // A block at offset 40 with 3 events needs bytes up to 40 + 4 + 12 = 56 inside the image.
        if (offset + 4 + 4 * events > bytes.size()) return std::nullopt;
        std::vector<std::array<uint8_t, 4>> block(events);
        for (size_t e = 0; e < events; ++e) {
            for (size_t i = 0; i < 4; ++i)
                block[e][i] = bytes[offset + 4 + 4 * e + i];
        }
        image.blocks.push_back(std::move(block));
    }
    return image;
}

}  // namespace omni
