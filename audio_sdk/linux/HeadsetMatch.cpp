/*
 * Compares a sound server device's hexadecimal vendor and product id text with an expected USB id.
 * Each id is parsed by a strict reader of at most four hex digits.
 */
#include "audio_sdk/linux/HeadsetMatch.h"

#include <cctype>

namespace omni::audio {

namespace {

bool ParseHex16(const char* text, uint16_t& value) {
    if (!text) return false;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    unsigned v = 0;
    int digits = 0;
    for (; *text; ++text, ++digits) {
        // An optional "0x" is followed by one to four hex digits. "0c76" gives 0x0C76, while
        // "10c76", an empty string or "0x" alone fail, so a malformed id never matches.
        if (!std::isxdigit(static_cast<unsigned char>(*text)) || digits == 4) return false;
        v = v * 16 + (std::isdigit(static_cast<unsigned char>(*text))
                          ? *text - '0'
                          : std::tolower(static_cast<unsigned char>(*text)) - 'a' + 10);
    }
    if (digits == 0) return false;
    value = static_cast<uint16_t>(v);
    return true;
}

}  // namespace

bool MatchesUsbId(const char* vendorProperty, const char* productProperty, uint16_t vendor,
                  uint16_t product) {
    uint16_t v = 0, p = 0;
    return ParseHex16(vendorProperty, v) && ParseHex16(productProperty, p) && v == vendor &&
           p == product;
}

}  // namespace omni::audio
