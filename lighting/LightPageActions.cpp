/*
 * Carries each lighting-page event from CLightControlUI to the device. A route reads the page's
 * value and changes a copy of the device's LightInfo or MusicLightingRecord. It stores that copy
 * with SetLightParameters or SetMusicLighting, followed by SaveProfile and ApplyProfile, and for
 * LightInfo also sends the device parameters. Where a route shows the value again, the page is set
 * to what was stored. Text from the colour edits becomes bytes through ParseColourComponent, which
 * clamps bad input instead of rejecting it.
 */
#include "lighting/LightPageActions.h"

#include <charconv>

#include "devices/capabilities/CustomColourPages.h"
#include "devices/capabilities/DeviceParameters.h"

namespace omni {
namespace {

// Components 0, 1 and 2 are red, green and blue; the uint8_t cast keeps the low byte left after
// the shift.
uint8_t Component(Argb colour, int component) {
    return static_cast<uint8_t>(colour >> (16 - 8 * component));
}

}  // namespace

uint8_t ParseColourComponent(const std::string& text) {
    long value = 0;
    // from_chars reads the leading digits and ignores what follows, so "12abc" gives 12. It skips
    // no leading spaces, so " 12" gives 0.
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)rest;
    if (error == std::errc::result_out_of_range) {
        // When the number is too large for long, a leading minus clamps it to 0 and anything else
        // to 255.
        value = (!text.empty() && text[0] == '-') ? 0 : 255;
    } else if (error != std::errc()) {
        value = 0;
    }
    // Values within long's range are clamped as well: 300 gives 255 and -5 gives 0.
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

void LightPageActions::Store(const LightInfo& info) {
    device_.SetLightParameters(info);
    device_.SaveProfile();
    device_.ApplyProfile();
}

void LightPageActions::Send() {
    // Without a DeviceParameters capability nothing is sent, but the profile has still been
    // stored.
    if (auto* parameters = device_.Capability<DeviceParameters>())
        parameters->WriteDeviceParameters(0, 0, 1, screenWidth_, screenHeight_);
}

// Each call starts from the device's current LightInfo, so a route changes one field and keeps the
// others.
void LightPageActions::ChangeLight(const std::function<void(LightInfo&)>& change) {
    LightInfo info = device_.LightParameters();
    change(info);
    Store(info);
    Send();
}

void LightPageActions::ChooseMode() {
    const int mode = page_.Mode();
    // With no selection (-1) nothing changes, and LeaveSynchronisedLighting is not called.
    if (mode < 0) return;
    LeaveSynchronisedLighting();
    page_.SelectMode(mode);
    ChangeLight([&](LightInfo& info) { info.SelectItem = static_cast<uint8_t>(mode); });
}

void LightPageActions::ChooseCustomMode() {
    const int group = page_.CustomMode();
    auto* pages = device_.Capability<CustomColourPages>();
    if (!pages || group < 0) return;
    pages->SelectCustomGroup(group);
    LightInfo info = device_.LightParameters();
    info.CustomGroup = static_cast<uint8_t>(group);
    // The group is not applied: LoadCustomGroup shows and sends it.
    device_.SetLightParameters(info);
    device_.SaveProfile();
    Send();
    // LoadCustomGroup runs last, after the group has been saved and the parameters sent.
    pages->LoadCustomGroup(group);
}

void LightPageActions::ChooseSubMode() {
    const int subMode = page_.SubMode();
    // The sub-mode is stored only for a keyboard.
    if (!IsKeyboard() || subMode < 0) return;
    ChangeLight([&](LightInfo& info) { info.ZZCCLedMode = static_cast<uint8_t>(subMode); });
}

void LightPageActions::ChangeBrightness() {
    const int level = page_.Brightness();
    LeaveSynchronisedLighting();
    page_.SetBrightness(level);
    ChangeLight([&](LightInfo& info) { info.Light = static_cast<uint8_t>(level); });
}

void LightPageActions::ChangeSpeed() {
    const int level = page_.Speed();
    LeaveSynchronisedLighting();
    page_.SetSpeed(level);
    ChangeLight([&](LightInfo& info) { info.Speed = static_cast<uint8_t>(level); });
}

void LightPageActions::ChangeDirection(int direction) {
    LeaveSynchronisedLighting();
    page_.SetDirection(direction);
    ChangeLight([&](LightInfo& info) { info.Fx = static_cast<uint8_t>(direction != 0 ? 1 : 0); });
}

void LightPageActions::ChangeSevenColour() {
    const bool on = page_.SevenColour();
    LeaveSynchronisedLighting();
    page_.SetSevenColour(on);
    ChangeLight([&](LightInfo& info) { info.MultiColor = on ? 1 : 0; });
}

void LightPageActions::CommitColourEdit(int component) {
    if (component < 0 || component > 2) return;
    LightInfo info = device_.LightParameters();
    uint8_t* fields[] = {&info.Red, &info.Green, &info.Blue};
    *fields[component] = ParseColourComponent(page_.ColourText(component));
    // Typing a colour ends seven-colour mode, and the check is cleared below to match.
    info.MultiColor = 0;
    LeaveSynchronisedLighting();
    Store(info);
    const Argb colour = CLightControlUI::MakeColour(info.Red, info.Green, info.Blue);
    // The edits show what is stored, never a value the device did not get.
    page_.ShowColourTexts(colour);
    page_.SetSevenColour(false);
    page_.SetPaletteColour(colour);
    Send();
}

void LightPageActions::CommitColourSlider(int component) {
    if (component < 0 || component > 2) return;
    // The slider's value goes through the edit, so both paths share the same parsing and clamping.
    page_.SetColourText(component, std::to_string(page_.ColourSliderValue(component)));
    CommitColourEdit(component);
}

void LightPageActions::PutColour(Argb colour, bool palette) {
    LightInfo info = device_.LightParameters();
    info.Red = Component(colour, 0);
    info.Green = Component(colour, 1);
    info.Blue = Component(colour, 2);
    info.MultiColor = 0;
    Store(info);
    page_.ShowColourTexts(colour);
    page_.SetSevenColour(false);
    // The shown colour is rebuilt from the stored bytes and is therefore always opaque. A missing
    // swatch, read as 0, is stored and shown as black, 0xFF000000.
    const Argb shown = CLightControlUI::MakeColour(info.Red, info.Green, info.Blue);
    // From the palette only the button follows, since the palette already shows the colour; from a
    // swatch the palette moves too.
    if (palette) {
        page_.SetColourButton(shown);
    } else {
        page_.SetPaletteColour(shown);
    }
    Send();
}

void LightPageActions::ChoosePaletteColour() {
    LeaveSynchronisedLighting();
    PutColour(page_.PaletteColour(), true);
}

void LightPageActions::ChooseSwatch(int index) {
    // A swatch keeps the device in synchronised lighting.
    PutColour(page_.SwatchColour(index), false);
}

void LightPageActions::FillCustomColours(bool on) {
    if (auto* pages = device_.Capability<CustomColourPages>()) pages->FillCustomColours(on);
}

// ---------------------------------------------------------------------------
// Music colours

void LightPageActions::StoreMusic(const MusicLightingRecord& record) {
    device_.SetMusicLighting(record);
    device_.SaveProfile();
    device_.ApplyProfile();
}

void LightPageActions::SetEditedMusicComponent(MusicLightingRecord& record, int component,
                                               uint8_t value) {
    if (record.EditsForeground()) {
        record.SetForeground(component, value);
        record.SetSevenColourFlag(0);  // a chosen foreground colour ends the seven colours
    } else {
        record.SetBackground(component, value);
    }
}

void LightPageActions::ChooseMusicMode() {
    // With takeColour true, the display's colour is written into the edited side before the record
    // is stored.
    StoreMusic(page_.GetAudioLightInfo(true));
}

void LightPageActions::ChooseMusicEditedColour() {
    // Only the mode, the seven-colour flag and the edited side are taken from the page; the
    // colours come from the kept record.
    StoreMusic(page_.GetAudioLightInfo(false));
}

void LightPageActions::PutMusicColour(MusicLightingRecord record, Argb colour) {
    for (int c = 0; c < 3; ++c)
        SetEditedMusicComponent(record, c, Component(colour, c));
    StoreMusic(record);
}

void LightPageActions::ChooseMusicPaletteColour() {
    const MusicLightingRecord record = page_.GetAudioLightInfo(true);
    PutMusicColour(record, page_.AudioPaletteColour());
}

void LightPageActions::ChooseMusicSwatch(int index) {
    const MusicLightingRecord record = page_.GetAudioLightInfo(true);
    PutMusicColour(record, page_.AudioSwatchColour(index));
}

void LightPageActions::CommitMusicEdit(int component) {
    if (component < 0 || component > 2) return;
    // The text is read first. GetLightAudioColor throws when the edit is missing, before the kept
    // record is touched.
    const uint8_t value = ParseColourComponent(page_.GetLightAudioColor(component));
    MusicLightingRecord record = page_.GetAudioLightInfo(false);
    SetEditedMusicComponent(record, component, value);
    StoreMusic(record);
}

void LightPageActions::CloseMusicBackground() {
    MusicLightingRecord record = page_.GetAudioLightInfo(true);
    for (int c = 0; c < 3; ++c)
        record.SetBackground(c, 0);
    StoreMusic(record);
}

}  // namespace omni
