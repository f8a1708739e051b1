#pragma once

#include <array>
#include <string>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/SimProduct.h"

namespace omni {

// One DPI stage of the mouse's settings block (9 bytes).
struct SimDpiStage {
    uint8_t enabled = 0;
    uint8_t separateXY = 0;
    uint16_t x = 0;  // slider indices, not DPI
    uint16_t y = 0;
    uint8_t red = 0, green = 0, blue = 0;
};

// The mouse's 66-byte settings block, field by field.
struct SimMouseSettings {
    uint8_t first = 0;  // byte 0
    uint8_t modeCode = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;  // as stored, 4 - speed level
    uint8_t direction = 0;
    uint8_t multiColour = 0;
    uint8_t red = 0, green = 0, blue = 0;
    uint8_t pollingRate = 0;  // byte 11
    uint8_t activeStage = 0;  // byte 12
    std::array<SimDpiStage, 5> stages;
    uint8_t second = 0;  // byte 59
    uint16_t screenWidth = 0, screenHeight = 0;
    uint8_t correctionMinSq = 0, correctionPixThresh = 0;

    static SimMouseSettings FromBlock(std::span<const uint8_t> bytes);
};

// The mouse's firmware, on its cable (221C) and its receiver (221D).
//
// Memory: information block (button count, macro pages, sensor, DPI scale),
// button table in the mouse's own slot order, settings memory (byte 0 the
// active profile, the block of profile p at 128p), macro and shooting memory,
// power status. Light frames carry its 15 LEDs.
class SimMouse final : public SimProduct {
public:
    static constexpr uint8_t kButtonCount = 11;
    static constexpr uint8_t kProfiles = 4;
    static constexpr uint8_t kMacroPages = 16;  // 2048 bytes
    static constexpr size_t kShootBytes = 4096;
    static constexpr size_t kSettingsStride = 128;
    static constexpr size_t kSettingsBytes = 66;
    static constexpr size_t kParameterBytes = 2048;
    static constexpr size_t kLedCount = 15;
    static constexpr uint16_t kSensor = 0x3325;
    static constexpr uint8_t kDpiStep = 100;
    static constexpr uint16_t kHighestIndex = 108;
    static constexpr uint16_t kLowestDpi = 200;

    SimMouse();

    // Factory button codes in slot order.
    static const std::array<std::array<uint8_t, 3>, kButtonCount>& FactoryButtonCodes();

    std::vector<uint8_t> ButtonTable() const;  // 3 × button count bytes
    std::vector<uint8_t> SettingsBlock(uint8_t profile = 0) const;
    SimMouseSettings Settings(uint8_t profile = 0) const;
    uint8_t CurrentProfile() const;
    std::vector<uint8_t> MacroMemory() const { return Memory(SimRegion::Macro); }
    std::vector<uint8_t> ShootMemory() const { return Memory(SimRegion::Shoot); }

    // What the mouse plays: the macros and the gun scripts it holds, decoded
    // (empty while its memory holds no valid image).
    using Scripts = std::vector<std::vector<std::array<uint8_t, 4>>>;
    Scripts Macros() const;
    Scripts ShootScripts() const;
    // The DPI the sensor runs at: the active stage's X index of the active
    // profile on the mouse's own scale.
    int ActiveDpi() const;

    // Other models: a button table of these codes (its count follows), a
    // count alone (the table stays), another sensor and scale, other macro
    // memory.
    void SetButtonTable(const std::vector<std::array<uint8_t, 3>>& codes);
    void SetButtonCount(uint8_t count);
    void SetSensor(uint16_t sensor, uint8_t step, uint16_t lowest, uint16_t highest);
    void SetMacroPages(uint8_t pages);

    // Notifications the mouse sends by itself.
    bool SwitchProfile(uint8_t profile);  // 0x10 0p
    bool SwitchDpiStage(uint8_t stage);   // 0x11 sp for the current profile p
    bool SendReactiveTrigger() { return Notify(0x0403, SimTransport::Cable); }
};

}  // namespace omni
