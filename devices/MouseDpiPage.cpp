/*
 * Drives the mouse's DPI page. Bind looks up each stage row's controls and the polling options by
 * numbered name. Refresh shows the profile's stages, active stage and polling rate. Notify turns
 * control events into profile changes. Sliders hold scale indices, not DPI values, and each edit
 * shows the DPI that mouse_.Scale() gives for its index. Stage changes go through Store, which
 * updates the profile, saves it and writes the mouse parameters.
 */
#include "devices/MouseDpiPage.h"

#include <algorithm>

#include "devices/CQelvanorMouseDevice.h"
#include "platform/ControlName.h"

namespace omni {
namespace {

std::string Numbered(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

}  // namespace

// Opaque colour with red in bits 16..23; red 255, green 128, blue 0 gives 0xFFFF8000.
uint32_t MouseDpiPage::StageArgb(const DpiStage& s) {
    return 0xFF000000u | static_cast<uint32_t>(s.Red) << 16 | static_cast<uint32_t>(s.Green) << 8 |
           s.Blue;
}

void MouseDpiPage::Bind(UiControl* root) {
    root_ = root;
    // With no root every control stays null, and each later use checks for null.
    auto find = [root](std::string_view prefix, int index) {
        return root ? root->FindSubControl(Numbered(prefix, index)) : nullptr;
    };
    for (int n = 0; n < kStages; ++n) {
        rows_[static_cast<size_t>(n)] = {
            find("DPI_layout_", n),
            AsSelectable(find("DPI_enable_check_", n)),
            AsSelectable(find("DPI_select_check_", n)),
            AsValue(find("DPI_slider_", n)),
            find("DPI_edit_", n),
            find("DPI_color_option_", n),
        };
    }
    for (int n = 0; n < kPollingChoices; ++n)
        pollingRates_[static_cast<size_t>(n)] = AsSelectable(find("polling_rate_option_", n));
}

// An index outside 0..kStages-1 gives an all-null row, so callers need no range check of their
// own.
MouseDpiPage::Row MouseDpiPage::Stage(int index) const {
    return index >= 0 && index < kStages ? rows_[static_cast<size_t>(index)] : Row{};
}

void MouseDpiPage::SetScale(const DpiScale& scale) {
    for (int n = 0; n < kStages; ++n) {
        if (UiValueControl* slider = Stage(n).slider) {
            slider->SetMinValue(0);
            // The range is in scale indices, 0 up to scale.highest.
            slider->SetMaxValue(scale.highest);
        }
    }
}

void MouseDpiPage::ShowStageIndex(int stage, int index) {
    if (UiValueControl* slider = Stage(stage).slider) slider->SetValue(index);
    if (UiControl* edit = Stage(stage).edit)
        edit->SetText(std::to_string(mouse_.Scale().DpiOf(index)));
}

void MouseDpiPage::ShowEnableRules(const std::vector<DpiStage>& stages, int active) {
    const int present = std::min(static_cast<int>(stages.size()), kStages);
    // Only stages that have a row are counted, so extra stages in the profile never affect the
    // locks.
    const int enabled = static_cast<int>(
        std::count_if(stages.begin(), stages.begin() + present,
                      [](const DpiStage& s) { return s.Enabled != 0; }));
    for (int n = 0; n < kStages; ++n) {
        const bool exists = n < present;
        const bool on = exists && stages[static_cast<size_t>(n)].Enabled != 0;
        if (UiSelectable* check = Stage(n).enable) {
            check->SetSelected(on, false);
            // The active stage, and the last enabled one, cannot be switched off.
            const bool locked = n == active || (on && enabled <= 1);
            // Rows past the profile's stages stay unchecked and disabled. Example: with stages 0
            // and 2 enabled and 0 active, check 0 is locked and check 2 is free.
            check->SetEnabled(exists && !locked);
        }
        if (UiControl* layout = Stage(n).layout) layout->SetEnabled(on);
        if (UiSelectable* select = Stage(n).select)
            select->SetSelected(exists && n == active, false);
    }
}

void MouseDpiPage::Refresh() {
    const std::vector<DpiStage> stages = mouse_.MouseData().GetDpiStages();
    const int active = mouse_.MouseData().GetActiveDpiStage();
    const int present = std::min(static_cast<int>(stages.size()), kStages);
    for (int n = 0; n < present; ++n) {
        const DpiStage& stage = stages[static_cast<size_t>(n)];
        ShowStageIndex(n, stage.DpiX);
        if (UiControl* colour = Stage(n).colour) colour->SetBkColor(StageArgb(stage));
    }
    // Rows the profile lacks keep their slider but lose their DPI text.
    for (int n = present; n < kStages; ++n) {
        if (UiControl* edit = Stage(n).edit) edit->SetText("");
    }
    ShowEnableRules(stages, active);
    const int polling = mouse_.MouseData().GetMouseSystemStages().ReportStage;
    // A stored polling stage outside the choices shows as the first.
    const int shown = polling >= 0 && polling < kPollingChoices ? polling : 0;
    for (int n = 0; n < kPollingChoices; ++n) {
        if (UiSelectable* option = pollingRates_[static_cast<size_t>(n)])
            option->SetSelected(n == shown, false);
    }
}

void MouseDpiPage::Store(const std::vector<DpiStage>& stages, int active) {
    CMouseProfiledata& data = mouse_.MouseData();
    data.SetDpiStages(stages);
    data.SetActiveDpiStage(active);
    mouse_.SaveProfile();
    mouse_.WriteDeviceParameters(0, 0);
}

void MouseDpiPage::CommitEdit(int stage) {
    std::vector<DpiStage> stages = mouse_.MouseData().GetDpiStages();
    // A row with no profile stage ignores the edit.
    if (stage >= static_cast<int>(stages.size())) return;
    DpiStage& s = stages[static_cast<size_t>(stage)];
    UiControl* edit = Stage(stage).edit;
    const std::optional<int> dpi = DpiScale::ParseTypedDpi(edit ? edit->GetText() : "");
    if (!dpi) {
        ShowStageIndex(stage, s.DpiX);  // not a DPI: the stage keeps its value
        return;
    }
    // The typed DPI is snapped to a scale index and the edit then shows that index's DPI, so text
    // between steps is replaced by the chosen step.
    const int index = mouse_.Scale().IndexOf(*dpi);
    ShowStageIndex(stage, index);
    // Unchanged index: nothing is saved or sent.
    if (s.DpiX == index) return;
    s.DpiX = static_cast<uint16_t>(index);
    Store(stages, mouse_.MouseData().GetActiveDpiStage());
}

bool MouseDpiPage::Notify(const TNotifyUI& msg) {
    if (!msg.pSender) return false;
    UiControl& sender = *msg.pSender;
    const auto split = SplitControlName(sender.GetName());
    // Names without a non-negative index suffix do not belong to this page.
    if (!split || split->index < 0) return false;
    const int n = split->index;
    auto is = [&](std::string_view prefix) { return NameEquals(split->prefix, prefix); };
    UiSelectable* option = AsSelectable(&sender);
    const bool selected = option && option->IsSelected();
    UiValueControl* slider = AsValue(&sender);
    const int value = slider ? slider->GetValue() : 0;
    // Handled before the stage range check, because polling options are numbered up to
    // kPollingChoices rather than kStages.
    if (is("polling_rate_option_")) {
        if (msg.type != NotifyType::SelectChanged) return false;
        if (!selected) return true;  // the option that lost the selection
        CMouseProfiledata& data = mouse_.MouseData();
        MouseSystemStages system = data.GetMouseSystemStages();
        // Clamped so a stray index still selects a valid choice.
        system.ReportStage = static_cast<uint16_t>(std::clamp(n, 0, kPollingChoices - 1));
        data.SetMouseSystemStages(system);
        mouse_.SetPointerSettings(system);
        mouse_.SaveProfile();
        mouse_.WriteDeviceParameters(0, 0);
        return true;
    }
    if (n >= kStages) return false;
    std::vector<DpiStage> stages = mouse_.MouseData().GetDpiStages();
    const bool exists = n < static_cast<int>(stages.size());
    const int active = mouse_.MouseData().GetActiveDpiStage();

    if (is("DPI_slider_")) {
        // While dragging, only the text follows the slider; the stage itself changes on
        // ValueChanged.
        if (msg.type == NotifyType::MoveValueChanged) {
            if (UiControl* edit = Stage(n).edit)
                edit->SetText(std::to_string(mouse_.Scale().DpiOf(value)));
            return true;
        }
        if (msg.type != NotifyType::ValueChanged) return false;
        if (!exists) return true;
        // Clamped into uint16_t range before being stored as DpiX.
        const int index = std::clamp(value, 0, 0xFFFF);
        ShowStageIndex(n, index);
        if (stages[static_cast<size_t>(n)].DpiX == index) return true;
        stages[static_cast<size_t>(n)].DpiX = static_cast<uint16_t>(index);
        Store(stages, active);
        return true;
    }
    if (is("DPI_edit_")) {
        if (msg.type != NotifyType::KillFocus && msg.type != NotifyType::Return) return false;
        CommitEdit(n);
        return true;
    }
    if (is("DPI_enable_check_")) {
        if (msg.type != NotifyType::SelectChanged) return false;
        if (!exists) return true;
        stages[static_cast<size_t>(n)].Enabled = selected ? 1 : 0;
        // Stored first; then the locks are recomputed from the new enabled count.
        Store(stages, active);
        ShowEnableRules(stages, active);
        return true;
    }
    if (is("DPI_select_check_")) {
        if (msg.type != NotifyType::SelectChanged) return false;
        if (!selected || !exists) return true;
        // The active stage takes every row's slider as it stands.
        for (int s = 0; s < std::min(static_cast<int>(stages.size()), kStages); ++s) {
            if (UiValueControl* row = Stage(s).slider)
                stages[static_cast<size_t>(s)].DpiX =
                    static_cast<uint16_t>(std::max(0, row->GetValue()));
        }
        // The selected row becomes active in the same Store call that saves the slider values.
        Store(stages, n);
        ShowEnableRules(stages, n);
        return true;
    }
    return false;  // the colour option opens the palette through its route
}

}  // namespace omni
