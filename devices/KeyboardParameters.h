#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "profiles/LightInfo.h"
#include "profiles/ProfileRecords.h"

namespace omni {

struct NameLists;

// The keyboard's 30-byte parameter transfer of one on-board profile: the
// memory from 29p, so byte 0 is the current profile number for p = 0 and the
// profile's 29-byte record follows.
//
// Contract: pure conversions between the transfer and the profile's records.
// Mode codes go through the light-mode value list; the host-rendered modes
// (codes 29 and 30) travel as kHostMode. The speed is stored inverted
// (4 - level); levels and stored speeds above 4 count as 4, so no value read
// or written leaves 0..4.
struct KeyboardParameters {
    static constexpr size_t kSize = 30;
    static constexpr size_t kRecordStride = 29;  // profile p starts at 29p
    static constexpr uint8_t kHostMode = 0xFE;

    enum Byte : size_t {
        kProfile = 0,
        kMode = 1,
        kBrightness = 2,
        kSpeed = 3,
        kDirection = 4,
        kMultiColour = 5,
        kRed = 6,
        kGreen = 7,
        kBlue = 8,
        kReadMark = 16,  // cleared after a read
        kNotified = 17,  // set in the local copy by notification 0x11xy
        kSecondaryMode = 18,
        kWFlag = 19,
        kSixKey = 20,
        kWinLock = 21,
        kPollingRate = 22,
        kCustomGroup = 26,
    };

    std::array<uint8_t, kSize> bytes{};

    // The transfer written for a profile: byte 0 is `byte0`, the custom
    // group goes as 0 (the keyboard keeps its own).
    static KeyboardParameters Build(const LightInfo& light, const KeyboardSystemStages& stages,
                                    const NameLists& names, uint8_t byte0);

    // Writes the lighting fields of a record into this copy (mode as code).
    void MirrorLighting(const LightInfo& light, const NameLists& names);

    bool HostModeReported() const { return bytes[kMode] == kHostMode; }
    // The page's mode index of the reported code (a code matching no value stays).
    uint8_t ModeIndex(const NameLists& names) const;
    // `live` with the lighting fields of this transfer; the mode stays when
    // the keyboard reports a host-rendered one.
    LightInfo LightingOver(const LightInfo& live, const NameLists& names) const;
    // `stages` with the three switches the keyboard reports.
    KeyboardSystemStages SwitchesOver(const KeyboardSystemStages& stages) const;

    uint8_t& operator[](size_t i) { return bytes[i]; }
    uint8_t operator[](size_t i) const { return bytes[i]; }
};

}  // namespace omni
