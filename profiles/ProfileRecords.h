#pragma once

#include <cstdint>
#include <string>

namespace omni {

// The typed records a profile hands out. Widths are those of the stored
// fields: a number read into a field keeps its low bits. How each record is
// stored (its JSON keys) is its field table in ProfileFields.h.

// One half of a key assignment: what key or button Key does, as the 3-byte
// code (type, value 1, value 2). Stored packed as type << 16 | value1 << 8 |
// value2.
struct KeyCode {
    uint16_t Key = 0;
    uint8_t Type = 0;
    uint8_t Value1 = 0;
    uint8_t Value2 = 0;

    uint32_t Packed() const {
        return static_cast<uint32_t>(Type) << 16 | static_cast<uint32_t>(Value1) << 8 | Value2;
    }
    static KeyCode FromPacked(uint16_t key, int64_t packed) {
        return {key, static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
                static_cast<uint8_t>(packed)};
    }
    bool operator==(const KeyCode&) const = default;
};

// A key list entry: the current assignment and the factory one.
struct KeyAssignment {
    KeyCode Current;
    KeyCode Default;

    bool operator==(const KeyAssignment&) const = default;
};

// The keyboard's system settings.
struct KeyboardSystemStages {
    uint16_t Repeat = 0;       // key repeat rate
    uint16_t RepeatDelay = 0;  // index: 250 ms + index x 250 ms
    uint16_t Key6Flag = 0;     // six-key (anti-ghosting) mode
    uint16_t PollingRate = 0;  // index 0..3
    uint16_t WFlag = 0;
    uint16_t WinFlag = 0;  // Windows-key lock
    uint16_t MacMode = 0;
    uint16_t Wheel = 0;

    bool operator==(const KeyboardSystemStages&) const = default;
};

// One per-key colour of a custom colour group.
struct CustomLightColor {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Alpha = 0;

    bool operator==(const CustomLightColor&) const = default;
};

// One mouse resolution stage. Resolutions are slider indices, not DPI.
struct DpiStage {
    uint8_t Enabled = 0;
    uint8_t SeparateXY = 0;  // separate X and Y resolutions
    uint16_t DpiX = 0;
    uint16_t DpiY = 0;
    uint8_t Red = 0;  // the stage's indicator colour
    uint8_t Green = 0;
    uint8_t Blue = 0;

    bool operator==(const DpiStage&) const = default;
};

// The mouse's pointer settings and the selected report stage.
struct MouseSystemStages {
    uint16_t DoubleClickTime = 0;
    uint16_t MouseSpeed = 0;
    uint16_t PointerPrecision = 0;
    uint16_t ScrollPage = 0;
    uint16_t WheelScrollLines = 0;
    uint16_t ReportStage = 0;  // polling-rate index, stored in another object

    bool operator==(const MouseSystemStages&) const = default;
};

// One sensor correction preset of "CorrectInfo".
struct CorrectEntry {
    uint8_t PixThresh = 0;
    uint8_t MinSq = 0;
    uint8_t Select = 0;  // non-zero on the selected entry
    std::string Name;    // UTF-8

    bool operator==(const CorrectEntry&) const = default;
};

// The headset's settings.
struct HeadsetSettings {
    int32_t MagicEnable = 0;          // voice changer on
    int32_t MagicType = 0;            // voice changer preset 1..4
    int32_t EqType = 0;               // equaliser preset 1..12, 13 = custom
    int32_t CustomEqSelectIndex = 0;  // selected custom equaliser
    int32_t MicInSelect = 0;          // 1 while the microphone is not muted
    int32_t MicInValue = 0;           // microphone level 0..100
    int32_t MicMonitorSelect = 0;     // monitoring on
    int32_t MicMonitorValue = 0;      // monitoring level

    bool operator==(const HeadsetSettings&) const = default;
};

// One step of a custom effect (a ".light" file).
struct LightEffectStep {
    uint8_t Mode = 0;
    uint8_t Brightness = 0;
    uint8_t Speed = 0;
    uint8_t Direction = 0;   // read as a number
    uint8_t MultiColor = 0;  // read as a number
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    int32_t Time = 0;  // how long the step lasts, in ms
    int32_t Cycle = 0;

    bool operator==(const LightEffectStep&) const = default;
};

}  // namespace omni
