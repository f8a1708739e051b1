/*
 * Models the headset's memory and the LED output reports it accepts. The constructor fills the
 * info, settings and status regions. Each valid LED report replaces the earlier one with the same
 * bank and group. LedColours rebuilds per-LED red, green and blue values from a bank's six groups,
 * and the readers take the product mutex first.
 */
#include "sim/SimHeadset.h"

#include <algorithm>
#include <mutex>

namespace omni {
namespace {

constexpr uint8_t kBanks[] = {0x22, 0x44};
constexpr uint8_t kFirstGroup = 0xAA;  // red 0-6, green 0-6, blue 0-6, red 7-12, green, blue
constexpr uint8_t kLastGroup = 0xAF;
constexpr size_t kFirstHalf = 7;  // LEDs 0 to 6 in the first group of each colour

uint16_t Key(uint8_t bank, uint8_t group) {
    // Bank 0x22 with group 0xAC gives key 0x22AC.
    return static_cast<uint16_t>(bank << 8 | group);
}

}  // namespace

SimHeadset::SimHeadset() : SimProduct(SimProductKind::Headset, 0) {
    std::vector<uint8_t>& info = Region(SimRegion::Info);
    info.assign(34, 0);
    info[0] = 0x30;  // product ID, low byte first
    info[1] = 0x16;

    std::vector<uint8_t>& settings = Region(SimRegion::Parameters);
    settings.assign(kParameterBytes, 0);
    // Only the first light block is filled from SimLightBlock::Factory(255, 80, 0); the rest of
    // the settings region stays zero.
    const std::vector<uint8_t> block = SimLightBlock::Factory(255, 80, 0);
    std::copy(block.begin(), block.end(), settings.begin());

    Region(SimRegion::Status) = {
        100, static_cast<uint8_t>(SimCharging::Charged), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

std::vector<uint8_t> SimHeadset::SettingsBlock(uint8_t profile) const {
    // Profile p's block starts at kProfileStride * p in the settings region.
    return ReadMemory(SimRegion::Parameters, SimLightBlock::kProfileStride * profile,
                      SimLightBlock::kBytes);
}

SimLightBlock SimHeadset::Settings(uint8_t profile) const {
    return SimLightBlock::FromBytes(SettingsBlock(profile));
}

bool SimHeadset::OnOtherOutputReport(SimTransport, const uint8_t* report, size_t length) {
    // A report with another ID, one shorter than 17 bytes, an unknown bank or a group outside 0xAA
    // to 0xAF is refused with false.
    if (report[0] != kLedReportId || length < kLedReportSize) return false;
    const uint8_t bank = report[1];
    const uint8_t group = report[2];
    if (std::find(std::begin(kBanks), std::end(kBanks), bank) == std::end(kBanks) ||
        group < kFirstGroup || group > kLastGroup) {
        return false;
    }
    std::array<uint8_t, kLedReportSize> copy{};
    // Only the first 17 bytes are kept, even from a longer report.
    std::copy_n(report, kLedReportSize, copy.begin());
    ledReports_[Key(bank, group)] = copy;
    // Counts every accepted report, including ones that repeat a bank and group.
    ++ledReportCount_;
    return true;
}

std::optional<std::array<uint8_t, SimHeadset::kLedReportSize>> SimHeadset::LedReport(
    uint8_t bank, uint8_t group) const {
    std::lock_guard<std::mutex> lock(Mutex());
    const auto it = ledReports_.find(Key(bank, group));
    if (it == ledReports_.end()) return std::nullopt;
    return it->second;
}

uint64_t SimHeadset::LedReportCount() const {
    std::lock_guard<std::mutex> lock(Mutex());
    return ledReportCount_;
}

std::array<std::array<uint8_t, 3>, SimHeadset::kLedCount> SimHeadset::LedColours(
    uint8_t bank) const {
    std::lock_guard<std::mutex> lock(Mutex());
    std::array<std::array<uint8_t, 3>, kLedCount> colours{};
    for (uint8_t channel = 0; channel < 3; ++channel) {
        for (uint8_t half = 0; half < 2; ++half) {
            // The group for channel c and half h is 0xAA + c + 3h, so green's second half is 0xAE.
            const auto it = ledReports_.find(Key(bank, kFirstGroup + channel + 3 * half));
            if (it == ledReports_.end()) continue;
            const size_t first = half == 0 ? 0 : kFirstHalf;
            // The first half carries LEDs 0 to 6 (7 values) and the second LEDs 7 to 12 (6
            // values), starting at report byte 4. A group with no report leaves its LEDs at zero.
            const size_t count = half == 0 ? kFirstHalf : kLedCount - kFirstHalf;
            for (size_t i = 0; i < count; ++i)
                colours[first + i][channel] = it->second[4 + i];
        }
    }
    return colours;
}

}  // namespace omni
