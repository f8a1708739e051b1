#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "devices/DevicePage.h"

namespace omni {

class HeadsetAudio;

// The headset's voice changer page ("MagicControlItem"): the switch and the
// four voices.
//
// Contract: as CVoice6533ControlUI's. The voices are operable only while the
// switch is on; without a voice changer in the library the whole page is
// inoperable and the skin's notice says so.
class CMagicControlUI final : public DevicePage {
public:
    static constexpr int kVoiceCount = 4;
    static constexpr std::array<std::string_view, 5> kControlNames = {
        "magic_enable_option", "magic_option_layout", "magic_option_", "magic_box",
        "magic_unavailable",
    };

    explicit CMagicControlUI(HeadsetAudio& headset) : headset_(headset) {}

    void Bind(UiControl* root);
    UiControl* Root() const override { return root_; }
    bool Notify(const TNotifyUI& msg) override;
    std::span<const std::string_view> ControlNames() const override { return kControlNames; }
    void Refresh() override;

    void ShowMagicEnable(bool on);
    void SetMagicOptionsEnabled(bool on);
    bool IsMagicEnabled();
    void ShowMagicType(int voice);
    int MagicType() const { return magicType_; }

private:
    UiControl* Control(const std::string& name);

    HeadsetAudio& headset_;
    UiControl* root_ = nullptr;
    std::map<std::string, UiControl*> controls_;
    int magicType_ = 0;
};

}  // namespace omni
