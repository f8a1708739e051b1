#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "devices/DevicePage.h"
#include "devices/DevicePages.h"
#include "devices/KeyAssignmentCode.h"
#include "profiles/ProfileRecords.h"

namespace omni {

class CQelvanorUSBDevice;
class KeyAssignments;

// The key assignment page ("KeySetControlItem"): what one key of the
// keyboard or one button of the mouse does.
//
// Contract: runs on the user-interface thread. The page turns its controls
// into an assignment code and a code back into controls (BuildKeyCode,
// ShowKeyCode); it never talks to the device. Every choice stores the code
// at once in the selected key's current half of the profile's key list and
// saves the profile; "key_butt_prosave" (the main window's) sends the whole
// list. Bind() fills the combos from the code tables, so their items are in
// table order whatever the skin holds.
class CKeySetControlUI final : public DevicePage, public IKeySetPage {
public:
    static constexpr std::array<std::string_view, 29> kControlNames = {
        "keyset_layout",
        "keyset_function_combo",
        "function_switch_tablayout",
        "keyset_mousekey_combo",
        "keyset_mouseswing_combo",
        "keyset_mouseswing_num_edit",
        "keyset_mouseswing_delay_edit",
        "keyset_mouseswing_speed_edit",
        "keyset_mousewheel_combo",
        "keyset_mousewheel_num_edit",
        "keyset_mousewheel_delay_edit",
        "keyset_mousewheel_speed_edit",
        "keyset_mousedpi_combo",
        "keyset_mousefire_interval_edit",
        "keyset_mousefire_num_edit",
        "keyset_keyboard_text_edit",
        "key_ComBox_check_",
        "keyset_media_combo",
        "keyset_system_combo",
        "keyset_macro_combo",
        "keyset_macro_over_combo",
        "keyset_macro_cycle_layout",
        "keyset_macro_cycle_edit",
        "keyset_gunkey_combo",
        "keyset_combokey_combo",
        "key_butt_keydefalut",
        "key_butt_keysave",
        "key_butt_keycancel",
        "key_butt_prosave",
    };
    static constexpr int kModifierOptions = 5;

    explicit CKeySetControlUI(CQelvanorUSBDevice& device) : device_(device) {}

    // Binds the controls under `root` and fills the combos; the page starts hidden.
    void Bind(UiControl* root);
    // Device kind 1 (keyboard) hides the DPI and gun categories.
    void SetDeviceKind(int kind);
    void SetMacroNames(const std::vector<std::string>& names);
    void ShowPage(bool visible);

    // DevicePage.
    UiControl* Root() const override { return root_; }
    bool Notify(const TNotifyUI& msg) override;
    std::span<const std::string_view> ControlNames() const override { return kControlNames; }

    // IKeySetPage.
    void ShowKeyAssignment(const KeyAssignment& assignment) override;
    void ApplyAssignment() override;
    void ShowDefaultAssignment() override;
    void CancelAssignment() override;
    void SelectModifier(int option) override;
    void FunctionChosen() override;
    void MacroModeChosen() override;
    bool TakeCapturedKey(uintptr_t wParam, intptr_t lParam) override;
    void ProfileApplied() override;

    // The code the controls stand for; it becomes the remembered current code.
    KeyCode BuildCode();
    const KeyCode& CurrentCode() const { return current_; }
    const KeyCode& DefaultCode() const { return default_; }
    // The first selected modifier option, or -1.
    int SelectedModifier() const;

private:
    UiControl* Control(std::string_view name) const;
    UiControl* Modifier(int option) const;
    void FillCombos();
    void FillCombo(std::string_view name, const std::vector<const char*>& keys);
    // Shows a code; `remember` makes it the current code.
    void ShowCode(const KeyCode& code, bool remember);
    void SelectCategory(int category);
    KeySetControls ReadControls() const;
    int EditNumber(std::string_view name) const;
    void SetEditNumber(std::string_view name, int value);
    void ShowKeyName(int keyRow);
    void SetButtonsEnabled(bool enabled);
    void Store();

    CQelvanorUSBDevice& device_;
    UiControl* root_ = nullptr;
    std::map<std::string, UiControl*, std::less<>> controls_;
    int kind_ = 1;
    KeyCode current_;
    KeyCode default_;
};

}  // namespace omni
