/*
 * Binds the key-assignment page's controls by name, fills its drop-down lists, and converts
 * between what the controls show and a KeyCode, storing it in the device's profile. Bind builds
 * the name-to-control map that every other method reads through Control, so it must run before the
 * rest. ReadControls gathers the controls into a KeySetControls that BuildKeyCode turns into a
 * code; ShowCode goes the other way through ShowKeyCode. current_ and default_ hold the key's
 * assignment; Notify routes the page's own events, and most choices store at once through Store.
 */
#include "devices/CKeySetControlUI.h"

#include <algorithm>

#include "devices/CQelvanorUSBDevice.h"
#include "devices/DeviceMessages.h"
#include "devices/capabilities/KeyAssignments.h"
#include "platform/ControlName.h"
#include "platform/KeyHookRecord.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"

namespace omni {
namespace {

// Indexed by category number; a non-empty entry names the combo listing that category's code-table
// rows, so its selection index is the row index of RowsOfCategory for that category.
constexpr std::string_view kTableCombos[kCategoryCount] = {
    {}, "keyset_mousekey_combo", {}, {}, "keyset_mousedpi_combo", {}, {},
    "keyset_media_combo", "keyset_system_combo", {}, {}, "keyset_combokey_combo",
};

// Choosing in these stores the assignment at once.
constexpr std::string_view kStoringCombos[] = {
    "keyset_function_combo", "keyset_mousekey_combo",   "keyset_mouseswing_combo",
    "keyset_mousewheel_combo", "keyset_mousedpi_combo", "keyset_media_combo",
    "keyset_system_combo",   "keyset_macro_combo",      "keyset_macro_over_combo",
    "keyset_gunkey_combo",   "keyset_combokey_combo",
};
// Leaving these stores the assignment at once.
constexpr std::string_view kStoringEdits[] = {
    "keyset_mouseswing_num_edit",     "keyset_mouseswing_delay_edit",
    "keyset_mouseswing_speed_edit",   "keyset_mousewheel_num_edit",
    "keyset_mousewheel_delay_edit",   "keyset_mousewheel_speed_edit",
    "keyset_mousefire_interval_edit", "keyset_mousefire_num_edit",
    "keyset_macro_cycle_edit",
};
// Not in kStoringEdits: its focus changes switch the key capture instead of storing.
constexpr std::string_view kKeyEdit = "keyset_keyboard_text_edit";
constexpr std::string_view kModifierPrefix = "key_ComBox_check_";
// Selection index in the macro mode combo that shows the repeat-count layout.
constexpr int kRepeatMode = 4;
constexpr int kKeyboardKind = 1;

// True when any of the names matches under NameEquals; an empty list gives false.
bool IsOneOf(std::string_view name, std::span<const std::string_view> names) {
    return std::any_of(names.begin(), names.end(),
                       [name](std::string_view n) { return NameEquals(name, n); });
}

// The vector holds the rows' own name pointers, one per row in row order, so each combo item index
// equals its row index.
std::vector<const char*> NamesOf(std::span<const CodeRow> rows) {
    std::vector<const char*> names;
    for (const CodeRow& row : rows) names.push_back(row.name);
    return names;
}

}  // namespace

// A name never bound, or one whose control was not found, yields nullptr; every caller checks
// before use.
UiControl* CKeySetControlUI::Control(std::string_view name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

// Option 3, for example, is looked up as "key_ComBox_check_3", the numbered name Bind stored.
UiControl* CKeySetControlUI::Modifier(int option) const {
    return Control(std::string(kModifierPrefix) + std::to_string(option));
}

// Rebinding clears the old map first, so no pointer into a previous root survives.
void CKeySetControlUI::Bind(UiControl* root) {
    root_ = root;
    controls_.clear();
    if (!root_) return;
    for (std::string_view name : kControlNames) {
        // A name ending in '_' is a prefix: it is stored once per modifier option with the numbers
        // 0 to kModifierOptions-1 appended.
        if (name.back() != '_') {
            controls_[std::string(name)] = root_->FindSubControl(name);
            continue;
        }
        for (int i = 0; i < kModifierOptions; ++i) {
            const std::string numbered = std::string(name) + std::to_string(i);
            controls_[numbered] = root_->FindSubControl(numbered);
        }
    }
    // The function list must exist before SetDeviceKind hides its items; the page then starts
    // hidden with its save and cancel buttons disabled.
    FillCombos();
    SetDeviceKind(kind_);
    SetButtonsEnabled(false);
    ShowPage(false);
}

// Each key is shown as a language key, not as literal text.
void CKeySetControlUI::FillCombo(std::string_view name, const std::vector<const char*>& keys) {
    auto* combo = AsList(Control(name));
    if (!combo) return;
    combo->RemoveAll();
    for (size_t i = 0; i < keys.size(); ++i) {
        ListItemSpec item;
        item.text = keys[i];
        item.textIsKey = true;
        combo->AddListItem(item);
    }
}

// Each category item carries its number as user data; lookups go by that data rather than by
// position, since items can be hidden.
void CKeySetControlUI::FillCombos() {
    if (auto* functions = AsList(Control("keyset_function_combo"))) {
        functions->RemoveAll();
        for (int category = 0; category < kCategoryCount; ++category) {
            ListItemSpec item;
            item.text = CategoryNames()[static_cast<size_t>(category)];
            item.textIsKey = true;
            item.userData = std::to_string(category);
            functions->AddListItem(item);
        }
    }
    for (int category = 0; category < kCategoryCount; ++category) {
        const std::string_view combo = kTableCombos[category];
        if (!combo.empty()) FillCombo(combo, NamesOf(RowsOfCategory(category)));
    }
    FillCombo("keyset_mouseswing_combo", {"keyset_swing_left", "keyset_swing_right"});
    FillCombo("keyset_mousewheel_combo", {"keyset_wheel_up", "keyset_wheel_down"});
    FillCombo("keyset_gunkey_combo", {GunNames().begin(), GunNames().end()});
    FillCombo("keyset_macro_over_combo", {MacroModeNames().begin(), MacroModeNames().end()});
}

// A keyboard (kind 1) hides the DPI and gun categories; any other kind shows every category again.
void CKeySetControlUI::SetDeviceKind(int kind) {
    kind_ = kind;
    UiControl* functions = Control("keyset_function_combo");
    for (int i = 0; functions && i < functions->GetCount(); ++i) {
        UiControl* item = functions->GetItemAt(i);
        const std::string data = item ? item->GetUserData() : std::string();
        const bool mouseOnly = data == std::to_string(kCategoryDpi) ||
                               data == std::to_string(kCategoryGun);
        if (item) item->SetVisible(!(mouseOnly && kind == kKeyboardKind));
    }
}

// Names are shown as literal text, not language keys; the item count is what ReadControls and
// ShowCode pass on as the macro count.
void CKeySetControlUI::SetMacroNames(const std::vector<std::string>& names) {
    auto* combo = AsList(Control("keyset_macro_combo"));
    if (!combo) return;
    combo->RemoveAll();
    for (const std::string& name : names) {
        ListItemSpec item;
        item.text = name;
        item.height = 30;
        combo->AddListItem(item);
    }
}

// Hides or shows the whole assignment layout.
void CKeySetControlUI::ShowPage(bool visible) {
    if (UiControl* layout = Control("keyset_layout")) layout->SetVisible(visible);
}

// Covers the save, cancel and profile-save buttons together.
void CKeySetControlUI::SetButtonsEnabled(bool enabled) {
    for (std::string_view name : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"}) {
        if (UiControl* button = Control(name)) button->SetEnabled(enabled);
    }
}

// ---------------------------------------------------------------------------
// Controls to code and back

int CKeySetControlUI::EditNumber(std::string_view name) const {
    // Up to nine digits keep std::stoi within int: "999999999" is the longest accepted. "-5", "
    // 12" or "1.5" read as 0.
    UiControl* edit = Control(name);
    const std::string text = edit ? edit->GetText() : std::string();
    // Only a plain decimal number counts; anything else is 0.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(text);
}

void CKeySetControlUI::SetEditNumber(std::string_view name, int value) {
    if (UiControl* edit = Control(name)) edit->SetText(std::to_string(value));
}

// First selected option wins; -1 when none is selected or no option control exists.
int CKeySetControlUI::SelectedModifier() const {
    for (int option = 0; option < kModifierOptions; ++option) {
        if (auto* check = AsSelectable(Modifier(option)); check && check->IsSelected())
            return option;
    }
    return -1;
}

// Unselected combos read as -1.
KeySetControls CKeySetControlUI::ReadControls() const {
    auto selection = [this](std::string_view name) {
        auto* combo = AsList(Control(name));
        return combo ? combo->GetCurSel() : -1;
    };
    KeySetControls c;
    auto* functions = AsList(Control("keyset_function_combo"));
    // Category -1 when nothing is chosen or the item has no user data.
    const int chosen = functions ? functions->GetCurSel() : -1;
    UiControl* item = functions && chosen >= 0 ? functions->GetItemAt(chosen) : nullptr;
    const std::string data = item ? item->GetUserData() : std::string();
    c.category = data.empty() ? -1 : std::atoi(data.c_str());
    // The bounds check keeps a negative or unknown category from indexing kTableCombos.
    if (c.category >= 0 && c.category < kCategoryCount && !kTableCombos[c.category].empty())
        c.tableRow = selection(kTableCombos[c.category]);
    // Swing and wheel share the direction, count, delay and speed fields, so only the chosen
    // category's controls are read into them.
    if (c.category == kCategorySwing) {
        c.direction = selection("keyset_mouseswing_combo");
        c.count = EditNumber("keyset_mouseswing_num_edit");
        c.delay = EditNumber("keyset_mouseswing_delay_edit");
        c.speed = EditNumber("keyset_mouseswing_speed_edit");
    } else if (c.category == kCategoryWheel) {
        c.direction = selection("keyset_mousewheel_combo");
        c.count = EditNumber("keyset_mousewheel_num_edit");
        c.delay = EditNumber("keyset_mousewheel_delay_edit");
        c.speed = EditNumber("keyset_mousewheel_speed_edit");
    }
    // Rapid-fire, modifier, key, macro and gun fields are read whatever the category; BuildKeyCode
    // picks what the category needs.
    c.interval = EditNumber("keyset_mousefire_interval_edit");
    c.shots = EditNumber("keyset_mousefire_num_edit");
    c.modifier = SelectedModifier();
    UiControl* keyEdit = Control(kKeyEdit);
    c.keyEditEmpty = !keyEdit || keyEdit->GetText().empty();
    c.macro = selection("keyset_macro_combo");
    UiControl* macros = Control("keyset_macro_combo");
    c.macroCount = macros ? macros->GetCount() : 0;
    c.macroMode = selection("keyset_macro_over_combo");
    c.repeat = EditNumber("keyset_macro_cycle_edit");
    c.gun = selection("keyset_gunkey_combo");
    return c;
}

// The built code replaces current_, so a later Cancel restores the stored choice rather than the
// one before it.
KeyCode CKeySetControlUI::BuildCode() {
    current_ = BuildKeyCode(ReadControls(), current_, default_);
    return current_;
}

// A negative or out-of-range row clears the edit; otherwise it shows the row name in the device's
// language.
void CKeySetControlUI::ShowKeyName(int keyRow) {
    UiControl* edit = Control(kKeyEdit);
    if (!edit) return;
    const auto rows = KeyRows();
    edit->SetText(keyRow >= 0 && static_cast<size_t>(keyRow) < rows.size()
                      ? device_.LanguageText(rows[static_cast<size_t>(keyRow)].name)
                      : std::string());
}

// Matches the item by its category user data; the tab layout is selected by the category number
// itself, so its pages must follow category order.
void CKeySetControlUI::SelectCategory(int category) {
    auto* functions = AsList(Control("keyset_function_combo"));
    for (int i = 0; functions && i < functions->GetCount(); ++i) {
        UiControl* item = functions->GetItemAt(i);
        if (item && item->GetUserData() == std::to_string(category)) {
            functions->SelectItem(i);
            break;
        }
    }
    if (auto* tabs = AsList(Control("function_switch_tablayout"))) tabs->SelectItem(category);
}

// With remember false, as for the default display, current_ keeps the stored code while the
// controls show another.
void CKeySetControlUI::ShowCode(const KeyCode& code, bool remember) {
    UiControl* macros = Control("keyset_macro_combo");
    const KeySetView view = ShowKeyCode(code, default_, macros ? macros->GetCount() : 0);
    if (remember) current_ = view.remembered;
    const KeySetControls& c = view.controls;
    auto select = [this](std::string_view name, int index) {
        if (auto* combo = AsList(Control(name))) {
            if (index >= 0) combo->SelectItem(index); else combo->SelectItem(-1);
        }
    };
    // The category > 0 test also keeps category -1 from indexing kTableCombos.
    if (view.category > 0 && !kTableCombos[view.category].empty() && view.tableRow >= 0)
        select(kTableCombos[view.category], view.tableRow);
    switch (view.category) {
        case kCategorySwing:
            select("keyset_mouseswing_combo", c.direction);
            SetEditNumber("keyset_mouseswing_num_edit", c.count);
            SetEditNumber("keyset_mouseswing_delay_edit", c.delay);
            SetEditNumber("keyset_mouseswing_speed_edit", c.speed);
            break;
        case kCategoryWheel:
            select("keyset_mousewheel_combo", c.direction);
            SetEditNumber("keyset_mousewheel_num_edit", c.count);
            SetEditNumber("keyset_mousewheel_delay_edit", c.delay);
            SetEditNumber("keyset_mousewheel_speed_edit", c.speed);
            break;
        case kCategoryRapidFire:
            SetEditNumber("keyset_mousefire_interval_edit", c.interval);
            SetEditNumber("keyset_mousefire_num_edit", c.shots);
            break;
        case kCategoryKeyboard:
            SelectModifier(c.modifier);
            ShowKeyName(view.keyRow);
            break;
        case kCategoryMacro:
            select("keyset_macro_combo", c.macro);
            // The mode is cleared when no macro is selected.
            select("keyset_macro_over_combo", c.macro >= 0 ? c.macroMode : -1);
            if (view.repeatVisible) SetEditNumber("keyset_macro_cycle_edit", c.repeat);
            if (UiControl* layout = Control("keyset_macro_cycle_layout"))
                layout->SetVisible(view.repeatVisible);
            break;
        case kCategoryGun:
            select("keyset_gunkey_combo", c.gun);
            break;
        default:
            break;
    }
    // An unrecognised code hides the page and leaves the function list as it was.
    if (view.category < 0) {
        ShowPage(false);
        return;
    }
    ShowPage(true);
    SelectCategory(view.category);
}

// ---------------------------------------------------------------------------
// Operations

void CKeySetControlUI::ShowKeyAssignment(const KeyAssignment& assignment) {
    // Both codes are replaced before showing, and the buttons are disabled since nothing differs
    // from what is stored.
    current_ = assignment.Current;
    default_ = assignment.Default;
    ShowCode(current_, true);
    SetButtonsEnabled(false);
}

// Works on a copy of the key list; a selected key outside it stores nothing and leaves the buttons
// as they were.
void CKeySetControlUI::Store() {
    const int key = device_.SelectedKey();
    std::vector<KeyAssignment> keys = device_.ProfileData().GetKeyList();
    if (key < 0 || static_cast<size_t>(key) >= keys.size()) return;
    const KeyCode code = BuildCode();
    KeyCode& stored = keys[static_cast<size_t>(key)].Current;
    // The key number travels unchanged in front of the code.
    stored.Type = code.Type;
    stored.Value1 = code.Value1;
    stored.Value2 = code.Value2;
    device_.ProfileData().SetKeyAssignments(keys);
    device_.SaveProfile();
    // Only a device with the KeyAssignments capability hears of the change.
    if (auto* keys = device_.Capability<KeyAssignments>()) keys->KeyAssignmentStored();
    SetButtonsEnabled(true);
}

void CKeySetControlUI::ApplyAssignment() { Store(); }

// Shows the default without touching current_, enabling save and cancel so it can be kept or
// undone.
void CKeySetControlUI::ShowDefaultAssignment() {
    // Stored only by a later choice or "key_butt_keysave".
    ShowCode(default_, false);
    SetButtonsEnabled(true);
}

void CKeySetControlUI::CancelAssignment() {
    ShowCode(current_, true);
    SetButtonsEnabled(false);
}

// Option -1 clears every option.
void CKeySetControlUI::SelectModifier(int option) {
    for (int i = 0; i < kModifierOptions; ++i) {
        if (auto* check = AsSelectable(Modifier(i))) check->SetSelected(i == option);
    }
}

// Choosing the keyboard category clears the key name and modifiers, so the code Notify stores
// right after is built from empty controls until a key is captured.
void CKeySetControlUI::FunctionChosen() {
    const int category = ReadControls().category;
    if (auto* tabs = AsList(Control("function_switch_tablayout")); tabs && category >= 0)
        tabs->SelectItem(category);
    if (category == kCategoryKeyboard) {
        if (UiControl* edit = Control(kKeyEdit)) edit->SetText("");
        SelectModifier(-1);
    }
}

// The repeat-count layout shows only for mode kRepeatMode; no mode selected hides it.
void CKeySetControlUI::MacroModeChosen() {
    auto* modes = AsList(Control("keyset_macro_over_combo"));
    if (UiControl* layout = Control("keyset_macro_cycle_layout"))
        layout->SetVisible(modes && modes->GetCurSel() == kRepeatMode);
}

// Returns true when the key was taken for the page; it updates current_ and the controls but does
// not store.
bool CKeySetControlUI::TakeCapturedKey(uintptr_t wParam, intptr_t lParam) {
    // Only presses count; the record lives while the message is handled.
    if (wParam != kKeyMessageDown && wParam != kKeyMessageSystemDown) return false;
    // lParam is read as a pointer to the hook record of this message.
    const auto* record = reinterpret_cast<const KeyHookRecord*>(lParam);
    // Scan codes above 0xFF are refused since FindCaptureRow takes one byte.
    if (!record || record->scanCode > 0xFF) return false;
    const int row = FindCaptureRow(static_cast<uint8_t>(record->scanCode),
                                   (record->flags & kKeyHookExtended) != 0);
    // Rows found but not of keyboard type are refused.
    if (row < 0 || KeyRows()[static_cast<size_t>(row)].type != KeyType::kKeyboard) return false;
    KeySetControls controls = ReadControls();
    // The capture updates current_ from the row and the controls; the modifier options are then
    // redrawn from controls.modifier.
    current_ = CaptureKeyRow(row, controls, current_, default_);
    SelectModifier(controls.modifier);
    // Rows below kModifierRows clear the key name instead of naming a key.
    ShowKeyName(row < kModifierRows ? -1 : row);
    return true;
}

// After the profile is applied nothing is pending, so save and cancel are disabled.
void CKeySetControlUI::ProfileApplied() { SetButtonsEnabled(false); }

// ---------------------------------------------------------------------------
// Notifications of the page's own controls

bool CKeySetControlUI::Notify(const TNotifyUI& msg) {
    // Events from controls outside this page are left to other handlers.
    if (!msg.pSender || !root_ || !IsUnder(msg.pSender, root_)) return false;
    const std::string name = msg.pSender->GetName();
    if (msg.type == NotifyType::Click) {
        if (NameEquals(name, "key_butt_keysave")) {
            ApplyAssignment();
            return true;
        }
        if (NameEquals(name, "key_butt_keydefalut")) {
            ShowDefaultAssignment();
            return true;
        }
        if (NameEquals(name, "key_butt_keycancel")) {
            CancelAssignment();
            return true;
        }
        return false;  // "key_butt_prosave" stores keys and macros: the main window's
    }
    // The function and mode handlers run before storing so the tab, key name and repeat layout are
    // updated before the code is built.
    if (msg.type == NotifyType::ItemSelect && IsOneOf(name, kStoringCombos)) {
        if (NameEquals(name, "keyset_function_combo")) FunctionChosen();
        if (NameEquals(name, "keyset_macro_over_combo")) MacroModeChosen();
        ApplyAssignment();
        return true;
    }
    if (msg.type == NotifyType::KillFocus && IsOneOf(name, kStoringEdits)) {
        ApplyAssignment();
        return true;
    }
    // Returns true for any modifier option, including the one that lost its selection, so the
    // event is consumed; only the newly selected option stores.
    if (msg.type == NotifyType::SelectChanged) {
        const auto split = SplitControlName(name);
        if (!split || !NameEquals(split->prefix, kModifierPrefix)) return false;
        // An option group also reports the option that lost its selection.
        UiSelectable* option = AsSelectable(msg.pSender);
        if (option && option->IsSelected() && split->index >= 0 &&
            split->index < kModifierOptions) {
            SelectModifier(split->index);
            ApplyAssignment();
        }
        return true;
    }
    if ((msg.type == NotifyType::SetFocus || msg.type == NotifyType::KillFocus) &&
        NameEquals(name, kKeyEdit)) {
        // The edit captures the keys pressed while it has the focus.
        device_.NotifyMainWindow(WM_INPUT_HOOK_CONTROL, msg.type == NotifyType::SetFocus ? 1 : 0,
                                 0);
        // WM_INPUT_HOOK_CONTROL goes with 1 on focus gain and 0 on loss, so keys are captured only
        // while the edit has the focus.
        return true;
    }
    return false;
}

}  // namespace omni
