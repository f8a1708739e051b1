#pragma once

#include <cstdint>
#include <string>

#include "lighting/MusicStyles.h"
#include "platform/UiControl.h"

namespace omni {

// The real window behind the main window's logic.
//
// Contract: every call is made on the user-interface thread. Operations on a
// window that is gone do nothing.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    virtual bool IsVisible() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Restores, raises and activates the window.
    virtual void BringToFront() = 0;
    virtual void Minimize() = 0;
    virtual void Maximize() = 0;
    virtual void Restore() = 0;
    virtual void Repaint() = 0;

    // Whether the desktop shows a notification area; without one the close
    // button minimises instead of hiding, so the window is never lost.
    virtual bool HasTray() const = 0;
    // The menu "menu.xml" at the pointer.
    virtual void ShowTrayMenu() = 0;

    virtual void CloseChildWindows() = 0;
    virtual bool IsSettingsOpen() const = 0;
    virtual void OpenSettings(bool centred) = 0;
    virtual void OpenAbout() = 0;
    // Posts a message to the open settings window.
    virtual void ForwardToSettings(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;

    // Size of the monitor nearest the window, in device pixels.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // Lays the window out for a DPI of 96 or 144 (scale 1 or 1.5).
    virtual void ApplyDpi(int dpi) = 0;

    // Ends the program: the window closes and the loop ends.
    virtual void Quit() = 0;
    // Starts a program in a folder ("open"); false when it cannot be started.
    virtual bool RunProgram(const std::string& program, const std::string& arguments,
                            const std::string& folder) = 0;

    // --- Windows the routes open. A host without one does nothing. ---

    // A modal file dialog owned by the window: `filter` names the files
    // ("Profile Files(*.json)"), `pattern` lists their patterns ("*.json;").
    // The chosen path, or "" when none was chosen.
    virtual std::string OpenFileDialog(const std::string& /*filter*/,
                                       const std::string& /*pattern*/) {
        return {};
    }
    virtual std::string SaveFileDialog(const std::string& /*filter*/,
                                       const std::string& /*pattern*/) {
        return {};
    }
    // The palette, modal, starting from `start`; true with `chosen` when the
    // user confirmed a colour.
    virtual bool ChooseColour(Argb /*start*/, Argb& /*chosen*/) { return false; }
    // The music-style window, modal, on a copy of `styles`; true with the
    // edited styles when the user confirmed.
    virtual bool EditMusicStyles(MusicStyles& /*styles*/, int /*dpi*/) { return false; }
    virtual void OpenSkinChooser() {}
    virtual void OpenWebSite() {}
    // The system's own keyboard (0) or mouse (1) settings.
    virtual void OpenInputSettings(int /*which*/) {}
    // A menu layout at the pointer ("XML\\Menus\\macro_action_menu.xml").
    virtual void ShowMenu(const std::string& /*layout*/) {}
};

}  // namespace omni
