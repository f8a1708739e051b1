#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "devices/CQelvanorUSBDevice.h"
#include "lighting/CLightControlUI.h"

namespace omni {

// A colour component typed into an edit, as decimal text: above 255 counts
// as 255, an empty, negative or non-numeric text as 0 (leading digits are read).
uint8_t ParseColourComponent(const std::string& text);

// The changes a user makes on a device's lighting page, carried to the device.
//
// Contract: each operation reads the new value from the page, takes the
// device's record (LightParameters or the music record), changes that one
// field and hands it back: SetLightParameters, SaveProfile, ApplyProfile and
// WriteDeviceParameters(0, 0, 1, screen width, screen height) for the light
// record; SetMusicLighting, SaveProfile, ApplyProfile for the music record
// (which is not sent). A change of mode, brightness, speed, seven-colour,
// direction, a colour edit or the palette takes the device out of
// synchronised lighting; a swatch and the sub-mode do not. Keyboard-only
// changes do nothing on another kind. Music operations let the page's
// LightPageError through.
class LightPageActions {
public:
    LightPageActions(CQelvanorUSBDevice& device, CLightControlUI& page, int screenWidth,
                     int screenHeight)
        : device_(device), page_(page), screenWidth_(screenWidth), screenHeight_(screenHeight) {}

    void ChooseMode();
    void ChooseCustomMode();  // keyboard
    void ChooseSubMode();     // keyboard
    void ChangeBrightness();
    void ChangeSpeed();
    // 1 for "deng_FXL_check", 0 for "deng_FXR_check".
    void ChangeDirection(int direction);
    void ChangeSevenColour();
    // component 0 red, 1 green, 2 blue.
    void CommitColourEdit(int component);
    // A colour slider let go: its value goes in as if typed into the edit.
    void CommitColourSlider(int component);
    void ChoosePaletteColour();
    void ChooseSwatch(int index);
    void FillCustomColours(bool on);  // keyboard

    // Music colours.
    // The music mode list and the music seven-colour option.
    void ChooseMusicMode();
    // "audio_BkColor_check" / "audio_FgColor_check".
    void ChooseMusicEditedColour();
    void ChooseMusicPaletteColour();
    void ChooseMusicSwatch(int index);
    void CommitMusicEdit(int component);
    // "Close_bkColor_btn": the background becomes black.
    void CloseMusicBackground();

private:
    bool IsKeyboard() const { return device_.Kind() == ProductKind::Keyboard; }
    void LeaveSynchronisedLighting() { device_.Port().SetSyncLighting(false); }
    // SetLightParameters, SaveProfile, ApplyProfile.
    void Store(const LightInfo& info);
    void Send();
    // The one change pattern: the device's record with one field changed,
    // stored, applied and sent.
    void ChangeLight(const std::function<void(LightInfo&)>& change);
    void StoreMusic(const MusicLightingRecord& record);
    static void SetEditedMusicComponent(MusicLightingRecord& record, int component, uint8_t value);
    void PutColour(Argb colour, bool palette);
    void PutMusicColour(MusicLightingRecord record, Argb colour);

    CQelvanorUSBDevice& device_;
    CLightControlUI& page_;
    int screenWidth_;
    int screenHeight_;
};

}  // namespace omni
