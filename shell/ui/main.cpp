/*
 * Starts the Qt application named Omnivar512. When RestartScaledIfNeeded returns true, this
 * process exits with 0; otherwise RunApplication runs it.
 */
#include <QApplication>

#include "shell/ui/Application.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Omnivar512"));
    QApplication::setQuitOnLastWindowClosed(false);  // the window hides to the tray
    if (omni::RestartScaledIfNeeded(argc, argv)) return 0;
    return omni::RunApplication(app);
}
