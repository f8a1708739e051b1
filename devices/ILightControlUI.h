#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "devices/MusicLightingRecord.h"
#include "profiles/LightInfo.h"

namespace omni {

// A lighting page could not do what was asked because a control it needs is
// missing; the text says which operation.
class LightPageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a device tells the lighting page of its panel ("LightControlItem").
//
// Contract: the page only shows; it never calls the device. Every operation
// runs on the user-interface thread, raises no notification, and does
// nothing for a control the page lacks, except the two music-lighting
// operations, which throw LightPageError instead.
class ILightControlUI {
public:
    virtual ~ILightControlUI() = default;

    // 1 keyboard, 2 mouse, 3 mouse pad, 7 headset: decides the layout per mode.
    virtual void SetKind(int kind) = 0;
    // The mode list (names are language keys; a missing flag counts as
    // visible) and the ranges of the brightness and speed sliders.
    virtual void SetModeList(const std::vector<std::string>& names,
                             const std::vector<bool>& visible, int maxBrightness, int maxSpeed) = 0;
    // Shows a whole light parameter block and lays the page out for its mode.
    virtual void ShowLightParameters(const LightInfo& info) = 0;
    virtual void SelectMode(int mode) = 0;
    virtual void SelectCustomMode(int group) = 0;
    // Whether "deng_same_mode" may show (at least two device tabs present).
    virtual void SetSameModeAllowed(bool allowed) = 0;
    // Shows the music-lighting record.
    virtual void SetAudioLightInfo(const MusicLightingRecord& record) = 0;
    // The music-lighting record as the controls now say; with takeColour the
    // colour on show becomes the edited colour's.
    virtual MusicLightingRecord GetAudioLightInfo(bool takeColour) = 0;
};

}  // namespace omni
