#pragma once

#include <array>
#include <cstdint>

#include "devices/LightState.h"

namespace omni {

// The headset's LEDs travel as 17-byte HID output reports, one colour channel
// of one LED group per report: ID 0xFF, bank (0x22 or 0x44), group code,
// 0, then the group's channel values in LED order (7 for LEDs 0-6, 6 for
// LEDs 7-12), zero-filled.
//
// Contract: a channel value is the LED's channel × its level / 256, capped at
// 247. The twelve reports of a frame come in the order the headset expects:
// for red, then green, then blue: bank 0x22 LEDs 0-6, bank 0x22 LEDs 7-12,
// bank 0x44 LEDs 0-6, bank 0x44 LEDs 7-12.
struct HeadsetLedReports {
    static constexpr size_t kLedCount = 13;
    static constexpr size_t kReportSize = 17;
    static constexpr size_t kReportCount = 12;
    static constexpr uint8_t kReportId = 0xFF;
    static constexpr uint8_t kBanks[2] = {0x22, 0x44};
    static constexpr uint8_t kMaxValue = 247;

    enum Channel { kRed, kGreen, kBlue };
    using Report = std::array<uint8_t, kReportSize>;

    // 0xAA red 0-6, 0xAD red 7-12, 0xAB green 0-6, 0xAE green 7-12,
    // 0xAC blue 0-6, 0xAF blue 7-12.
    static uint8_t GroupCode(Channel channel, bool upperLeds);
    static uint8_t ChannelValue(const LedColour& led, Channel channel);
    // `leds` holds kLedCount colours (missing ones are dark).
    static Report Build(uint8_t bank, Channel channel, bool upperLeds, const LedColour* leds,
                        size_t count);
    static std::array<Report, kReportCount> Frame(const LedColour* leds, size_t count);
};

}  // namespace omni
