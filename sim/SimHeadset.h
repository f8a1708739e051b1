#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "sim/SimLightBlock.h"
#include "sim/SimProduct.h"

namespace omni {

// The headset's firmware (0C76/1630, interface 3, one collection).
//
// Memory: settings memory (as the mouse pad's) and power status; no
// notifications. Its LEDs take 17-byte output reports (report ID 0xFF, bank
// 0x22 or 0x44, a colour-and-group byte 0xAA to 0xAF, then up to 7 channel
// values); the last report of every bank and group is kept.
class SimHeadset final : public SimProduct {
public:
    static constexpr size_t kLedCount = 13;
    static constexpr size_t kLedReportSize = 17;
    static constexpr uint8_t kLedReportId = 0xFF;
    static constexpr size_t kParameterBytes = 1024;

    SimHeadset();

    std::vector<uint8_t> SettingsBlock(uint8_t profile = 0) const;
    SimLightBlock Settings(uint8_t profile = 0) const;

    // The last LED report of a bank (0x22, 0x44) and group (0xAA to 0xAF).
    std::optional<std::array<uint8_t, kLedReportSize>> LedReport(uint8_t bank, uint8_t group) const;
    uint64_t LedReportCount() const;
    // Red, green and blue channel values of each LED in a bank, from the last reports.
    std::array<std::array<uint8_t, 3>, kLedCount> LedColours(uint8_t bank) const;

protected:
    bool OnOtherOutputReport(SimTransport transport, const uint8_t* report, size_t length) override;

private:
    std::map<uint16_t, std::array<uint8_t, kLedReportSize>> ledReports_;  // by bank << 8 | group
    uint64_t ledReportCount_ = 0;
};

}  // namespace omni
