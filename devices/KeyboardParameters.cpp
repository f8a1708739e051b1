/*
 * Converts between the keyboard's parameter transfer and the profile's lighting record and system
 * stages. Build starts from MirrorLighting and then sets the profile byte and the switches, while
 * LightingOver and SwitchesOver read a received transfer back onto existing records. Mode codes
 * pass through NameLists, and the host-rendered modes share one code.
 */
#include "devices/KeyboardParameters.h"

#include <algorithm>

#include "devices/effects/LightTables.h"
#include "devices/effects/NameLists.h"

namespace omni {
namespace {

constexpr uint8_t kTopLevel = 4;
// Codes of the modes the host renders and streams (music, host colour).
constexpr int kMusicCode = 29;
constexpr int kHostColourCode = 30;

// Both host-rendered modes become kHostMode, so a read-back transfer cannot tell which of the two
// was chosen.
uint8_t ModeCodeOf(uint8_t modeIndex, const NameLists& names) {
    const int code = names.ModeCode(modeIndex);
    if (code == kMusicCode || code == kHostColourCode) return KeyboardParameters::kHostMode;
    return static_cast<uint8_t>(code);
}

}  // namespace

KeyboardParameters KeyboardParameters::Build(const LightInfo& light,
                                             const KeyboardSystemStages& stages,
                                             const NameLists& names, uint8_t byte0) {
    KeyboardParameters p;
    p.MirrorLighting(light, names);
    p[kProfile] = byte0;
    // This must come after MirrorLighting, which has just written the record's custom group into
    // the same byte.
    p[kCustomGroup] = 0;
    p[kWFlag] = static_cast<uint8_t>(stages.WFlag);
    p[kSixKey] = static_cast<uint8_t>(stages.Key6Flag);
    p[kWinLock] = static_cast<uint8_t>(stages.WinFlag);
    p[kPollingRate] = static_cast<uint8_t>(stages.PollingRate);
    return p;
}

void KeyboardParameters::MirrorLighting(const LightInfo& light, const NameLists& names) {
    bytes[kMode] = ModeCodeOf(light.SelectItem, names);
    bytes[kBrightness] = static_cast<uint8_t>(LightTables::Level(light.Light));
    // The speed is written as 4 minus the level, and LightingOver applies the same inversion when
    // reading it back.
    bytes[kSpeed] = static_cast<uint8_t>(kTopLevel - LightTables::Level(light.Speed));
    bytes[kDirection] = light.Fx;
    bytes[kMultiColour] = light.MultiColor;
    bytes[kRed] = light.Red;
    bytes[kGreen] = light.Green;
    bytes[kBlue] = light.Blue;
    bytes[kSecondaryMode] = light.ZZCCLedMode;
    bytes[kCustomGroup] = light.CustomGroup;
}

uint8_t KeyboardParameters::ModeIndex(const NameLists& names) const {
    return static_cast<uint8_t>(names.ModeIndex(bytes[kMode]));
}

LightInfo KeyboardParameters::LightingOver(const LightInfo& live, const NameLists& names) const {
    LightInfo info = live;
    // kHostMode names neither host mode, so the live selection is kept rather than looked up.
    if (!HostModeReported()) info.SelectItem = ModeIndex(names);
    info.Light = static_cast<uint8_t>(LightTables::Level(bytes[kBrightness]));
    info.Speed = static_cast<uint8_t>(kTopLevel - LightTables::Level(bytes[kSpeed]));
    info.Fx = bytes[kDirection];
    info.MultiColor = bytes[kMultiColour];
    info.Red = bytes[kRed];
    info.Green = bytes[kGreen];
    info.Blue = bytes[kBlue];
    info.ZZCCLedMode = bytes[kSecondaryMode];
    info.CustomGroup = bytes[kCustomGroup];
    return info;
}

// Only the three switches are taken back; the polling rate byte that Build writes is not read
// here.
KeyboardSystemStages KeyboardParameters::SwitchesOver(const KeyboardSystemStages& stages) const {
    KeyboardSystemStages s = stages;
    s.Key6Flag = bytes[kSixKey];
    s.WinFlag = bytes[kWinLock];
    s.WFlag = bytes[kWFlag];
    return s;
}

}  // namespace omni
