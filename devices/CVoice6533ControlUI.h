#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "devices/DevicePage.h"
#include "devices/HeadsetEqPresets.h"

namespace omni {

class HeadsetAudio;
class MsgBoxHost;

// The headset's voice page ("Voice6533ControlItem"): microphone and
// monitoring, the equaliser presets, ten band sliders and the named custom
// equalisers.
//
// Contract:
// - The page keeps no settings: Refresh() fills it from the headset and
//   every user action goes to the headset, which refreshes it. Filling never
//   raises a notification, so it never calls back into the headset.
// - A control the skin lacks is skipped; getters then give -1 (values and the
//   selected entry), 0 (the count) or an empty text.
// - While the library offers no equaliser or no monitoring, their controls
//   are inoperable and the skin's notice says why.
class CVoice6533ControlUI final : public DevicePage {
public:
    static constexpr std::array<std::string_view, 15> kControlNames = {
        "6533_eq_option_",       "6533_eq_hz_slider_",   "custom_eq_option_layout",
        "custom_eq_name_combo",  "custom_eq_name_edit",  "6533_MicIn_option",
        "6533_MicIn_slider",     "6533_MicMoniter_option", "6533_MicMoniter_slider",
        "hs_EQ_btn_save",        "hs_EQ_btn_delete",     "6533_eq_box",
        "6533_eq_unavailable",   "6533_monitor_box",     "6533_audio_unavailable",
    };

    // `messages` shows that a custom name exists already (may be null).
    CVoice6533ControlUI(HeadsetAudio& headset, MsgBoxHost* messages)
        : headset_(headset), messages_(messages) {}

    void Bind(UiControl* root);
    UiControl* Root() const override { return root_; }
    bool Notify(const TNotifyUI& msg) override;
    std::span<const std::string_view> ControlNames() const override { return kControlNames; }
    void Refresh() override;

    // --- Fillers and getters. ---
    void ShowEqType(int type);
    int EqType() const { return eqType_; }
    void SetEqBand(int band, int value);
    int GetEqBand(int band);
    EqBands GetEqBands();
    void SetCustomMode(bool on);
    void ShowMicIn(bool on);
    void SetMicInLevel(int level);
    int GetMicInLevel();
    void ShowMonitor(bool on);
    void SetMonitorLevel(int level);
    int GetMonitorLevel();
    void AddCustomEqName(const std::string& name);
    void ClearCustomEqNames();
    void RemoveCustomEqNameAt(int position);
    int GetCustomEqCount();
    std::string GetCustomEqNameAt(int position);
    int GetSelectedCustomEq();
    void SelectCustomEq(int position);
    void SetCustomEqNameText(const std::string& text);
    std::string GetCustomEqNameText();

private:
    UiControl* Control(const std::string& name);

    HeadsetAudio& headset_;
    MsgBoxHost* messages_;
    UiControl* root_ = nullptr;
    std::map<std::string, UiControl*> controls_;
    int eqType_ = 0;
};

}  // namespace omni
