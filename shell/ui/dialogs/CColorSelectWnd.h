#pragma once

#include <cstdint>
#include <string>

#include "lighting/ColorOptionFile.h"
#include "shell/ui/dialogs/CChildWnd.h"

namespace omni {

// The palette window ("PalletDialog.xml", modal, the main window's size):
// a colour field "Pallet", 20 preset swatches "color_option_" N, 20
// collection slots "collect_color_option_" N, the edits "color_edit_r/g/b",
// the preview "color_show_btn" and the seven-colour option "7color".
//
// Contract:
// - Opening loads "color_option_info.config" (the factory copy stands in for
//   a missing or unreadable user copy) and shows the start colour.
// - A preset becomes the current colour; when a collection slot is selected
//   the slot takes it too and the collection is saved at once. A filled slot
//   becomes the current colour; an empty one changes nothing.
// - "okbtn" closes with 1 and Colour() / SevenColours() hold the choice;
//   "closebtn" closes with 0. Alt+F4 ends the program.
class CColorSelectWnd final : public CChildWnd {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 572;

    CColorSelectWnd(uint32_t start, const DataFolders& folders);

    bool Create(WindowImplBase* owner);
    uint32_t Colour() const { return colour_; }
    bool SevenColours() const { return sevenColours_; }
    const ColorOptionFile& File() const { return file_; }

    void Notify(TNotifyUI& msg) override;

protected:
    std::string GetSkinFile() override { return "PalletDialog.xml"; }
    std::string GetWindowClassName() const override { return "ColorSelectWnd"; }
    void InitWindow() override;
    bool OnClick(const std::string& name) override;

private:
    UiControl* Indexed(const char* prefix, int index) const;
    void ShowColour(uint32_t argb, bool palette);
    void ShowEdits();
    void PresetChosen(int index);
    void SlotChosen(int index);
    void EditLeft(int component);
    int SelectedSlot() const;

    uint32_t colour_;
    bool sevenColours_ = false;
    ColorOptionFile file_;
};

}  // namespace omni
