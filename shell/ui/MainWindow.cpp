/*
 * Implements the desktop main window: it creates the skin's custom controls and layout pages,
 * handles its own title-bar, tray and menu clicks until handlers are attached, and opens the modal
 * child windows. AttachLogic makes CMainWnd the notify, message, tray and menu handler and the
 * receiver of captured input. HandleMessage applies WM_LANGUAGE_CHANGED itself, answers the tray
 * message without the handler, and lets the message handler take the rest. On kDestroy it always
 * removes the tray icon and ends the program. The settings, about and palette windows live on the
 * stack, and their pointers or flags are set only while ShowModal runs, which blocks a second copy
 * and lets language changes reach the open windows.
 */
#include "shell/ui/MainWindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QProcess>
#include <QScreen>
#include <QWidget>

#include "platform/ControlName.h"
#include "platform/DebugOutput.h"
#include "shell/AppMessages.h"
#include "shell/CMainWnd.h"
#include "shell/ui/ImageString.h"
#include "shell/ui/MakeInputCapture.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/WindowMessage.h"
#include "shell/ui/controls/CustomControls.h"
#include "shell/ui/dialogs/CColorSelectWnd.h"
#include "shell/ui/dialogs/MusicWnd.h"

namespace omni {

namespace {

// Layout tags of the main window's skin and the files they stand for.
struct LayoutTag {
    const char* tag;
    const char* file;
};

// Searched in order by CreateControl, but only after the custom controls.
constexpr LayoutTag kLayoutTags[] = {
    {"DeviceProfileUI", "XML\\CustomControlXML\\DeviceProfile.xml"},
    {"LightSetControlUI", "XML\\CustomControlXML\\LightControl.xml"},
    {"LightSetControlWideUI", "XML\\CustomControlXML\\LightControlWide.xml"},
    {"Voice6533SetControlUI", "XML\\CustomControlXML\\Voice6533Control.xml"},
    {"MagicSetControlUI", "XML\\CustomControlXML\\MagicControl.xml"},
    {"KeySetControlUI", "XML\\CustomControlXML\\KeySetControl.xml"},
    {"KeySetControlNarrowUI", "XML\\CustomControlXML\\KeySetControlNarrow.xml"},
    {"MacroSetControlUI", "XML\\CustomControlXML\\MacroControl.xml"},
    {"ShootKeySetControlUI", "XML\\CustomControlXML\\ShootControl.xml"},
    {"VirtualSetControlUI", "XML\\CustomControlXML\\VirtualSet.xml"},
    {"NoDeviceLinkUI", "XML\\CustomControlXML\\NoDeviceLink.xml"},
};

// "Profile Files(*.json)" with "*.json;" as a Qt filter: "Profile Files (*.json)".
QString FileFilter(const std::string& filter, const std::string& pattern) {
    QString name = QString::fromStdString(filter);
    // Everything from the first '(' on is dropped, so a description that carries its own pattern
    // list gets the list built from pattern instead.
    if (const qsizetype open = name.indexOf(QLatin1Char('(')); open >= 0) name.truncate(open);
    QStringList patterns =
        QString::fromStdString(pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // An empty or all-';' pattern still gives a filter that matches every file: FileFilter("All",
    // "") gives "All (*)".
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    return name.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

}  // namespace

MainWindow::MainWindow() = default;

MainWindow::~MainWindow() = default;

// A custom control wins over a layout tag of the same name; an unknown tag gives null.
QWidget* MainWindow::CreateControl(const std::string& tag, QWidget* parent) {
    if (QWidget* control = CreateCustomControl(tag, parent)) return control;
    for (const LayoutTag& row : kLayoutTags) {
        if (NameEquals(row.tag, tag)) return CDialogBuilder::Create(row.file, this, parent);
    }
    return nullptr;
}

void MainWindow::InitWindow() {
    // A language object applies the saved choice; otherwise the Chinese language file is loaded
    // and the texts are reloaded directly.
    if (language_) {
        language_->ApplyLanguage(language_->SavedLanguageIndex());
    } else {
        CResourceManager::GetInstance().LoadLanguage("lan_cn.xml");
        CResourceManager::GetInstance().ReloadText();
    }
    GetWidget()->setWindowIcon(QIcon(ResolveSkinImage("common/logo.svg")));
    // Made here because the capture needs the window's widget, which holds the keyboard in
    // window-only capture.
    capture_ = MakeInputCapture(*this, GetWidget());
    // A missing tray is only logged; the window keeps working without a notification area.
    if (!tray_.CreateTrayIcon(this, kTrayMessage, "common/logo.svg", "Omnivar512")) {
        DebugOutput::Write("no notification area: the main window minimises instead of hiding");
    }
    UpdateNoDeviceNotice();
}

void MainWindow::UpdateNoDeviceNotice() {
    UiControl* notice = FindControl("No_device_Link");
    if (!notice) return;
    // Only a visible tab counts. Without the tab layout, anyTab stays false and the notice is
    // shown.
    bool anyTab = false;
    if (UiControl* tabs = FindControl("device_select_layout")) {
        for (int i = 0; i < tabs->GetCount(); ++i)
            anyTab = anyTab || tabs->GetItemAt(i)->IsVisible();
    }
    notice->SetVisible(!anyTab);
}

void MainWindow::Notify(TNotifyUI& msg) {
    // An attached handler replaces the built-in click handling, but the base class still sees
    // every notification.
    if (notifyHandler_) {
        notifyHandler_->Notify(msg);
    } else if (msg.type == NotifyType::Click && msg.pSender) {
        OnOwnClick(msg.pSender->GetName());
    }
    WindowImplBase::Notify(msg);
}

void MainWindow::OnOwnClick(const std::string& name) {
    if (NameEquals(name, "closebtn")) {
        if (HasTray()) {
            Hide();
        } else {
            Minimize();
        }
    } else if (NameEquals(name, "minbtn")) {
        Minimize();
    } else if (NameEquals(name, "restorebtn")) {
        Restore();
    } else if (NameEquals(name, "nodevice_ok_btn")) {
        if (HasTray()) {
            Hide();
        } else if (UiControl* notice = FindControl("No_device_Link")) {
            notice->SetVisible(false);
        }
    }
}

// Precedence: an attached tray handler first; otherwise a right click opens the menu, and a left
// click hides a visible, unminimised window or else refreshes the notice and brings the window
// back.
void MainWindow::OnTrayClick(bool rightButton) {
    if (trayHandler_) {
        trayHandler_(rightButton);
    } else if (rightButton) {
        ShowTrayMenu();
    } else if (IsVisible() && !IsMinimized()) {
        Hide();
    } else {
        UpdateNoDeviceNotice();
        BringToFront();
    }
}

void MainWindow::OnMenuCommand(const MenuCmd& cmd) {
    if (menuHandler_) {
        menuHandler_(cmd);
    } else if (NameEquals(cmd.name, "exit")) {
        Quit();
    }
}

void MainWindow::ShowTrayMenu() {
    // Each call builds a fresh menu from the file, and the assignment destroys the previous one. A
    // missing or malformed file leaves menu_ null.
    menu_ = CMenuWnd::Create("menu.xml", GetWidget());
    if (!menu_) return;
    menu_->SetCommandHandler([this](const MenuCmd& cmd) { OnMenuCommand(cmd); });
    menu_->Show(QCursor::pos(), kMenuAlignRight | kMenuAlignBottom);
}

bool MainWindow::IsVisible() const {
    return GetWidget() && GetWidget()->isVisible();
}

bool MainWindow::IsMinimized() const {
    return GetWidget() && GetWidget()->isMinimized();
}

void MainWindow::Show() {
    ShowWindow(true);
}

void MainWindow::Hide() {
    ShowWindow(false);
}

// Restore comes first so a minimised window returns to its normal state before it is shown.
void MainWindow::BringToFront() {
    Restore();
    ShowWindow(true);
}

void MainWindow::Repaint() {
    if (GetWidget()) GetWidget()->update();
}

int MainWindow::ScreenWidth() const {
    QScreen* screen = GetWidget() ? GetWidget()->screen() : nullptr;
    // Physical pixels, the logical geometry times the device pixel ratio: 1280 logical pixels at
    // ratio 1.5 give 1920. The result is 0 without a widget or screen.
    return screen ? qRound(screen->geometry().width() * screen->devicePixelRatio()) : 0;
}

int MainWindow::ScreenHeight() const {
    QScreen* screen = GetWidget() ? GetWidget()->screen() : nullptr;
    return screen ? qRound(screen->geometry().height() * screen->devicePixelRatio()) : 0;
}

bool MainWindow::RunProgram(const std::string& program, const std::string& arguments,
                            const std::string& folder) {
    // Program and folder are taken relative to the executable's directory, and absolute paths pass
    // through unchanged. The arguments are split by Qt's shell-like quoting, and the program runs
    // detached; false means it could not be started.
    const QDir base(QCoreApplication::applicationDirPath());
    const QString path = base.absoluteFilePath(QString::fromStdString(program));
    const QString dir = base.absoluteFilePath(QString::fromStdString(folder));
    return QProcess::startDetached(path, QProcess::splitCommand(QString::fromStdString(arguments)),
                                   dir);
}

std::string MainWindow::OpenFileDialog(const std::string& filter, const std::string& pattern) {
    // A cancelled dialog gives an empty string.
    return QFileDialog::getOpenFileName(GetWidget(), QString(), QString(),
                                        FileFilter(filter, pattern))
        .toStdString();
}

std::string MainWindow::SaveFileDialog(const std::string& filter, const std::string& pattern) {
    return QFileDialog::getSaveFileName(GetWidget(), QString(), QString(),
                                        FileFilter(filter, pattern))
        .toStdString();
}

void MainWindow::AttachLogic(CMainWnd& logic) {
    SetNotifyHandler(&logic);
    // Activation, hover and destroy are passed on but reported as not handled, so HandleMessage
    // still continues to the base class; the other messages count as handled only when CMainWnd
    // says so.
    SetMessageHandler([&logic](uint32_t message, uintptr_t w, intptr_t l) {
        switch (message) {
            case WindowMessage::kActivate:
                logic.OnActivate(w != 0);
                return false;
            case WindowMessage::kMouseHover:
            case WindowMessage::kMouseLeave:
                logic.OnHover(message == WindowMessage::kMouseHover);
                return false;
            case WindowMessage::kDestroy:
                logic.OnDestroy();
                return false;
            default:
                return logic.HandleMessage(message, w, l);
        }
    });
    // Captured input arrives at this window, the receiver given to the capture in InitWindow, and
    // is forwarded from here.
    captureReceiver_ = &logic;
    SetTrayHandler([&logic](bool right) { logic.OnTrayClick(right); });
    // The menu command is passed on as a brace list of name, user data, text and check state.
    SetMenuHandler([&logic](const MenuCmd& cmd) {
        logic.OnMenuCommand({cmd.name, cmd.userData, cmd.text, cmd.checked});
    });
    // The logic's InitWindow runs last, once every handler is in place.
    logic.InitWindow();
}

// Before AttachLogic, captured input is dropped.
void MainWindow::OnCapturedKey(int mode, uintptr_t keyMessage, const KeyHookRecord& record) {
    if (captureReceiver_) captureReceiver_->OnCapturedKey(mode, keyMessage, record);
}

void MainWindow::OnCapturedMouse(int mode, uintptr_t mouseMessage, const MouseHookRecord& record) {
    if (captureReceiver_) captureReceiver_->OnCapturedMouse(mode, mouseMessage, record);
}

void MainWindow::SetLanguage(InterfaceLanguage* language) {
    language_ = language;
    if (!language_) return;
    language_->SetAppliedHandler([this](int index) {
        // Repaints so the new texts show at once.
        Repaint();
        // The open child windows follow at once.
        if (settings_) settings_->SendMessage(WM_LANGUAGE_CHANGED, static_cast<uintptr_t>(index));
        if (about_) about_->SendMessage(WM_LANGUAGE_CHANGED, static_cast<uintptr_t>(index));
    });
}

void MainWindow::OpenAbout() {
    // Only one about window at a time. It lives in this stack frame, and about_ points to it only
    // while ShowModal runs.
    if (about_) return;
    CAboutWnd about;
    if (!about.Create(this)) return;
    about.SetQuitHandler([this] { Quit(); });
    about.SetVersionText(kApplicationVersionText);
    about.CenterWindow();
    about_ = &about;
    about.ShowModal();
    about_ = nullptr;
}

bool MainWindow::EditMusicStyles(MusicStyles& styles, int dpi) {
    MusicWnd window(styles);
    if (!window.Create(this)) return false;
    window.SetQuitHandler([this] { Quit(); });
    window.SetDpi(dpi);
    window.CenterWindow();
    // The styles are copied back only when the window ends with result 1; otherwise the caller's
    // styles stay untouched.
    if (window.ShowModal() != 1) return false;
    styles = window.Styles();
    return true;
}

bool MainWindow::ChooseColour(Argb start, Argb& chosen) {
    if (choosingColour_ || !folders_) return false;
    CColorSelectWnd window(start, *folders_);
    if (!window.Create(this)) return false;
    window.SetQuitHandler([this] { Quit(); });
    window.SetDpi(Dpi());
    window.CenterWindow();
    // The flag blocks a second palette window while this one's modal loop runs.
    choosingColour_ = true;
    const int result = window.ShowModal();
    choosingColour_ = false;
    if (result != 1) return false;
    chosen = window.Colour();
    return true;
}

void MainWindow::OpenSettings(bool centred) {
    if (settings_) return;
    std::vector<LanguageEntry> languages;
    if (language_) languages = language_->Languages();
    // Without a language object, the settings window gets an empty language list and index 0.
    CSetWnd settings(languages, language_ ? language_->CurrentIndex() : 0);
    settings.SetSendToMainWindow([this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        // Messages from the settings window reach this window synchronously.
        SendMessage(message, wParam, lParam);
    });
    settings.SetQuitHandler([this] { Quit(); });
    if (!settings.Create(this)) return;
    if (centred) {
        settings.CenterWindow();
    } else {
        settings.PlaceBesideOwner();
    }
    settings.SetDpi(Dpi());
    settings_ = &settings;
    settings.ShowModal();
    settings_ = nullptr;
}

void MainWindow::ForwardToSettings(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Posted rather than sent, so the settings window handles the message in its own turn; nothing
    // happens while it is closed.
    if (settings_) settings_->PostMessage(message, wParam, lParam);
}

void MainWindow::CloseChildWindows() {
    if (settings_) settings_->Close(0);
    if (about_) about_->Close(0);
}

intptr_t MainWindow::HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, bool& handled) {
    // The language change is applied here and then still falls through to the handlers below.
    if (msg == WM_LANGUAGE_CHANGED && language_) {
        language_->ApplyLanguage(static_cast<int>(wParam));
    }
    if (msg == kTrayMessage) {
        handled = true;
        // Only button releases count as tray clicks; the tray message is swallowed for every other
        // mouse event.
        if (lParam == WindowMessage::kLButtonUp || lParam == WindowMessage::kRButtonUp) {
            OnTrayClick(lParam == WindowMessage::kRButtonUp);
        }
        return 0;
    }
    // The handler also sees kDestroy, before the shutdown below runs regardless of its answer.
    const bool taken = messageHandler_ && messageHandler_(msg, wParam, lParam);
    if (msg == WindowMessage::kDestroy) {
        // The program ends once the current message is handled.
        tray_.DeleteTrayIcon();
        Loop().Post([] { QCoreApplication::exit(0); });
        handled = true;
        return 0;
    }
    if (taken) {
        handled = true;
        return 0;
    }
    return WindowImplBase::HandleMessage(msg, wParam, lParam, handled);
}

}  // namespace omni
