/*
 * Builds the headset's LED output reports. Frame() loops over channel, then bank, then lower and
 * upper group, calling Build() twelve times; Build() fills the header and the group's values
 * scaled by ChannelValue().
 */
#include "devices/HeadsetLedReports.h"

#include <algorithm>

namespace omni {
namespace {

constexpr size_t kLowerGroup = 7;  // LEDs 0-6; the upper group is 7-12

}  // namespace

uint8_t HeadsetLedReports::GroupCode(Channel channel, bool upperLeds) {
    // For example, the green upper group gives 0xAA + 1 + 3 = 0xAE.
    return static_cast<uint8_t>(0xAA + channel + (upperLeds ? 3 : 0));
}

uint8_t HeadsetLedReports::ChannelValue(const LedColour& led, Channel channel) {
    const int value = channel == kRed ? led.red : channel == kGreen ? led.green : led.blue;
    // Red 200 at brightness 128 gives 200 × 128 / 256 = 100; 255 at 256 gives 255, which is capped
    // to 247.
    return static_cast<uint8_t>(std::min(value * led.brightness / 256, int{kMaxValue}));
}

HeadsetLedReports::Report HeadsetLedReports::Build(uint8_t bank, Channel channel,
                                                   bool upperLeds, const LedColour* leds,
                                                   size_t count) {
    Report report{};
    report[0] = kReportId;
    report[1] = bank;
    report[2] = GroupCode(channel, upperLeds);
    const size_t first = upperLeds ? kLowerGroup : 0;
    const size_t last = upperLeds ? kLedCount : kLowerGroup;
    // Values start at byte 4 for either group, so upper LED 7 lands in byte 4; a count short of
    // the group's end leaves the rest zero.
    for (size_t led = first; led < last && led < count; ++led)
        report[4 + led - first] = ChannelValue(leds[led], channel);
    return report;
}

std::array<HeadsetLedReports::Report, HeadsetLedReports::kReportCount> HeadsetLedReports::Frame(
    const LedColour* leds, size_t count) {
    std::array<Report, kReportCount> frame{};
    size_t n = 0;
    for (Channel channel : {kRed, kGreen, kBlue}) {
        for (uint8_t bank : kBanks) {
            frame[n++] = Build(bank, channel, false, leds, count);
            frame[n++] = Build(bank, channel, true, leds, count);
        }
    }
    return frame;
}

}  // namespace omni
