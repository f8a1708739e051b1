/*
 * Builds the simulated keyboard's factory memory and reads it back in typed form. The constructor
 * fills the info, key table, key-to-LED map, parameter, colour-page, macro and status regions.
 * KeyTable, ParameterTransfer, ColourPage and Macros copy slices back out through ReadMemory. Each
 * profile's settings sit at a 29-byte stride in the parameter region, and byte 0 holds the current
 * profile. SwitchProfile writes that byte and then sends a notification.
 */
#include "sim/SimKeyboard.h"

#include <mutex>
#include <optional>
#include <utility>

#include "sim/SimImage.h"

namespace omni {
namespace {

// Stored at info bytes 2 and 3, low byte first, so 0x0105 becomes 05 01.
constexpr uint16_t kFirmwareVersion = 0x0105;

void FactoryInfo(std::vector<uint8_t>& info) {
    info.assign(34, 0);
    info[0] = 0x5E;  // product ID, low byte first
    info[1] = 0x50;
    info[2] = kFirmwareVersion & 0xFF;
    info[3] = kFirmwareVersion >> 8;
    // The profile count, key count and macro-unit count go to info bytes 4, 5 and 18; SetKeyCount
    // later rewrites byte 5.
    info[4] = SimKeyboard::kProfiles;
    info[5] = SimKeyboard::kKeyCount;
    info[18] = SimKeyboard::kMacroUnits;
}

// Profile p lights in its own colour so a profile switch shows.
constexpr std::array<std::array<uint8_t, 3>, SimKeyboard::kProfiles> kProfileColours = {{
    {255, 0, 0},
    {0, 255, 0},
    {0, 0, 255},
    {255, 255, 255},
}};

void FactoryParameters(std::vector<uint8_t>& memory) {
    memory.assign(SimKeyboard::kParameterBytes, 0);
    // Profile 0's transfer starts at offset 0, so this byte is also that transfer's byte 0, which
    // FromTransfer reads as the profile.
    memory[0] = 0;  // current profile
    for (size_t p = 0; p < SimKeyboard::kProfiles; ++p) {
        // Profile 2's transfer starts at byte 58, so its red value sits at 58 + 6 = 64.
        uint8_t* transfer = memory.data() + 29 * p;  // byte i of the transfer is memory 29p + i
        transfer[1] = 0;                             // first light mode
        transfer[2] = 4;                             // full brightness
        transfer[3] = 2;                             // middle speed
        transfer[5] = 1;                             // multi-colour
        // Profile 2, for example, gets 0, 0, 255 in bytes 6 to 8.
        transfer[6] = kProfileColours[p][0];
        transfer[7] = kProfileColours[p][1];
        transfer[8] = kProfileColours[p][2];
    }
}

}  // namespace

SimKeyboardSettings SimKeyboardSettings::FromTransfer(std::span<const uint8_t> b) {
    SimKeyboardSettings s;
    // A span that is too short gives a default-constructed settings value, not a partly filled
    // one.
    if (b.size() < SimKeyboard::kTransferBytes) return s;
    s.profile = b[0];
    s.modeCode = b[1];
    s.brightness = b[2];
    s.speed = b[3];
    s.direction = b[4];
    s.multiColour = b[5];
    s.red = b[6];
    s.green = b[7];
    s.blue = b[8];
    // Transfer bytes 9 to 17 and 23 to 25 feed no field.
    s.secondaryMode = b[18];
    s.wKeyFlag = b[19];
    s.sixKeyFlag = b[20];
    s.winLock = b[21];
    s.pollingRate = b[22];
    s.customGroup = b[26];
    return s;
}

// The table is built once, on first use. Row k holds key k's three bytes, which the constructor
// copies in order into the key table.
const std::array<std::array<uint8_t, 3>, SimKeyboard::kKeyCount>& SimKeyboard::FactoryKeyCodes() {
    static const std::array<std::array<uint8_t, 3>, kKeyCount> codes = {{
        {0x20, 0x00, 0x29}, {0x20, 0x00, 0x3A}, {0x20, 0x00, 0x3B}, {0x20, 0x00, 0x3C},  // 0
        {0x20, 0x00, 0x3D}, {0x20, 0x00, 0x3E}, {0x20, 0x00, 0x3F}, {0x20, 0x00, 0x40},  // 4
        {0x20, 0x00, 0x41}, {0x20, 0x00, 0x42}, {0x20, 0x00, 0x43}, {0x20, 0x00, 0x44},  // 8
        {0x20, 0x00, 0x45}, {0x20, 0x00, 0x46}, {0x20, 0x00, 0x47}, {0x20, 0x00, 0x48},  // 12
        {0x20, 0x00, 0x00}, {0x30, 0xB6, 0x00}, {0x30, 0xCD, 0x00}, {0x30, 0xB5, 0x00},  // 16
        {0x20, 0x00, 0x00}, {0x20, 0x00, 0x35}, {0x20, 0x00, 0x1E}, {0x20, 0x00, 0x1F},  // 20
        {0x20, 0x00, 0x20}, {0x20, 0x00, 0x21}, {0x20, 0x00, 0x22}, {0x20, 0x00, 0x23},  // 24
        {0x20, 0x00, 0x24}, {0x20, 0x00, 0x25}, {0x20, 0x00, 0x26}, {0x20, 0x00, 0x27},  // 28
        {0x20, 0x00, 0x2D}, {0x20, 0x00, 0x2E}, {0x20, 0x00, 0x2A}, {0x20, 0x00, 0x49},  // 32
        {0x20, 0x00, 0x4A}, {0x20, 0x00, 0x4B}, {0x20, 0x00, 0x53}, {0x20, 0x00, 0x54},  // 36
        {0x20, 0x00, 0x55}, {0x20, 0x00, 0x56}, {0x20, 0x00, 0x2B}, {0x20, 0x00, 0x14},  // 40
        {0x20, 0x00, 0x1A}, {0x20, 0x00, 0x08}, {0x20, 0x00, 0x15}, {0x20, 0x00, 0x17},  // 44
        {0x20, 0x00, 0x1C}, {0x20, 0x00, 0x18}, {0x20, 0x00, 0x0C}, {0x20, 0x00, 0x12},  // 48
        {0x20, 0x00, 0x13}, {0x20, 0x00, 0x2F}, {0x20, 0x00, 0x30}, {0x20, 0x00, 0x31},  // 52
        {0x20, 0x00, 0x4C}, {0x20, 0x00, 0x4D}, {0x20, 0x00, 0x4E}, {0x20, 0x00, 0x5F},  // 56
        {0x20, 0x00, 0x60}, {0x20, 0x00, 0x61}, {0x20, 0x00, 0x32}, {0x20, 0x00, 0x39},  // 60
        {0x20, 0x00, 0x04}, {0x20, 0x00, 0x16}, {0x20, 0x00, 0x07}, {0x20, 0x00, 0x09},  // 64
        {0x20, 0x00, 0x0A}, {0x20, 0x00, 0x0B}, {0x20, 0x00, 0x0D}, {0x20, 0x00, 0x0E},  // 68
        {0x20, 0x00, 0x0F}, {0x20, 0x00, 0x33}, {0x20, 0x00, 0x34}, {0x20, 0x00, 0x28},  // 72
        {0x20, 0x00, 0x5C}, {0x20, 0x00, 0x5D}, {0x20, 0x00, 0x5E}, {0x20, 0x00, 0x8A},  // 76
        {0x20, 0x00, 0x8B}, {0x20, 0x00, 0x90}, {0x20, 0x00, 0x91}, {0x20, 0x00, 0x88},  // 80
        {0x20, 0x02, 0x00}, {0x20, 0x00, 0x1D}, {0x20, 0x00, 0x1B}, {0x20, 0x00, 0x06},  // 84
        {0x20, 0x00, 0x19}, {0x20, 0x00, 0x05}, {0x20, 0x00, 0x11}, {0x20, 0x00, 0x10},  // 88
        {0x20, 0x00, 0x36}, {0x20, 0x00, 0x37}, {0x20, 0x00, 0x38}, {0x20, 0x20, 0x00},  // 92
        {0x20, 0x00, 0x52}, {0x20, 0x00, 0x59}, {0x20, 0x00, 0x5A}, {0x20, 0x00, 0x5B},  // 96
        {0x20, 0x00, 0x87}, {0x20, 0x00, 0x89}, {0x20, 0x00, 0x64}, {0x20, 0x00, 0x85},  // 100
        {0x20, 0x00, 0x00}, {0x20, 0x01, 0x00}, {0x20, 0x08, 0x00}, {0x20, 0x04, 0x00},  // 104
        {0x20, 0x00, 0x2C}, {0x20, 0x40, 0x00}, {0xA0, 0x01, 0x00}, {0x20, 0x00, 0x65},  // 108
        {0x20, 0x10, 0x00}, {0x20, 0x00, 0x50}, {0x20, 0x00, 0x51}, {0x20, 0x00, 0x4F},  // 112
        {0x20, 0x00, 0x62}, {0x20, 0x00, 0x63}, {0x20, 0x00, 0x58}, {0x20, 0x00, 0x57},  // 116
        {0xD0, 0xA2, 0x01}, {0xD0, 0xA2, 0x02}, {0xD0, 0xA2, 0x03}, {0xD0, 0xA2, 0x04},  // 120
        {0xD0, 0xA2, 0x05}, {0x00, 0x00, 0x00},                                          // 124
    }};
    return codes;
}

// Key 12 maps to 132 % 126 = 6, and key 23 to 253 % 126 = 1.
uint8_t SimKeyboard::FactoryLedOfKey(uint8_t key) {
    // LEDs are chained across the matrix; 11 and 126 share no factor, so every
    // key has an LED of its own.
    return static_cast<uint8_t>((key * 11u) % kKeyCount);
}

SimKeyboard::SimKeyboard() : SimProduct(SimProductKind::Keyboard, 3 * kKeyCount) {
    FactoryInfo(Region(SimRegion::Info));

    std::vector<uint8_t>& keys = Region(SimRegion::KeyTable);
    // The region is 512 bytes. The first 3 * kKeyCount hold key codes and the rest stay zero;
    // KeyTable reads back only the used part.
    keys.assign(512, 0);
    for (size_t k = 0; k < kKeyCount; ++k) {
        for (size_t i = 0; i < 3; ++i)
            keys[3 * k + i] = FactoryKeyCodes()[k][i];
    }
    std::vector<uint8_t>& leds = Region(SimRegion::KeyLedMap);
    // 512 / 3 is 170 bytes, one LED index per key from the start, with the rest zero.
    leds.assign(512 / 3, 0);
    for (uint8_t k = 0; k < kKeyCount; ++k)
        leds[k] = FactoryLedOfKey(k);

    FactoryParameters(Region(SimRegion::Parameters));

    // Page 0 white, the others dark.
    std::vector<uint8_t>& pages = Region(SimRegion::ColourPages);
    pages.assign(kColourPages * kColourPageSize, 0);
    // White means 3 bytes of 0xFF per key, starting at the beginning of the region.
    std::fill_n(pages.begin(), 3 * kKeyCount, 0xFF);

    // Allows 128 zeroed bytes per macro unit, so Macros() finds no AA 55 magic and returns an
    // empty list until an image is written.
    Region(SimRegion::Macro).assign(kMacroUnits * 128, 0);
    Region(SimRegion::Status) = {
        100, static_cast<uint8_t>(SimCharging::Charged), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

std::vector<uint8_t> SimKeyboard::KeyTable() const {
    return ReadMemory(SimRegion::KeyTable, 0, 3 * kKeyCount);
}

std::vector<uint8_t> SimKeyboard::KeyLedMap() const {
    return ReadMemory(SimRegion::KeyLedMap, 0, kKeyCount);
}

// Uses the same 29-byte stride as the factory layout; profile 3 reads from byte 87.
std::vector<uint8_t> SimKeyboard::ParameterTransfer(uint8_t profile) const {
    return ReadMemory(SimRegion::Parameters, 29u * profile, kTransferBytes);
}

SimKeyboardSettings SimKeyboard::Settings(uint8_t profile) const {
    return SimKeyboardSettings::FromTransfer(ParameterTransfer(profile));
}

std::vector<std::vector<std::array<uint8_t, 4>>> SimKeyboard::Macros() const {
    // A missing or damaged image yields an empty list, the same as erased memory.
    std::optional<SimImage> image = SimImage::Decode(MacroMemory());
    return image ? std::move(image->blocks) : std::vector<std::vector<std::array<uint8_t, 4>>>{};
}

void SimKeyboard::SetKeyCount(uint8_t keys) {
    const uint8_t byte[] = {keys};
    WriteMemory(SimRegion::Info, 5, byte);
}

uint8_t SimKeyboard::CurrentProfile() const {
    // Reads the byte that FactoryParameters and SwitchProfile both write.
    return ReadMemory(SimRegion::Parameters, 0, 1)[0];
}

std::vector<uint8_t> SimKeyboard::ColourPage(int page) const {
    // A page outside 0 to kColourPages - 1 gives an empty vector.
    if (page < 0 || page >= kColourPages) return {};
    return ReadMemory(SimRegion::ColourPages, page * kColourPageSize, kColourPageSize);
}

bool SimKeyboard::SwitchProfile(uint8_t profile) {
    // Only the low nibble is kept, so 0x12 becomes 2.
    profile &= 0x0F;
    const uint8_t byte[] = {profile};
    WriteMemory(SimRegion::Parameters, 0, byte);
    // The notification code is 0x1000 ORed with the profile, so profile 3 sends 0x1003. The result
    // is Notify's.
    return Notify(static_cast<uint16_t>(0x1000 | profile));
}

}  // namespace omni
