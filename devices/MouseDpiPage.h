#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "devices/DevicePage.h"
#include "devices/MouseDpiScale.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"
#include "profiles/ProfileRecords.h"

namespace omni {

class CQelvanorMouseDevice;

// The mouse's DPI and polling page: five stage rows (enable, select, slider,
// DPI edit, colour) and the polling-rate options.
//
// Contract: Bind() looks the controls up once. Sliders and the profile hold
// slider indices; the page shows them as DPI through the sensor's scale.
// Every change is stored in the profile, saved and sent as the settings
// block; while a slider moves only its DPI text follows. At least one stage
// stays enabled, and the active one cannot be disabled. Rows past the
// profile's stages are inoperable. A typed DPI that is not a number is
// refused (the edit shows the stage's DPI again); an empty one counts as 0.
// The colour option's click is left to the palette route.
class MouseDpiPage final : public DevicePage {
public:
    static constexpr int kStages = 5;
    static constexpr int kPollingChoices = 5;
    static constexpr std::array<std::string_view, 7> kControlNames = {
        "DPI_layout_", "DPI_enable_check_", "DPI_select_check_", "DPI_slider_",
        "DPI_edit_",   "DPI_color_option_", "polling_rate_option_",
    };

    explicit MouseDpiPage(CQelvanorMouseDevice& mouse) : mouse_(mouse) {}

    void Bind(UiControl* root);
    UiControl* Root() const override { return root_; }
    bool Notify(const TNotifyUI& msg) override;
    std::span<const std::string_view> ControlNames() const override { return kControlNames; }
    // Shows the profile's stages (at most five) and polling option.
    void Refresh() override;
    // Slider ranges from the sensor's scale (0..highest index).
    void SetScale(const DpiScale& scale);

    static uint32_t StageArgb(const DpiStage& stage);

private:
    // The controls of one stage row.
    struct Row {
        UiControl* layout = nullptr;
        UiSelectable* enable = nullptr;
        UiSelectable* select = nullptr;
        UiValueControl* slider = nullptr;
        UiControl* edit = nullptr;
        UiControl* colour = nullptr;
    };

    // The row of a stage; an empty one past the rows.
    Row Stage(int index) const;
    void ShowStageIndex(int stage, int index);
    void ShowEnableRules(const std::vector<DpiStage>& stages, int active);
    void Store(const std::vector<DpiStage>& stages, int active);
    void CommitEdit(int stage);

    CQelvanorMouseDevice& mouse_;
    UiControl* root_ = nullptr;
    std::array<Row, kStages> rows_{};
    std::array<UiSelectable*, kPollingChoices> pollingRates_{};
};

}  // namespace omni
