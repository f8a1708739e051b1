#pragma once

#include <functional>
#include <memory>

#include "shell/MainWindowHost.h"
#include "platform/InputCapture.h"
#include "shell/ui/MenuWnd.h"
#include "shell/ui/TrayIcon.h"
#include "shell/ui/WindowImplBase.h"
#include "shell/ui/dialogs/CAboutWnd.h"
#include "shell/ui/dialogs/CSetWnd.h"
#include "shell/ui/dialogs/InterfaceLanguage.h"

namespace omni {

class DataFolders;

class CMainWnd;

// The main window on the desktop: 800 x 572, built from "XML_MAIN" (title
// bar, the row of device tabs, the page containers, the "No_device_Link"
// notice), with its notification-area icon and menu. It is the real window
// the main window's logic drives (MainWindowHost).
//
// Contract: until handlers are given, the window runs on its own:
// "closebtn" hides it to the notification area, or minimises it on a
// desktop without one (a hidden window could not come back); "minbtn"
// minimises, "restorebtn" restores; "nodevice_ok_btn" hides the window to
// the notification area (without one it only dismisses the notice); the
// other title-bar buttons do nothing; a left click on the tray icon toggles
// the window, a right click opens "menu.xml", whose "exit" ends the program.
// With handlers, notifications, window messages (timers, activation, the
// tray's kTrayMessage...), tray clicks and menu commands go to them instead.
class MainWindow : public WindowImplBase, public MainWindowHost, private InputCaptureReceiver {
public:
    static constexpr uint32_t kTrayMessage = 0x0401;
    // The title bar's buttons, as the main window's logic looks them up.
    static constexpr const char* kTitleButtons[] = {
        "closebtn",    "maxbtn",   "restorebtn",   "minbtn", "skinbtn",
        "gamemodebtn", "cloudbtn", "smarteyesbtn", "setbtn",
    };

    MainWindow();
    ~MainWindow() override;

    // Where the window's events go once the main window's logic runs.
    void SetNotifyHandler(INotifyUI* handler) { notifyHandler_ = handler; }
    // Returns true when it handled the message.
    void SetMessageHandler(std::function<bool(uint32_t, uintptr_t, intptr_t)> handler) {
        messageHandler_ = std::move(handler);
    }
    void SetTrayHandler(std::function<void(bool rightButton)> handler) {
        trayHandler_ = std::move(handler);
    }
    void SetMenuHandler(std::function<void(const MenuCmd&)> handler) {
        menuHandler_ = std::move(handler);
    }
    // Hands every notification, message, tray click, menu command and
    // captured input of the window to the main window's logic.
    void AttachLogic(CMainWnd& logic);
    // Keys and mouse buttons for recording and key capture, made with the
    // window: desktop-wide on an X11 server, otherwise only inside the
    // program's windows. Valid once the window is created.
    InputCapture* Capture() { return capture_.get(); }

    void Notify(TNotifyUI& msg) override;
    QWidget* CreateControl(const std::string& tag, QWidget* parent) override;

    // Shows "No_device_Link" when no device tab is visible, hides it otherwise.
    void UpdateNoDeviceNotice();

    // MainWindowHost.
    bool IsVisible() const override;
    bool IsMinimized() const override;
    void Show() override;
    void Hide() override;
    void BringToFront() override;
    void Minimize() override { WindowImplBase::Minimize(); }
    void Maximize() override { WindowImplBase::Maximize(); }
    void Restore() override { WindowImplBase::Restore(); }
    void Repaint() override;
    bool HasTray() const override { return tray_.IsVisible(); }
    void ShowTrayMenu() override;
    // Closes the settings and about windows when they are open.
    void CloseChildWindows() override;
    bool IsSettingsOpen() const override { return settings_ != nullptr; }
    void OpenSettings(bool centred) override;
    void OpenAbout() override;
    bool EditMusicStyles(MusicStyles& styles, int dpi) override;
    // The palette window over this one; one at a time, and none without the
    // data folders that keep its colours.
    bool ChooseColour(Argb start, Argb& chosen) override;
    void SetDataFolders(const DataFolders* folders) { folders_ = folders; }
    void ForwardToSettings(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // The interface language the window applies at start and on
    // WM_LANGUAGE_CHANGED; without one it shows Chinese.
    void SetLanguage(InterfaceLanguage* language);
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    // Qt lays the window out for the screen's pixel density itself; the DPI
    // asked for is only remembered.
    void ApplyDpi(int dpi) override { dpi_ = dpi; }
    int Dpi() const { return dpi_; }
    void Quit() override { Close(0); }
    bool RunProgram(const std::string& program, const std::string& arguments,
                    const std::string& folder) override;
    std::string OpenFileDialog(const std::string& filter, const std::string& pattern) override;
    std::string SaveFileDialog(const std::string& filter, const std::string& pattern) override;

protected:
    std::string GetSkinFile() override { return "XML_MAIN"; }
    std::string GetWindowClassName() const override { return "MainWnd"; }
    void InitWindow() override;
    intptr_t HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, bool& handled) override;

private:
    void OnOwnClick(const std::string& name);
    void OnTrayClick(bool rightButton);
    void OnMenuCommand(const MenuCmd& cmd);

    CTrayIcon tray_;
    std::unique_ptr<CMenuWnd> menu_;
    INotifyUI* notifyHandler_ = nullptr;
    std::function<bool(uint32_t, uintptr_t, intptr_t)> messageHandler_;
    std::function<void(bool)> trayHandler_;
    std::function<void(const MenuCmd&)> menuHandler_;
    int dpi_ = 96;
    InterfaceLanguage* language_ = nullptr;
    CSetWnd* settings_ = nullptr;  // while the settings window is open
    CAboutWnd* about_ = nullptr;   // while the about window is open
    void OnCapturedKey(int mode, uintptr_t keyMessage, const KeyHookRecord& record) override;
    void OnCapturedMouse(int mode, uintptr_t mouseMessage, const MouseHookRecord& record) override;

    InputCaptureReceiver* captureReceiver_ = nullptr;
    std::unique_ptr<InputCapture> capture_;
    bool choosingColour_ = false;  // while the palette window is open
    const DataFolders* folders_ = nullptr;
};

}  // namespace omni
