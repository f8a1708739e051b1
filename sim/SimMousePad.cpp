/*
 * Sets up the mouse pad's simulated memory at construction: the information block, zeroed settings
 * with the factory lighting block at offset 0, and a status region reporting charged. Its helpers
 * read a profile's lighting block and set one status byte through SimProduct's locked memory
 * calls.
 */
#include "sim/SimMousePad.h"

#include <algorithm>

namespace omni {

// The frame size is 3 * 15 = 45 bytes, under SimProduct's 512-byte cap.
SimMousePad::SimMousePad() : SimProduct(SimProductKind::MousePad, 3 * kLedCount) {
    std::vector<uint8_t>& info = Region(SimRegion::Info);
    info.assign(34, 0);
    info[0] = 0x04;  // product ID, low byte first
    info[1] = 0x10;
    info[2] = 0x05;  // firmware version
    info[3] = 0x01;

    std::vector<uint8_t>& settings = Region(SimRegion::Parameters);
    settings.assign(kParameterBytes, 0);
    const std::vector<uint8_t> block = SimLightBlock::Factory(0, 255, 255);
    std::copy(block.begin(), block.end(), settings.begin());

    Region(SimRegion::Status) = {
        0, static_cast<uint8_t>(SimCharging::Charged), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Profile p starts at kProfileStride * p; a read reaching past the region returns fewer bytes or
// none.
std::vector<uint8_t> SimMousePad::SettingsBlock(uint8_t profile) const {
    return ReadMemory(SimRegion::Parameters, SimLightBlock::kProfileStride * profile,
                      SimLightBlock::kBytes);
}

SimLightBlock SimMousePad::Settings(uint8_t profile) const {
    return SimLightBlock::FromBytes(SettingsBlock(profile));
}

void SimMousePad::SetPhoneType(uint8_t type) {
    const uint8_t byte[] = {type};
    WriteMemory(SimRegion::Status, 5, byte);
}

}  // namespace omni
