/*
 * Uses desktop-wide X11 capture, told about the program's window, when Qt runs on xcb and it
 * opens; otherwise capture stays inside the program's windows.
 */
#include "shell/ui/MakeInputCapture.h"

#include <QGuiApplication>
#include <QWidget>

#include "shell/ui/KeyCapture.h"
#include "shell/ui/X11InputCapture.h"

namespace omni {

std::unique_ptr<InputCapture> MakeInputCapture(InputCaptureReceiver& receiver, QWidget* window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto desktop = X11InputCapture::Open(receiver)) {
            desktop->SetOwnWindow(window);
            return desktop;
        }
    }
    return std::make_unique<KeyCapture>(receiver, window);
}

}  // namespace omni
