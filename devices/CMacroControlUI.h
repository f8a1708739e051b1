#pragma once

#include <json/json.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "devices/DeviceContext.h"
#include "devices/DevicePage.h"
#include "devices/DevicePages.h"
#include "devices/MacroStore.h"

namespace omni {

class CQelvanorUSBDevice;
struct KeyHookRecord;
struct MouseHookRecord;

// The macro editor ("MacroControlItem"; keyboard and mouse): the model's
// macro list, the selected macro's event rows, recording from the input
// capture and inserting mouse buttons and movements.
//
// Contract: runs on the user-interface thread. The event rows are the working
// copy of the selected macro; every change is saved to its file at once and
// the device is told to load its macros again. Recording takes input only
// while the capture is installed; without a capture the page says recording
// is unavailable, and with a capture that reaches only this window it says
// so. The main window's routes drive the operations of IMacroPage; the page
// answers its own edits and its selection.
class CMacroControlUI final : public DevicePage, public IMacroPage {
public:
    static constexpr std::array<std::string_view, 37> kControlNames = {
        "macro_name_tab",          "macro_name_list",          "macro_edit_macroname",
        "macro_btn_name_add",      "macro_btn_name_sub",       "macro_btn_name_edit",
        "macro_btn_import",        "macro_btn_export",         "macro_action_layout",
        "macro_action_list",       "macro_tab_macroaction_edit", "macro_tab_macrodelay_edit",
        "macro_delay",             "macro_btn_starredio",      "macro_btn_stopredio",
        "macro_record_state",      "macro_capture_note",       "macro_check_time",
        "macro_fixed_time_edit",   "macro_btn_up",             "macro_btn_down",
        "macro_btn_uptop",         "macro_btn_downbottom",     "macro_btn_delete",
        "macro_btn_deleteall",     "macro_btn_save",           "macro_btn_cancel",
        "mouse_move_layout",       "mouse_x_left_edit",        "mouse_x_right_edit",
        "mouse_y_up_edit",         "mouse_y_down_edit",        "macro_inset_moveleftkey_btn",
        "macro_inset_moverightkey_btn", "macro_inset_moveupkey_btn", "macro_inset_movedownkey_btn",
        "macro_insert_button_",
    };
    // Timing modes of a recording.
    static constexpr int kMeasured = 1, kFixed = 2, kNoDelay = 3;
    static constexpr int kInsertDelay = 50;

    CMacroControlUI(CQelvanorUSBDevice& device, const DeviceContext& context);

    void Bind(UiControl* root);
    void SetMacroFolder(const std::filesystem::path& folder);
    void LoadMacroList();
    std::vector<std::string> GetMacroNames() const { return store_.Names(); }
    int GetSelectedMacro() const;
    const MacroStore& Store() const { return store_; }
    // The working copy of the selected macro.
    const std::vector<Json::Value>& Events() const { return events_; }
    int SelectedEvent() const { return selectedEvent_; }
    void SelectEvent(int index);
    void SelectMacro(int index);
    bool IsRecording() const { return recording_; }

    // DevicePage.
    UiControl* Root() const override { return root_; }
    bool Notify(const TNotifyUI& msg) override;
    std::span<const std::string_view> ControlNames() const override { return kControlNames; }
    void Refresh() override;

    // IMacroPage.
    void StartRecording() override;
    void StopRecording() override;
    void NewMacro() override;
    void DeleteMacro() override;
    void RenameMacro() override;
    void SaveMacro() override;
    void DiscardMacro() override;
    void ExportMacro(const std::string& path) override;
    void ImportMacro(const std::string& path) override;
    void MoveAction(MacroMove move) override;
    void DeleteAction() override;
    void DeleteAllActions() override;
    void InsertMouseMove(MouseMoveDirection direction) override;
    void InsertMouseButton(int button, MouseButtonAction action) override;
    void SetDelayMode(bool after, int mode) override;
    void EditSelectedAction() override;
    void CommitDelay() override;
    void MacroChosen() override;
    void TakeHookEvent(const std::string& message, uintptr_t wParam, intptr_t lParam) override;

    // Recording with a timing mode and a placement (capture mode 4, 8, 16, 32).
    void StartRecording(int timing, int placement);
    bool IsFixedDelay() const;
    void ReadFixedDelay();
    void RecordKeyEvent(int placement, uintptr_t message, const KeyHookRecord& record);
    void RecordMouseEvent(int placement, uintptr_t message, const MouseHookRecord& record);
    // Writes the selected macro's file from the rows; false when nothing was written.
    bool SaveSelectedMacro();

private:
    UiControl* Control(std::string_view name) const;
    std::string Text(const std::string& key) const;
    int Message(const std::string& key, int buttons = 0) const;
    void ShowEvents();
    std::string RowText(const Json::Value& event) const;
    void ShowSelectedDelay();
    void SetIdleLook(bool idle);
    void ShowCaptureNote();
    void EnableEditing(bool enabled);
    int DelayNow(int timing);
    // The index the row went to, or -1.
    int PlaceRecorded(int placement, Json::Value event);
    void InsertEvent(Json::Value event);
    void Changed();
    void ReloadDeviceNames();

    CQelvanorUSBDevice& device_;
    DeviceContext context_;
    MacroStore store_;
    UiControl* root_ = nullptr;
    std::map<std::string, UiControl*, std::less<>> controls_;
    std::vector<Json::Value> events_;
    int selectedEvent_ = -1;
    bool recording_ = false;
    int timing_ = kMeasured;
    int placement_ = 4;
    int fixedDelay_ = 50;
    uint64_t lastEventMs_ = 0;
    bool eventSeen_ = false;
    std::map<int, uint32_t> lastKey_;       // per placement: scan code | extended << 8
    std::map<int, uintptr_t> lastMouse_;    // per placement
    // Rows of the left click last recorded with nothing after it: the click
    // on the stop button, which is not part of the macro.
    std::vector<int> stopClickRows_;
};

}  // namespace omni
