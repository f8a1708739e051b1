#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/SimProduct.h"

namespace omni {

// The 30-byte parameter transfer of one on-board profile, field by field.
struct SimKeyboardSettings {
    uint8_t profile = 0;     // byte 0: the current profile number (for profile 0)
    uint8_t modeCode = 0;    // byte 1: 0xFE while the host renders the lighting
    uint8_t brightness = 0;  // byte 2: level 0 to 4
    uint8_t speed = 0;       // byte 3: as stored, 4 - speed level
    uint8_t direction = 0;   // byte 4
    uint8_t multiColour = 0;
    uint8_t red = 0, green = 0, blue = 0;  // bytes 6 to 8
    uint8_t secondaryMode = 0;             // byte 18
    uint8_t wKeyFlag = 0;                  // byte 19
    uint8_t sixKeyFlag = 0;                // byte 20
    uint8_t winLock = 0;                   // byte 21
    uint8_t pollingRate = 0;               // byte 22
    uint8_t customGroup = 0;               // byte 26

    static SimKeyboardSettings FromTransfer(std::span<const uint8_t> bytes);
};

// The keyboard's firmware, on its cable and its receiver (both product 505E).
//
// Memory: information block (byte 5 key count, byte 18 macro memory in
// 128-byte units), key table holding the factory code of each of the 126
// panel positions in position order, key-LED map (wired in matrix order, not
// key order), parameter memory (byte 0 the current profile, the record of
// profile p at 1 + 29p), 16 colour pages of 512 bytes, macro memory and the
// power status.
class SimKeyboard final : public SimProduct {
public:
    static constexpr uint8_t kKeyCount = 126;
    static constexpr uint8_t kProfiles = 4;
    static constexpr uint8_t kMacroUnits = 32;  // 4096 bytes
    static constexpr int kColourPages = 16;
    static constexpr size_t kColourPageSize = 512;
    static constexpr size_t kParameterBytes = 512;
    static constexpr size_t kTransferBytes = 30;

    SimKeyboard();

    // The factory code (type, value 1, value 2) of each panel position.
    static const std::array<std::array<uint8_t, 3>, kKeyCount>& FactoryKeyCodes();
    // The factory LED index of a device key.
    static uint8_t FactoryLedOfKey(uint8_t key);

    std::vector<uint8_t> KeyTable() const;   // 3 × key count bytes
    std::vector<uint8_t> KeyLedMap() const;  // key count bytes
    // The 30 bytes a parameter transfer of profile p reads: memory from 29p.
    std::vector<uint8_t> ParameterTransfer(uint8_t profile) const;
    SimKeyboardSettings Settings(uint8_t profile = 0) const;
    // The macros of the image in macro memory, each as its 4-byte events;
    // empty while the memory holds no valid image (no magic, or blocks that
    // run past the image).
    std::vector<std::vector<std::array<uint8_t, 4>>> Macros() const;
    // Reports `keys` keys in the information block, as a smaller model does.
    void SetKeyCount(uint8_t keys);
    uint8_t CurrentProfile() const;
    std::vector<uint8_t> ColourPage(int page) const;
    std::vector<uint8_t> MacroMemory() const { return Memory(SimRegion::Macro); }

    // Notifications the keyboard sends by itself.
    bool PressKey(uint8_t key) { return Notify(static_cast<uint16_t>(0x0500 | key)); }
    bool ReleaseKey(uint8_t key) { return Notify(static_cast<uint16_t>(0x0600 | key)); }
    bool RequestReload() { return Notify(0x0402); }
    // Makes profile p current on the keyboard itself and says so (0x10 0p).
    bool SwitchProfile(uint8_t profile);
};

}  // namespace omni
