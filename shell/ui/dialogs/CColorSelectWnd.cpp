/*
 * The palette dialog keeps one current colour, always forced opaque, and ShowColour is the single
 * path that updates it together with the preview, optionally the palette field, and the three RGB
 * edits. Notify routes preset and slot clicks, palette changes, leaving an edit and the
 * seven-colour toggle to helpers that end in ShowColour. ColorOptionFile holds the presets and
 * collection slots; InitWindow loads it and paints the swatches, and preset or slot choices save
 * it. OnClick commits edits still being typed before closing with 1.
 */
#include "shell/ui/dialogs/CColorSelectWnd.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/ControlName.h"
#include "platform/UiColorPalette.h"
#include "platform/UiSelectable.h"

namespace omni {

namespace {

// Combined with a decimal index by Indexed and split back off by IndexOf; the two prefixes differ,
// so a name matches at most one.
constexpr const char* kPresetPrefix = "color_option_";
constexpr const char* kSlotPrefix = "collect_color_option_";
constexpr std::array<const char*, 3> kEdits = {"color_edit_r", "color_edit_g", "color_edit_b"};
// Bit offsets of red, green and blue in the 0xAARRGGBB colour, index-aligned with kEdits; e.g.
// (0xFF336699 >> 8) & 0xFF is 102, the green value.
constexpr int kShifts[3] = {16, 8, 0};
constexpr uint32_t kOpaque = 0xFF000000u;

// A component typed as decimal; anything else counts as 0.
int TypedComponent(const std::string& text) {
    int value = 0;
    // The whole text must parse: "12a", "" and "+5" give 0, "300" clamps to 255 and "-5" clamps to
    // 0.
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || at != text.data() + text.size()) return 0;
    return std::clamp(value, 0, 255);
}

// The index after `prefix` when `name` is exactly prefix + a number.
int IndexOf(const std::string& name, std::string_view prefix) {
    const auto split = SplitControlName(name);
    // -1 when the name does not split or its prefix differs.
    return split && NameEquals(split->prefix, prefix) ? split->index : -1;
}

}  // namespace

// Alpha is forced at once, so a start of 0x00336699 becomes 0xFF336699; all four title buttons are
// handled and the system Close ends the program.
CColorSelectWnd::CColorSelectWnd(uint32_t start, const DataFolders& folders)
    : CChildWnd({"closebtn", "maxbtn", "restorebtn", "minbtn"}, "COLOR_SELECT_WND DPI SET ERROR",
                true),
      colour_(start | kOpaque),
      file_(folders) {}

bool CColorSelectWnd::Create(WindowImplBase* owner) {
    return WindowImplBase::Create(owner, "  ", 0, 0, kWidth, kHeight);
}

UiControl* CColorSelectWnd::Indexed(const char* prefix, int index) const {
    return FindControl(std::string(prefix) + std::to_string(index));
}

void CColorSelectWnd::InitWindow() {
    // Runs first so the title buttons are resolved before anything else.
    CChildWnd::InitWindow();
    file_.Load();
    ShowColour(colour_, true);
    if (auto* seven = AsSelectable(FindControl("7color"))) seven->SetSelected(sevenColours_, false);
    for (int i = 0; i < ColorOptionFile::kSlots; ++i) {
        const ColorOptionFile::Swatch* preset = file_.Preset(i);
        // A preset swatch keeps the skin's colour when the file gives none.
        if (UiControl* swatch = Indexed(kPresetPrefix, i); swatch && preset->colour)
            swatch->SetBkColor(*preset->colour);
        const ColorOptionFile::Swatch* slot = file_.Slot(i);
        if (UiControl* swatch = Indexed(kSlotPrefix, i)) {
            if (slot->colour) swatch->SetBkColor(*slot->colour);
            // The slot's fill flag lives in the control's user data; SlotChosen ignores any slot
            // whose data is not "1".
            swatch->SetUserData(slot->filled ? "1" : "0");
        }
    }
}

void CColorSelectWnd::ShowColour(uint32_t argb, bool palette) {
    // Alpha is forced on every path, so Colour() always reports an opaque value.
    colour_ = argb | kOpaque;
    if (UiControl* show = FindControl("color_show_btn")) show->SetBkColor(colour_);
    // Callers pass false when the palette itself reported the colour, so it is not set back on the
    // palette.
    if (palette) {
        if (auto* field = AsPalette(FindControl("Pallet"))) field->SetSelectColor(colour_);
    }
    ShowEdits();
}

void CColorSelectWnd::ShowEdits() {
    for (int c = 0; c < 3; ++c) {
        // For example, 0xFF336699 shows 51, 102 and 153.
        if (UiControl* edit = FindControl(kEdits[static_cast<size_t>(c)]))
            edit->SetText(std::to_string((colour_ >> kShifts[c]) & 0xFF));
    }
}

