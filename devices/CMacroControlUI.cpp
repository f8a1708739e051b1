/*
 * Runs the macro page. It keeps the macros of a MacroStore folder in "macro_name_list", and the
 * selected macro's events in events_ as JSON objects with Action, Type, Button and a string Delay.
 * Each edit changes events_, redraws the rows and calls Changed(), which saves the selected macro
 * and has the device write the macros its keys use. Recording installs the input capture; hook
 * messages come in through TakeHookEvent, become events, and PlaceRecorded puts them relative to
 * selectedEvent_. Bind must run first, because every other method finds its controls by name in
 * controls_.
 */
#include "devices/CMacroControlUI.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "devices/CQelvanorUSBDevice.h"
#include "devices/KeyCodeTables.h"
#include "devices/KeyTableImage.h"
#include "devices/capabilities/KeyAssignments.h"
#include "devices/capabilities/MacroDownload.h"
#include "platform/Clock.h"
#include "platform/ControlName.h"
#include "platform/DebugOutput.h"
#include "platform/InputCapture.h"
#include "platform/MsgBox.h"
#include "platform/Translator.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"

namespace omni {
namespace {

// Passed as the DPI argument of every MsgBox call that Message makes.
constexpr int kMessageDpi = 96;
// Event Type values: a key event stores a key row's value2 in Button, and a modifier event stores
// value1. RowText reads both back the same way.
constexpr int kTypeMouseButton = 1, kTypeMoveX = 4, kTypeMoveY = 5, kTypeModifier = 9,
              kTypeKey = 10;

// The mouse event table: message, Button, Type byte (0x80 = "down").
struct MouseRow {
    // Matched against the wParam of a mouse hook message.
    uintptr_t message;
    int button;
    // RecordMouseEvent splits this: bit 0x80 becomes Action "down", and the low seven bits become
    // Type, so every row gives Type 1.
    int type;
};
// Rows come in down/up pairs. The last four share two messages and are told apart only by the side
// button number, so MouseRowOf never finds them by message alone.
constexpr MouseRow kMouseRows[] = {
    {513, 1, 0x81},  {514, 1, 0x01},  {516, 2, 0x81},  {517, 2, 0x01},  {519, 4, 0x81},
    {520, 4, 0x01},  {523, 16, 0x81}, {524, 16, 0x01}, {523, 8, 0x81},  {524, 8, 0x01},
};

// Delay is stored as a string in the event, as in saved macros.
Json::Value MakeEvent(bool down, int type, int button, const std::string& delay) {
    Json::Value e(Json::objectValue);
    e["Action"] = down ? "down" : "up";
    e["Type"] = type;
    e["Button"] = button;
    e["Delay"] = delay;
    return e;
}

// The table row of a mouse message; side buttons by their number (2 forward, 1 back).
const MouseRow* MouseRowOf(uintptr_t message, int sideButton) {
    // Side buttons pick their pair directly. Button 2 with the up message gives row 6+1 = 7
    // (button 16, up); button 1 with the down message gives row 8 (button 8, down). Any other
    // number drops the event.
    if (message == kMouseSideDown || message == kMouseSideUp) {
        if (sideButton != 1 && sideButton != 2) return nullptr;
        const int base = sideButton == 2 ? 6 : 8;
        return &kMouseRows[base + (message == kMouseSideUp ? 1 : 0)];
    }
    // Only the first six rows are searched, so the shared side messages never match without a
    // button number.
    for (int i = 0; i < 6; ++i)
        if (kMouseRows[i].message == message) return &kMouseRows[i];
    return nullptr;
}

// An unknown button gives an empty name, and RowText then shows "#<button>".
const char* MouseButtonName(int button) {
    switch (button) {
        case 1: return "mouse_key_left";
        case 2: return "mouse_key_right";
        case 4: return "mouse_key_middle";
        case 8: return "mouse_key_back";
        case 16: return "mouse_key_forward";
        default: return "";
    }
}

// Gives 0 for a non-object event, a missing key or a non-integral value, so a Type stored as a
// string reads as 0.
int Number(const Json::Value& event, const char* key) {
    const Json::Value& v = event.isObject() ? event[key] : Json::Value::nullSingleton();
    return v.isIntegral() ? static_cast<int>(v.asInt64()) : 0;
}

}  // namespace

// The store starts with no folder, so LoadMacroList does nothing until SetMacroFolder gives it
// one.
CMacroControlUI::CMacroControlUI(CQelvanorUSBDevice& device, const DeviceContext& context)
    : device_(device), context_(context), store_({}) {}

void CMacroControlUI::Bind(UiControl* root) {
    root_ = root;
    controls_.clear();
    if (!root_) return;
    for (std::string_view name : kControlNames) {
        // A name ending in an underscore is a prefix: the suffixes 0 to 4 are tried, and only the
        // controls that are found are stored.
        if (name.back() == '_') {
            for (int i = 0; i < 5; ++i) {
                const std::string numbered = std::string(name) + std::to_string(i);
                if (UiControl* c = root_->FindSubControl(numbered)) controls_[numbered] = c;
            }
        } else if (UiControl* c = root_->FindSubControl(name)) {
            controls_[std::string(name)] = c;
        }
    }
    // The fixed-delay edit shows the current fixedDelay_. The four move-distance edits get "10"
    // only when they are empty.
    if (UiControl* fixed = Control("macro_fixed_time_edit")) fixed->SetText(std::to_string(fixedDelay_));
    for (const char* edit : {"mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit",
                             "mouse_y_down_edit"}) {
        if (UiControl* c = Control(edit); c && c->GetText().empty()) c->SetText("10");
    }
    // Starts idle (recording_ false, start button shown), with editing disabled until a macro is
    // selected.
    SetIdleLook(true);
    ShowCaptureNote();
    EnableEditing(false);
}

UiControl* CMacroControlUI::Control(std::string_view name) const {
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

std::string CMacroControlUI::Text(const std::string& key) const {
    return TextOf(context_.translator, key);
}

int CMacroControlUI::Message(const std::string& key, int buttons) const {
    // With no message box, 1 is returned, which NewMacro and DeleteMacro take as confirmation.
    return context_.msgBox ? context_.msgBox->MsgBox("", key, kMessageDpi, true, buttons) : 1;
}

// ---------------------------------------------------------------------------
// The macro list

void CMacroControlUI::SetMacroFolder(const std::filesystem::path& folder) {
    // Only replaces the store; the list shows the new folder after LoadMacroList.
    store_ = MacroStore(folder);
}

void CMacroControlUI::LoadMacroList() {
    // With no folder, the list and the selection are left as they are.
    if (store_.Folder().empty()) return;
    store_.Load();
    auto* list = AsList(Control("macro_name_list"));
    if (list) {
        list->RemoveAll();
        for (const MacroStore::Entry& e : store_.Entries())
            list->AddListItem({e.name, e.guid, false, true, 30});
    }
    // Selects the first macro, or -1 on an empty store, which MacroChosen turns into clearing the
    // event rows.
    SelectMacro(store_.Entries().empty() ? -1 : 0);
}

void CMacroControlUI::Refresh() {
    // Skipped while recording, because reloading would replace events_ during the capture.
    if (recording_) return;
    const int selected = GetSelectedMacro();
    LoadMacroList();
    // Index 0 needs no restore, since LoadMacroList already selected the first entry.
    if (selected > 0 && static_cast<size_t>(selected) < store_.Entries().size()) SelectMacro(selected);
}

int CMacroControlUI::GetSelectedMacro() const {
    auto* list = AsList(Control("macro_name_list"));
    const int sel = list ? list->GetCurSel() : -1;
    // The range check against the store makes a list row with no store entry read as -1.
    return sel >= 0 && static_cast<size_t>(sel) < store_.Entries().size() ? sel : -1;
}

void CMacroControlUI::SelectMacro(int index) {
    // MacroChosen is called here directly, so events load whatever notification SelectItem sends.
    if (auto* list = AsList(Control("macro_name_list"))) list->SelectItem(index, false);
    MacroChosen();
}

void CMacroControlUI::MacroChosen() {
    const int m = GetSelectedMacro();
    // Replaces events_ from the store, dropping any edits not yet saved; DiscardMacro relies on
    // this. Entries that are not objects are skipped.
    events_.clear();
    selectedEvent_ = -1;
    if (m >= 0) {
        for (const Json::Value& e : store_.ReadEvents(static_cast<size_t>(m)))
            if (e.isObject()) events_.push_back(e);
        if (UiControl* edit = Control("macro_edit_macroname"))
            edit->SetText(store_.Entries()[static_cast<size_t>(m)].name);
    } else if (UiControl* edit = Control("macro_edit_macroname")) {
        edit->SetText("");
    }
    // The action and move controls, export and name buttons work only with a macro selected.
    EnableEditing(m >= 0);
    ShowEvents();
}

void CMacroControlUI::EnableEditing(bool enabled) {
    for (const char* name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export",
                             "macro_btn_name_sub", "macro_btn_name_edit"}) {
        if (UiControl* c = Control(name)) c->SetEnabled(enabled);
    }
}

void CMacroControlUI::ReloadDeviceNames() {
    // After any name change, the device's name lists and the key page's macro combo are refreshed
    // from the store.
    device_.LoadNameLists();
    if (auto* keys = device_.Capability<KeyAssignments>()) {
        if (IKeySetPage* page = keys->KeySetPage()) page->SetMacroNames(store_.Names());
    }
}

void CMacroControlUI::NewMacro() {
    // Asks for confirmation first. store_.Add fills `name` with the new macro's name.
    if (Message("message_text_28", 1) != 1) return;
    std::string name;
    if (store_.Add(name) == MacroStore::Result::TooManyMacros) {
        Message("message_text_30");
        return;
    }
    // An empty name after Add means nothing was added, so the list stays unchanged.
    if (name.empty()) return;
    if (auto* list = AsList(Control("macro_name_list")))
        list->AddListItem({name, store_.Entries().back().guid, false, true, 30});
    // A new macro is always the store's last entry.
    SelectMacro(static_cast<int>(store_.Entries().size()) - 1);
    ReloadDeviceNames();
}

void CMacroControlUI::RenameMacro() {
    const int m = GetSelectedMacro();
    UiControl* edit = Control("macro_edit_macroname");
    if (m < 0 || !edit) return;
    const std::string current = store_.Entries()[static_cast<size_t>(m)].name;
    const std::string name = edit->GetText();
    // True for an empty name or one made only of spaces, tabs and line breaks.
    const bool blank = name.find_first_not_of(" \t\r\n") == std::string::npos;
    std::string refusal;
    // The checks run in order, and only the first failing one is reported: " a" gives
    // message_text_25 even if it is also a duplicate, and "" passes the first test and gives
    // message_text_5_1.
    if (!name.empty() && name[0] == ' ') refusal = "message_text_25";
    else if (blank) refusal = "message_text_5_1";
    else if (name.find('&') != std::string::npos) refusal = "message_text_5_3";
    else if (store_.HasName(name)) refusal = "message_text_5";
    if (refusal.empty() && store_.Rename(static_cast<size_t>(m), name) != MacroStore::Result::Ok)
        refusal = "message_text_7";
    if (!refusal.empty()) {
        Message(refusal);
        // On any refusal, the edit goes back to the stored name.
        edit->SetText(current);
        return;
    }
    if (UiControl* list = Control("macro_name_list")) {
        // The row shows the name as the store now holds it.
        if (UiControl* row = list->GetItemAt(m)) row->SetText(store_.Entries()[static_cast<size_t>(m)].name);
    }
    ReloadDeviceNames();
}

void CMacroControlUI::DeleteMacro() {
    // Confirmation comes before the selection check, so the question is asked even with no macro
    // selected.
    if (Message("message_text_4", 1) != 1) return;
    const int m = GetSelectedMacro();
    if (m < 0) return;
    CBasicProfiledata& data = device_.ProfileData();
    std::vector<KeyAssignment> current = data.GetKeyList();
    // Only the current half of the loaded profile's key list is checked; a second warning is shown
    // if a key there uses this macro.
    const bool bound = std::any_of(current.begin(), current.end(), [m](const KeyAssignment& k) {
        return IsMacroCode(k.Current) && k.Current.Value1 == m;
    });
    if (bound && Message("message_text_2", 1) != 1) return;

    // Macro numbers are list positions: every profile of the model follows.
    bool anyChanged = false;
    // Every other profile path the profile page lists, except the loaded one, is renumbered
    // together with the loaded data.
    if (CDeviceProfileUI* profiles = device_.ProfilePage()) {
        std::vector<std::filesystem::path> others;
        const int count = profiles->GetProfileCount();
        for (int i = 0; i < count; ++i) {
            const std::filesystem::path path = profiles->GetProfilePathAt(i);
            if (!path.empty() && path != data.GetProfilePath()) others.push_back(path);
        }
        MacroStore::RenumberProfiles(data, others, m);
    }
    // RenumberBindings edits `current` in place and reports whether anything changed; only then is
    // the profile saved and the keys resent.
    if (MacroStore::RenumberBindings(current, m)) {
        data.SetKeyAssignments(current);
        device_.SaveProfile();
        anyChanged = true;
    }

    // The store entry and list row are removed at the same index, after renumbering, so list
    // positions and macro numbers stay aligned.
    store_.Remove(static_cast<size_t>(m));
    if (UiControl* list = Control("macro_name_list")) list->RemoveAt(m);
    events_.clear();
    selectedEvent_ = -1;
    SelectMacro(store_.Entries().empty() ? -1 : 0);
    ReloadDeviceNames();
    if (anyChanged) {
        if (auto* keys = device_.Capability<KeyAssignments>()) keys->WriteKeyAssignments(0);
    }
    // Saves the newly selected macro and has the device load the macros its keys now use.
    Changed();
}

void CMacroControlUI::ImportMacro(const std::string& path) {
    if (path.empty()) return;
    std::string name;
    // TooManyMacros and WriteFailed get their own messages; every other result is reported as a
    // refused file.
    switch (store_.Import(path, name)) {
        case MacroStore::Result::Ok: break;
        case MacroStore::Result::TooManyMacros: Message("message_text_30"); return;
        case MacroStore::Result::WriteFailed: Message("message_text_7"); return;
        default: Message("macro_file_refused"); return;
    }
    if (auto* list = AsList(Control("macro_name_list")))
        list->AddListItem({name, store_.Entries().back().guid, false, true, 30});
    SelectMacro(static_cast<int>(store_.Entries().size()) - 1);
    ReloadDeviceNames();
}

void CMacroControlUI::ExportMacro(const std::string& path) {
    const int m = GetSelectedMacro();
    if (path.empty() || m < 0) return;
    // An export failure uses the same message as a failed write.
    if (store_.Export(static_cast<size_t>(m), path) != MacroStore::Result::Ok)
        Message("message_text_7");
}

// ---------------------------------------------------------------------------
// Event rows

std::string CMacroControlUI::RowText(const Json::Value& event) const {
    // A row reads "<glyph>  <name>    <action>    <delay> ms".
    const int type = Number(event, "Type");
    const int button = Number(event, "Button");
    const bool down = event.isObject() && event["Action"].isString() &&
                      event["Action"].asString() == "down";
    std::string name, action;
    if (type == kTypeKey || type == kTypeModifier) {
        for (const KeyRow& row : KeyRows()) {
            // A key event matches a keyboard row whose value2 is the button and whose value1 is 0;
            // a modifier matches the other way round, mirroring RecordKeyEvent.
            const bool match = type == kTypeKey ? row.value2 == button && row.value1 == 0
                                                : row.value1 == button && row.value2 == 0;
            if (row.type == KeyType::kKeyboard && match) {
                name = Text(row.name);
                break;
            }
        }
        // A code with no keyboard row is shown as "#<button>".
        if (name.empty()) name = "#" + std::to_string(button);
        action = Text(down ? "macro_action_down" : "macro_action_up");
    } else if (type == kTypeMoveX || type == kTypeMoveY) {
        // For moves, "down" means left or up and "up" means right or down. Button holds the
        // distance, which fills the action column.
        name = Text(type == kTypeMoveX ? (down ? "mouse_move_to_left_text" : "mouse_move_to_right_text")
                                       : (down ? "mouse_move_to_up_text" : "mouse_move_to_down_text"));
        action = std::to_string(button);
    } else if (type == kTypeMouseButton) {
        const char* key = MouseButtonName(button);
        name = *key ? Text(key) : "#" + std::to_string(button);
        action = Text(down ? "macro_action_down" : "macro_action_up");
    } else {
        // Any other type, such as the Type-0 placeholder PlaceRecorded adds, shows only
        // "#<button>" with no action.
        name = "#" + std::to_string(button);
    }
    const bool keyboard = type == kTypeKey || type == kTypeModifier;
    // A keyboard glyph marks key and modifier events; every other event gets the circle glyph.
    return std::string(keyboard ? "\u2328  " : "\u25C9  ") + name + "    " + action + "    " +
           std::to_string(MacroStore::DelayOf(event)) + " ms";
}

void CMacroControlUI::ShowEvents() {
    auto* list = AsList(Control("macro_action_list"));
    if (list) {
        list->RemoveAll();
        for (size_t i = 0; i < events_.size(); ++i)
            list->AddListItem({RowText(events_[i]), "", false, true, 30});
        // A selection past the end becomes -1, which clears the list's selection.
        if (selectedEvent_ >= static_cast<int>(events_.size())) selectedEvent_ = -1;
        list->SelectItem(selectedEvent_, false);
    }
    ShowSelectedDelay();
}

void CMacroControlUI::SelectEvent(int index) {
    // Any index out of range selects nothing.
    selectedEvent_ = index >= 0 && static_cast<size_t>(index) < events_.size() ? index : -1;
    if (auto* list = AsList(Control("macro_action_list"))) list->SelectItem(selectedEvent_, false);
    ShowSelectedDelay();
}

void CMacroControlUI::ShowSelectedDelay() {
    UiControl* edit = Control("macro_delay");
    if (!edit) return;
    const bool any = selectedEvent_ >= 0;
    // The delay can be edited only with a row selected and while not recording.
    edit->SetEnabled(any && !recording_);
    edit->SetText(any ? std::to_string(MacroStore::DelayOf(events_[static_cast<size_t>(selectedEvent_)]))
                      : std::string());
}

void CMacroControlUI::CommitDelay() {
    UiControl* edit = Control("macro_delay");
    if (!edit || selectedEvent_ < 0) return;
    // A throwaway event lets DelayOf parse and limit typed text the same way as stored events;
    // empty text counts as "0".
    Json::Value probe(Json::objectValue);
    probe["Delay"] = edit->GetText().empty() ? std::string("0") : edit->GetText();
    const int delay = MacroStore::DelayOf(probe);
    events_[static_cast<size_t>(selectedEvent_)]["Delay"] = std::to_string(delay);
    ShowEvents();
    Changed();
}

bool CMacroControlUI::SaveSelectedMacro() {
    const int m = GetSelectedMacro();
    if (m < 0 || store_.Entries()[static_cast<size_t>(m)].guid.empty()) return false;
    // An overlong list is cut to the limit and shown, a warning is given, and nothing is saved;
    // the next save writes the cut list.
    if (events_.size() > MacroStore::kMaxEvents) {
        events_.resize(MacroStore::kMaxEvents);
        ShowEvents();
        Message("message_text_17");
        return false;
    }
    Json::Value events(Json::arrayValue);
    for (Json::Value& e : events_) {
        // Each Delay in events_ itself is rewritten to its normalized value before being added.
        e["Delay"] = std::to_string(MacroStore::DelayOf(e));
        events.append(e);
    }
    return store_.SaveEvents(static_cast<size_t>(m), events) == MacroStore::Result::Ok;
}

// Saved, and the device loads the macros its keys use again.
void CMacroControlUI::Changed() {
    // The save result is ignored; the macros are written to the device either way.
    SaveSelectedMacro();
    auto* keys = device_.Capability<KeyAssignments>();
    auto* macros = device_.Capability<MacroDownload>();
    if (keys && macros) macros->WriteMacros(keys->UsedMacros());
}

void CMacroControlUI::SaveMacro() { Changed(); }

void CMacroControlUI::DiscardMacro() { MacroChosen(); }

void CMacroControlUI::MoveAction(MacroMove move) {
    const int s = selectedEvent_;
    const int n = static_cast<int>(events_.size());
    // Needs a valid selection; a move past either end, or to the same row, does nothing. With 5
    // rows and row 4 selected, Down gives 5 and stops.
    if (s < 0 || s >= n) return;
    int to = s;
    switch (move) {
        case MacroMove::Up: to = s - 1; break;
        case MacroMove::Down: to = s + 1; break;
        case MacroMove::Top: to = 0; break;
        case MacroMove::Bottom: to = n - 1; break;
    }
    if (to < 0 || to >= n || to == s) return;
    // The event is copied before the erase, and the selection then follows it to its new place.
    Json::Value e = events_[static_cast<size_t>(s)];
    events_.erase(events_.begin() + s);
    events_.insert(events_.begin() + to, e);
    selectedEvent_ = to;
    ShowEvents();
    Changed();
}

void CMacroControlUI::DeleteAction() {
    if (selectedEvent_ < 0) return;
    events_.erase(events_.begin() + selectedEvent_);
    // Deleting the last row selects the new last row, or -1 once the list is empty.
    if (selectedEvent_ >= static_cast<int>(events_.size()))
        selectedEvent_ = static_cast<int>(events_.size()) - 1;
    ShowEvents();
    Changed();
}

void CMacroControlUI::DeleteAllActions() {
    events_.clear();
    selectedEvent_ = -1;
    ShowEvents();
    Changed();
}

void CMacroControlUI::InsertEvent(Json::Value event) {
    if (GetSelectedMacro() < 0) return;
    // Inserts after the selected row, or at the top with none. With row 2 selected, the event goes
    // to 3 and 3 becomes selected, so repeated inserts stay in order.
    const int at = selectedEvent_ < 0 ? 0 : selectedEvent_ + 1;
    events_.insert(events_.begin() + at, std::move(event));
    selectedEvent_ = at;
    ShowEvents();
    Changed();
}

void CMacroControlUI::InsertMouseButton(int button, MouseButtonAction action) {
    // 0 left, 1 middle, 2 right, 3 forward, 4 back.
    static constexpr int kButtons[] = {1, 4, 2, 16, 8};
    // Any index outside 0 to 4 is ignored.
    if (button < 0 || button > 4) return;
    // In fixed mode the edit is read again, through the comma operator, before fixedDelay_ is
    // used; otherwise kInsertDelay applies.
    const int delay = IsFixedDelay() ? (ReadFixedDelay(), fixedDelay_) : kInsertDelay;
    if (action == MouseButtonAction::Click) {
        // InsertEvent selects what it inserts, so the up event lands right after the down event.
        // Each of the two calls saves.
        InsertEvent(MakeEvent(true, kTypeMouseButton, kButtons[button], std::to_string(delay)));
        InsertEvent(MakeEvent(false, kTypeMouseButton, kButtons[button], std::to_string(delay)));
        return;
    }
    InsertEvent(MakeEvent(action == MouseButtonAction::Down, kTypeMouseButton, kButtons[button],
                          std::to_string(delay)));
}

void CMacroControlUI::InsertMouseMove(MouseMoveDirection direction) {
    struct Move {
        const char* edit;
        bool down;
        int type;
    };
    static constexpr Move kMoves[] = {{"mouse_x_left_edit", true, kTypeMoveX},
                                      {"mouse_x_right_edit", false, kTypeMoveX},
                                      {"mouse_y_up_edit", true, kTypeMoveY},
                                      {"mouse_y_down_edit", false, kTypeMoveY}};
    // The direction is used as an index, so the enumerator order must match this table.
    const Move& move = kMoves[static_cast<int>(direction)];
    UiControl* edit = Control(move.edit);
    // Text that is not a number gives 0. Only the low byte is stored: typing 300 inserts 44.
    const int distance = edit ? static_cast<int>(std::strtoul(edit->GetText().c_str(), nullptr, 10)) : 0;
    const int delay = IsFixedDelay() ? (ReadFixedDelay(), fixedDelay_) : kInsertDelay;
    InsertEvent(MakeEvent(move.down, move.type, distance & 0xFF, std::to_string(delay)));
}

// ---------------------------------------------------------------------------
// Recording

bool CMacroControlUI::IsFixedDelay() const {
    auto* check = AsSelectable(Control("macro_check_time"));
    return check && check->IsSelected();
}

void CMacroControlUI::ReadFixedDelay() {
    UiControl* edit = Control("macro_fixed_time_edit");
    if (!edit) return;
    // The value is capped at kMaxDelay, and the edit is rewritten when its text differs: "007"
    // becomes "7" and "abc" becomes "0".
    const unsigned long typed = std::strtoul(edit->GetText().c_str(), nullptr, 10);
    const int delay = static_cast<int>(std::min<unsigned long>(typed, MacroStore::kMaxDelay));
    if (std::to_string(delay) != edit->GetText()) edit->SetText(std::to_string(delay));
    fixedDelay_ = delay;
}

// A plain start appends events, timed by the fixed-delay checkbox.
void CMacroControlUI::StartRecording() { StartRecording(IsFixedDelay() ? kFixed : kMeasured, capture_mode::kAppend); }

void CMacroControlUI::SetDelayMode(bool after, int mode) {
    static constexpr int kTimings[] = {0, kFixed, kNoDelay};
    // Mode 0 follows the checkbox, 1 is fixed and 2 is no delay; other values are clamped, so 5
    // acts as 2 and -1 as 0.
    const int timing = mode == 0 ? (IsFixedDelay() ? kFixed : kMeasured) : kTimings[std::clamp(mode, 0, 2)];
    StartRecording(timing, after ? capture_mode::kAfter : capture_mode::kBefore);
}

// Replace mode retypes the selected row; the timing has no effect there because replacing keeps
// the row's Delay.
void CMacroControlUI::EditSelectedAction() { StartRecording(kNoDelay, capture_mode::kReplace); }

void CMacroControlUI::StartRecording(int timing, int placement) {
    // Without a selected macro or a capture, recording does not start; only the capture note is
    // refreshed.
    if (GetSelectedMacro() < 0 || !context_.capture) {
        ShowCaptureNote();
        return;
    }
    // Anything but 1 from Install leaves the page idle.
    if (context_.capture->Install(placement, true, true) != 1) {
        ShowCaptureNote();
        return;
    }
    timing_ = timing;
    placement_ = placement;
    // Fixed mode reads its delay once here and keeps it for the whole recording.
    if (timing == kFixed) ReadFixedDelay();
    // Starting point for measured delays; it is 0 without a clock.
    lastEventMs_ = context_.clock ? context_.clock->NowMs() : 0;
    // Clears the per-placement repeat trackers and any pending stop click.
    lastKey_.clear();
    lastMouse_.clear();
    stopClickRows_.clear();
    // Setting the recording look is what sets recording_ to true.
    SetIdleLook(false);
}

void CMacroControlUI::StopRecording() {
    if (!recording_) return;
    if (context_.capture) context_.capture->Uninstall();
    // The capture sees the click on the stop button before the button does.
    for (auto it = stopClickRows_.rbegin(); it != stopClickRows_.rend(); ++it) {
        if (*it < static_cast<int>(events_.size())) events_.erase(events_.begin() + *it);
    }
    if (!stopClickRows_.empty()) {
        // Keeps the selection in range; with no rows left it becomes -1.
        selectedEvent_ = std::min(selectedEvent_, static_cast<int>(events_.size()) - 1);
        stopClickRows_.clear();
        ShowEvents();
    }
    SetIdleLook(true);
    // Saves the recording and writes the used macros to the device.
    Changed();
}

void CMacroControlUI::SetIdleLook(bool idle) {
    // recording_ follows the look: idle means not recording.
    recording_ = !idle;
    for (const char* name : {"macro_name_tab", "macro_action_list", "macro_tab_macroaction_edit",
                             "macro_tab_macrodelay_edit"}) {
        if (UiControl* c = Control(name)) c->SetEnabled(idle);
    }
    if (UiControl* start = Control("macro_btn_starredio")) start->SetVisible(idle);
    if (UiControl* stop = Control("macro_btn_stopredio")) stop->SetVisible(!idle);
    if (UiControl* state = Control("macro_record_state")) {
        state->SetVisible(!idle);
        state->SetTextKey("macro_recording_text");
    }
    ShowSelectedDelay();
}

void CMacroControlUI::ShowCaptureNote() {
    UiControl* note = Control("macro_capture_note");
    // The start button is enabled only when a capture exists.
    if (UiControl* start = Control("macro_btn_starredio")) start->SetEnabled(context_.capture != nullptr);
    if (!note) return;
    if (!context_.capture) {
        note->SetTextKey("macro_capture_unavailable");
        note->SetVisible(true);
    } else if (context_.capture->Scope() == InputCapture::Reach::Window) {
        note->SetTextKey("macro_capture_window_only");
        note->SetVisible(true);
    } else {
        note->SetVisible(false);
    }
}

// Fixed gives fixedDelay_ and no-delay gives 0. Measured gives the milliseconds since the last
// call and moves the mark: last 1000, now 1250 gives 250.
int CMacroControlUI::DelayNow(int timing) {
    if (timing == kFixed) return fixedDelay_;
    if (timing == kNoDelay) return 0;
    const uint64_t now = context_.clock ? context_.clock->NowMs() : 0;
    // A clock that went backwards gives 0 instead of wrapping.
    const uint64_t d = now >= lastEventMs_ ? now - lastEventMs_ : 0;
    lastEventMs_ = now;
    // Capped so anything above 65534 gives 65535.
    return d > 65534 ? 65535 : static_cast<int>(d);
}

int CMacroControlUI::PlaceRecorded(int placement, Json::Value event) {
    const int s = selectedEvent_;
    // Replace copies only Type and Button, keeping the row's Action and Delay, and returns -1 so
    // the row cannot count toward a stop click.
    if (placement == capture_mode::kReplace) {
        if (s < 0) return -1;
        Json::Value& row = events_[static_cast<size_t>(s)];
        row["Type"] = event["Type"];
        row["Button"] = event["Button"];
        ShowEvents();
        return -1;
    }
    if (events_.size() >= MacroStore::kMaxEvents) {
        // Saving trims the list and says so; the rows past the limit stay
        // visible until then.
        events_.push_back(MakeEvent(false, 0, 0, "0"));
        // The placeholder shows as a "#0" row, and -1 is returned so it is not tracked.
        ShowEvents();
        return -1;
    }
    // Inserting before needs a selected row.
    if (placement == capture_mode::kBefore && s < 0) return -1;
    // Measured first, so the clock mark moves even though the delay lands on the previous row.
    const int d = DelayNow(timing_);
    int at = static_cast<int>(events_.size());
    if (placement == capture_mode::kBefore) at = s;
    if (placement == capture_mode::kAfter) at = s < 0 ? static_cast<int>(events_.size()) : s + 1;
    const bool first = at == 0;
    // The new event gets 0, or the fixed delay, until the next one arrives. The time up to this
    // event goes on the row before it: A, then B 250 ms later, leaves A with Delay 250.
    event["Delay"] = first ? std::string("0")
                           : (timing_ == kFixed ? std::to_string(fixedDelay_) : std::string("0"));
    events_.insert(events_.begin() + at, std::move(event));
    // The first recorded event sets eventSeen_ and does not change the row before it.
    if (eventSeen_ && !first) events_[static_cast<size_t>(at - 1)]["Delay"] = std::to_string(d);
    eventSeen_ = true;
    // The new row takes the selected row's place, so the selection moves to s+1 to stay on the old
    // row, and the next capture goes before it too.
    if (placement == capture_mode::kBefore) selectedEvent_ = s + 1;
    else selectedEvent_ = at;
    // Only after-placement writes a debug line with the measured delay.
    if (placement == capture_mode::kAfter) DebugOutput::Writef("m_MacroRedioTime %d", d);
    ShowEvents();
    return at;
}

void CMacroControlUI::RecordKeyEvent(int placement, uintptr_t message, const KeyHookRecord& record) {
    const bool press = message == kKeyMessageDown || message == kKeyMessageSystemDown;
    // Combines the scan code's low byte with the extended flag so repeat detection tells extended
    // keys apart.
    const uint32_t key = (record.scanCode & 0xFF) | (record.flags & kKeyHookExtended) << 8;
    if (press) {
        // A second press of the same key with no release between is dropped. A release clears the
        // tracker only for the key it holds.
        if (lastKey_[placement] == key) return;  // auto-repeat
        lastKey_[placement] = key;
    } else if (lastKey_[placement] == key) {
        lastKey_[placement] = 0;
    }
    // Tracking happens first; scan codes above one byte are then dropped.
    if (record.scanCode > 0xFF) return;
    const int row = FindCaptureRow(static_cast<uint8_t>(record.scanCode),
                                   (record.flags & kKeyHookExtended) != 0);
    if (row < 0) return;
    const KeyRow& k = KeyRows()[static_cast<size_t>(row)];
    if (k.type != KeyType::kKeyboard) return;
    int type = 0, button = 0;
    // A nonzero value2 makes a key event and a nonzero value1 a modifier event; rows with both
    // zero are not recorded.
    if (k.value2 != 0) type = kTypeKey, button = k.value2;
    else if (k.value1 != 0) type = kTypeModifier, button = k.value1;
    else return;
    // A key event between the press and release of a left click means it was not the stop click.
    stopClickRows_.clear();
    PlaceRecorded(placement, MakeEvent(press, type, button, "0"));
}

void CMacroControlUI::RecordMouseEvent(int placement, uintptr_t message,
                                       const MouseHookRecord& record) {
    // The side button number is the high 16 bits of mouseData.
    const MouseRow* row = MouseRowOf(message, static_cast<int>(record.mouseData >> 16));
    if (!row) return;
    // The same message twice in a row for one placement is dropped, such as two downs with no up.
    if (lastMouse_[placement] == message) return;
    lastMouse_[placement] = message;
    const int at =
        PlaceRecorded(placement, MakeEvent((row->type & 0x80) != 0, row->type & 0x7F, row->button, "0"));
    // A left press starts what may be the stop click; its release belongs to it.
    if (message == kMouseLeftDown) stopClickRows_.clear();
    // Tracks a left press and the release that follows it, the last two recorded rows, so
    // StopRecording can remove them. Any other event, or a row that was not placed (at < 0),
    // clears the tracking.
    if ((message == kMouseLeftDown || (message == kMouseLeftUp && stopClickRows_.size() == 1)) && at >= 0)
        stopClickRows_.push_back(at);
    else
        stopClickRows_.clear();
}

void CMacroControlUI::TakeHookEvent(const std::string& message, uintptr_t wParam, intptr_t lParam) {
    // Ignored while idle or when no record pointer comes with the message.
    if (!recording_ || lParam == 0) return;
    struct Hook {
        const char* name;
        int placement;
        bool mouse;
    };
    static constexpr Hook kHooks[] = {
        {"WM_HOOK_KEY_KBMACRO_MSG", capture_mode::kAppend, false},
        {"WM_HOOK_KEY_KBMACROPREVIOUS_MSG", capture_mode::kBefore, false},
        {"WM_HOOK_KEY_KBMACROLATER_MSG", capture_mode::kAfter, false},
        {"WM_HOOK_KEY_KBMACROSINGLE_MSG", capture_mode::kReplace, false},
        {"WM_HOOK_KEY_MSMACRO_MSG", capture_mode::kAppend, true},
        {"WM_HOOK_KEY_MSMACROPREVIOUS_MSG", capture_mode::kBefore, true},
        {"WM_HOOK_KEY_MSMACROLATER_MSG", capture_mode::kAfter, true},
        {"WM_HOOK_KEY_MSMACROSINGLE_MSG", capture_mode::kReplace, true},
    };
    for (const Hook& hook : kHooks) {
        // The hook name picks the placement and the record kind, and lParam is read as that kind.
        if (message != hook.name) continue;
        if (hook.mouse)
            RecordMouseEvent(hook.placement, wParam, *reinterpret_cast<const MouseHookRecord*>(lParam));
        else
            RecordKeyEvent(hook.placement, wParam, *reinterpret_cast<const KeyHookRecord*>(lParam));
        return;
    }
}

// ---------------------------------------------------------------------------
// The page's own controls

bool CMacroControlUI::Notify(const TNotifyUI& msg) {
    // Only controls under this page are handled; false lets other pages see the message.
    if (!msg.pSender || !root_ || !IsUnder(msg.pSender, root_)) return false;
    const std::string name = msg.pSender->GetName();
    if (msg.type == NotifyType::ItemSelect && NameEquals(name, "macro_action_list")) {
        UiListControl* list = AsList(msg.pSender);
        // Follows the list's own selection without redrawing the rows.
        selectedEvent_ = list ? list->GetCurSel() : -1;
        ShowSelectedDelay();
        return true;
    }
    if (msg.type == NotifyType::KillFocus && NameEquals(name, "macro_fixed_time_edit")) {
        // Normalizes the fixed-delay text when the edit loses focus.
        ReadFixedDelay();
        return true;
    }
    if (msg.type == NotifyType::Click) {
        // The name is split into a prefix and an index; with prefix "macro_insert_button_" and
        // index 2, a right click is inserted (kButtons[2] is 2).
        const std::optional<SplitName> split = SplitControlName(name);
        if (split && NameEquals(split->prefix, "macro_insert_button_")) {
            InsertMouseButton(split->index, MouseButtonAction::Click);
            return true;
        }
    }
    // Every other notification is left for other handlers.
    return false;
}

}  // namespace omni
