#pragma once

#include <array>
#include <string_view>

#include "devices/DevicePage.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"

namespace omni {

class CQelvanorMouseDevice;

// The mouse's pointer page: pointer speed, precision, page or line
// scrolling, wheel lines and double-click speed.
//
// Contract: each change is stored at once in the profile's "SystemStages"
// (and the mouse object's pointer words) and saved. Nothing is sent to the
// mouse and nothing changes the system's pointer settings: the values are
// the user's, kept with the profile. Refresh() shows the stored values.
// Moving the wheel-lines slider switches page scrolling off.
class MousePointerPage final : public DevicePage {
public:
    static constexpr std::array<std::string_view, 5> kControlNames = {
        "pointer_speed_slider", "pointer_precision_check", "scrolls_page_check",
        "scroll_speed_slider",  "double_click_slider",
    };

    explicit MousePointerPage(CQelvanorMouseDevice& mouse) : mouse_(mouse) {}

    void Bind(UiControl* root);
    UiControl* Root() const override { return root_; }
    bool Notify(const TNotifyUI& msg) override;
    std::span<const std::string_view> ControlNames() const override { return kControlNames; }
    void Refresh() override;

private:
    CQelvanorMouseDevice& mouse_;
    UiControl* root_ = nullptr;
    UiValueControl* pointerSpeed_ = nullptr;
    UiValueControl* doubleClick_ = nullptr;
    UiValueControl* wheelLines_ = nullptr;
    UiSelectable* precision_ = nullptr;
    UiSelectable* pageScrolling_ = nullptr;
};

}  // namespace omni