int CColorSelectWnd::SelectedSlot() const {
    // The first selected slot wins; -1 when none is selected.
    for (int i = 0; i < ColorOptionFile::kSlots; ++i) {
        auto* slot = AsSelectable(Indexed(kSlotPrefix, i));
        if (slot && slot->IsSelected()) return i;
    }
    return -1;
}

void CColorSelectWnd::PresetChosen(int index) {
    UiControl* swatch = Indexed(kPresetPrefix, index);
    if (!swatch) return;
    file_.SelectPreset(index);
    // The colour comes from the swatch's background, which InitWindow painted from the file.
    ShowColour(swatch->GetBkColor(), true);
    // With a slot selected, the preset is copied into it in the UI and in the file's collection;
    // the save below runs whether or not a slot took it.
    if (const int slot = SelectedSlot(); slot >= 0) {
        UiControl* target = Indexed(kSlotPrefix, slot);
        target->SetBkColor(colour_);
        target->SetUserData("1");
        file_.Collect(slot, colour_);
        file_.SelectSlot(slot);
    }
    file_.Save();
}

void CColorSelectWnd::SlotChosen(int index) {
    UiControl* slot = Indexed(kSlotPrefix, index);
    // Empty slots change nothing, not even the file's selection.
    if (!slot || slot->GetUserData() != "1") return;
    file_.SelectSlot(index);
    file_.Save();
    ShowColour(slot->GetBkColor(), true);
    // A slot colour turns off seven-colour mode and removes the preview's image.
    sevenColours_ = false;
    if (auto* seven = AsSelectable(FindControl("7color"))) seven->SetSelected(false, false);
    if (UiControl* show = FindControl("color_show_btn")) show->SetAttribute("bkimage", "");
}

void CColorSelectWnd::EditLeft(int component) {
    UiControl* edit = FindControl(kEdits[static_cast<size_t>(component)]);
    if (!edit) return;
    const int value = TypedComponent(edit->GetText());
    // For example, component 1 typed as "200": mask 0x0000FF00, and 0xFF336699 becomes 0xFF33C899.
    const uint32_t mask = 0xFFu << kShifts[component];
    ShowColour((colour_ & ~mask) | static_cast<uint32_t>(value) << kShifts[component], true);
}

void CColorSelectWnd::Notify(TNotifyUI& msg) {
    if (msg.pSender) {
        const std::string name = msg.pSender->GetName();
        if (msg.type == NotifyType::Click) {
            // Both prefixes are tried; a name matches at most one of them.
            if (const int preset = IndexOf(name, kPresetPrefix); preset >= 0) PresetChosen(preset);
            if (const int slot = IndexOf(name, kSlotPrefix); slot >= 0) SlotChosen(slot);
        } else if (UiColorPalette* palette = AsPalette(msg.pSender);
                   palette && msg.type == NotifyType::ColorChanged && name == "Pallet") {
            // Passing false keeps the palette's own selection untouched.
            ShowColour(palette->GetSelectColor(), false);
        } else if (msg.type == NotifyType::KillFocus || msg.type == NotifyType::Return) {
            // An edit is committed when it loses focus or on Return.
            for (int c = 0; c < 3; ++c) {
                if (name == kEdits[static_cast<size_t>(c)]) EditLeft(c);
            }
        } else if (msg.type == NotifyType::SelectChanged && name == "7color") {
            UiSelectable* seven = AsSelectable(msg.pSender);
            // A sender that is not selectable counts as switched off.
            sevenColours_ = seven && seven->IsSelected();
            if (UiControl* show = FindControl("color_show_btn"))
                show->SetAttribute("bkimage", sevenColours_ ? "common/base1.png" : "");
        }
    }
    // Every message is still forwarded, so title buttons and OnClick run after the handling above.
    CChildWnd::Notify(msg);
}

bool CColorSelectWnd::OnClick(const std::string& name) {
    if (name != "okbtn") return false;
    // An edit still focused has not been left yet: take all three as typed.
    uint32_t typed = colour_;
    for (int c = 0; c < 3; ++c) {
        UiControl* edit = FindControl(kEdits[static_cast<size_t>(c)]);
        // An edit whose text still equals the shown value is skipped; each changed one replaces
        // only its own byte.
        if (!edit || edit->GetText() == std::to_string((colour_ >> kShifts[c]) & 0xFF)) continue;
        typed = (typed & ~(0xFFu << kShifts[c])) |
                static_cast<uint32_t>(TypedComponent(edit->GetText())) << kShifts[c];
    }
    // ShowColour only when something changed, so the palette is not reset needlessly.
    if (typed != colour_) ShowColour(typed, true);
    // Result 1 tells the caller to read Colour() and SevenColours().
    Close(1);
    return true;
}

}  // namespace omni
