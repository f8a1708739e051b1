#pragma once

#include <string>

#include "lighting/MusicStyles.h"
#include "shell/ui/dialogs/CChildWnd.h"

namespace omni {

// The music-style window ("music.xml", 369 x 276): edits a copy of the four
// styles. "audio_select_tab1".."4" choose the style the sliders
// "audio_r_slider", "audio_g_slider", "audio_b_slider" edit; leaving
// "audio_edit_name1".."4" stores that name, an emptied one becoming its
// group's default name. "okbtn" closes with 1, "closebtn" with 0; Alt+F4
// ends the program.
class MusicWnd final : public CChildWnd {
public:
    static constexpr int kWidth = 369;
    static constexpr int kHeight = 276;

    explicit MusicWnd(MusicStyles styles);

    bool Create(WindowImplBase* owner);
    // The edited styles; the selected style is the selected tab (tab 1 when
    // none is).
    MusicStyles Styles() const;

    void Notify(TNotifyUI& msg) override;

protected:
    std::string GetSkinFile() override { return "music.xml"; }
    std::string GetWindowClassName() const override { return "MusicWnd"; }
    void InitWindow() override;
    bool OnClick(const std::string& name) override;

private:
    void SelectStyle(int style);
    void StoreComponent(int component, int value);
    void StoreName(int style);
    void ShowSwatch(int style);
    UiControl* Indexed(const char* prefix, int style) const;

    MusicStyles styles_;
    int selected_ = 0;
};

}  // namespace omni
