#pragma once

#include <array>
#include <string_view>

#include "devices/DevicePage.h"

namespace omni {

class HeadsetAudio;

// The headset's virtual 7.1 surround page ("Virtual71ControlItem"): it has
// nothing to set; it says whether the headset's library offers surround.
class SurroundPage final : public DevicePage {
public:
    static constexpr std::array<std::string_view, 2> kControlNames = {
        "surround_available", "surround_unavailable",
    };

    explicit SurroundPage(HeadsetAudio& headset) : headset_(headset) {}

    void Bind(UiControl* root) { root_ = root; }
    UiControl* Root() const override { return root_; }
    bool Notify(const TNotifyUI&) override { return false; }
    std::span<const std::string_view> ControlNames() const override { return kControlNames; }
    void Refresh() override;

private:
    HeadsetAudio& headset_;
    UiControl* root_ = nullptr;
};

}  // namespace omni
