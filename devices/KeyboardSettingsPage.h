#pragma once

#include <array>
#include <string_view>

#include "devices/DevicePage.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"
#include "profiles/ProfileRecords.h"

namespace omni {

class CQelvanorKeyboardDevice;

// The keyboard's settings page ("keyboard_setting_page"): polling rate, the
// Windows-key, W and 6-key locks, key repeat rate and delay.
//
// Contract: Bind() looks the controls up once; a change is stored in the
// profile at once, and the locks and the polling rate are sent to the
// keyboard too. Refresh() shows the profile's settings; a stored index past
// the four choices shows as the first.
class KeyboardSettingsPage final : public DevicePage {
public:
    static constexpr std::array<std::string_view, 9> kControlNames = {
        "winlockflag_option",  "wflag_option",         "6flag_option",
        "polling_rate_option_", "repeat_delay_check_", "repeat_rate_slider",
        "repeat_delay_time_label1", "repeat_input_richedit", "reset_repeat_btn",
    };

    static constexpr int kChoices = 4;  // polling rates and repeat delays 0..3

    explicit KeyboardSettingsPage(CQelvanorKeyboardDevice& keyboard) : keyboard_(keyboard) {}

    void Bind(UiControl* root);
    UiControl* Root() const override { return root_; }
    bool Notify(const TNotifyUI& msg) override;
    std::span<const std::string_view> ControlNames() const override { return kControlNames; }
    void Refresh() override;

private:
    void Store(const KeyboardSystemStages& stages, bool send);

    CQelvanorKeyboardDevice& keyboard_;
    UiControl* root_ = nullptr;
    UiSelectable* winLock_ = nullptr;
    UiSelectable* wLock_ = nullptr;
    UiSelectable* key6Lock_ = nullptr;
    std::array<UiSelectable*, kChoices> pollingRates_{};
    std::array<UiSelectable*, kChoices> repeatDelays_{};
    UiValueControl* repeatRate_ = nullptr;
    UiControl* delayText_ = nullptr;
    UiControl* repeatInput_ = nullptr;
};

}  // namespace omni
