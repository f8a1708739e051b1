#include "shell/ui/UiStartup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "platform/DebugOutput.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/controls/CustomControls.h"

namespace omni {

namespace {

// The theme's colours for what the style sheet does not reach (menus'
// shadows, native dialogs).
QPalette DarkPalette() {
    QPalette p;
    const QColor window(0x16, 0x16, 0x1A), panel(0x20, 0x21, 0x26), text(Qt::white);
    const QColor disabled(0x66, 0x66, 0x66), accent(0x00, 0x99, 0xFF);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::Base, panel);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Button, panel);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, panel);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabled);
    }
    return p;
}

}  // namespace

QString ProgramResourceFolder(const QString& name) {
    const QDir program(QCoreApplication::applicationDirPath());
    if (program.exists(name)) return program.filePath(name + QLatin1Char('/'));
    // An installed program keeps its resources in its share folder.
    const QString installed = program.filePath(QStringLiteral("../share/omnivar512/") + name);
    if (QDir(installed).exists()) return QDir::cleanPath(installed) + QLatin1Char('/');
    return program.filePath(name + QLatin1Char('/'));
}

QString SkinFolderBesideProgram() {
    return ProgramResourceFolder(QStringLiteral("skin"));
}

bool LoadSkin(const QString& skinFolder) {
    CResourceManager& res = CResourceManager::GetInstance();
    res.SetResourcePath(skinFolder);
    const bool ok = res.LoadResource("res.xml");
    RegisterCustomControls();
    res.Fonts().SetFace(QStringLiteral("汉仪菱心体简"));
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setPalette(DarkPalette());
        QFile qss(res.SkinFile("style.qss"));
        if (qss.open(QIODevice::ReadOnly)) {
            QString sheet = QString::fromUtf8(qss.readAll());
            sheet.replace(QLatin1String("@skin/"),
                          QDir(res.GetResourcePath()).absolutePath() + '/');
            app->setStyleSheet(sheet);
        }
    }
    return ok;
}

namespace {

QAbstractButton* ButtonNamed(UiControl* within, const char* name) {
    UiControl* control = within ? within->FindSubControl(name) : nullptr;
    return qobject_cast<QAbstractButton*>(QtControl::WidgetOf(control));
}

// The button of the device tab whose user data is `tab`, once it shows.
QAbstractButton* TabButton(QWidget* window, const QString& tab) {
    UiControl* row = QtControl::Of(window)->FindSubControl("device_select_layout");
    for (int i = 0; row && i < row->GetCount(); ++i) {
        UiControl* item = row->GetItemAt(i);
        if (item->IsVisible() && QString::fromStdString(item->GetUserData()) == tab)
            return ButtonNamed(item, "device_select");
    }
    return nullptr;
}

// Shows what was asked, then calls done (at once when nothing was asked).
void ShowAskedPanel(QPointer<QWidget> window, const QString& panel, int triesLeft,
                    const std::function<void()>& done) {
    if (!window) return;
    if (panel.isEmpty()) return done();
    const bool hide = panel == QLatin1String("hidden");
    if (QAbstractButton* tab = TabButton(window, hide ? QStringLiteral("keyboard") : panel)) {
        if (!hide) {
            tab->click();
            DebugOutput::Writef("shown as asked: %s", panel.toUtf8().constData());
            return done();
        }
        // The window brings itself to the front once the first search for
        // devices is over, a moment after the tabs come: close it after that.
        QTimer::singleShot(1500, qApp, [window, done] {
            if (!window) return;
            if (QAbstractButton* close = ButtonNamed(QtControl::Of(window), "closebtn"))
                close->click();
            window->hide();
            DebugOutput::Write("shown as asked: hidden");
            done();
        });
        return;
    }
    if (triesLeft == 0) {
        DebugOutput::Writef("no device tab \"%s\" to show", panel.toUtf8().constData());
        return done();
    }
    QTimer::singleShot(100, qApp, [=] { ShowAskedPanel(window, panel, triesLeft - 1, done); });
}

// Clicks, in order, the visible button named by each of `names` (a page's
// option, a record button), a third of a second apart, then calls done.
void ClickAsked(QPointer<QWidget> window, QStringList names, const std::function<void()>& done) {
    if (!window) return;
    if (names.isEmpty()) return done();
    const QString name = names.takeFirst();
    QAbstractButton* target = nullptr;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>(name)) {
        if (button->isVisible()) target = button;
    }
    if (target) {
        target->click();
        DebugOutput::Writef("clicked as asked: %s", name.toUtf8().constData());
    } else {
        DebugOutput::Writef("no visible button \"%s\" to click", name.toUtf8().constData());
    }
    QTimer::singleShot(300, qApp, [=] { ClickAsked(window, names, done); });
}

}  // namespace

void ScheduleScreenshotIfAsked(QWidget* window) {
    const QString path = qEnvironmentVariable("OMNIVAR512_SCREENSHOT");
    QPointer<QWidget> target(window);
    // A picture that needs time to show (music lighting) may ask for a later shot.
    bool delayOk = false;
    int delayMs = qEnvironmentVariableIntValue("OMNIVAR512_SCREENSHOT_AFTER_MS", &delayOk);
    if (!delayOk || delayMs < 0) delayMs = 1000;
    const QStringList clicks =
        qEnvironmentVariable("OMNIVAR512_CLICK").split(u',', Qt::SkipEmptyParts);
    auto shoot = [target, path, delayMs] {
        if (path.isEmpty()) return;
        QTimer::singleShot(delayMs, qApp, [target, path] {
            const bool saved = target && target->grab().save(path, "PNG");
            if (!saved)
                DebugOutput::Writef("screenshot not written: %s", path.toUtf8().constData());
            QCoreApplication::exit(saved ? 0 : 1);
        });
    };
    ShowAskedPanel(target, qEnvironmentVariable("OMNIVAR512_SHOW_PANEL"), 100,
                   [target, clicks, shoot] {
                       // Let the panel lay itself out before clicking in it.
                       QTimer::singleShot(clicks.isEmpty() ? 0 : 500, qApp,
                                          [=] { ClickAsked(target, clicks, shoot); });
                   });
}

}  // namespace omni
