#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "devices/DevicePage.h"

namespace omni {

// The tabs of the mouse's panel: options "mouse_device_seting_option_" N
// switch the pages of "mouse_option_layout" (lighting, keys, DPI and
// polling, pointer).
//
// Contract: Select(n) shows page n and checks its option without a
// notification; an index past the options selects page 0. Notify() takes
// only the options' selections; every other control under the root is left
// to its own page or route.
class MouseOptionTabs final : public DevicePage {
public:
    static constexpr std::array<std::string_view, 2> kControlNames = {
        "mouse_option_layout", "mouse_device_seting_option_"};

    void Bind(UiControl* root);
    UiControl* Root() const override { return root_; }
    bool Notify(const TNotifyUI& msg) override;
    std::span<const std::string_view> ControlNames() const override { return kControlNames; }
    void Select(int tab);
    int Selected() const { return selected_; }

private:
    UiControl* root_ = nullptr;
    UiControl* pages_ = nullptr;
    std::vector<UiControl*> options_;
    int selected_ = 0;
};

}  // namespace omni
