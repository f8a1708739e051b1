#include <QApplication>

#include "shell/ui/MainWindow.h"
#include "shell/ui/UiStartup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Omnivar512"));
    QApplication::setQuitOnLastWindowClosed(false);  // the window hides to the tray
    omni::LoadSkin(omni::SkinFolderBesideProgram());

    omni::MainWindow window;
    if (!window.Create(nullptr, "Omnivar512", 0, 0, 800, 572)) return 1;
    window.CenterWindow();
    window.ShowWindow(true);
    omni::ScheduleScreenshotIfAsked(window.GetWidget());
    return app.exec();
}
