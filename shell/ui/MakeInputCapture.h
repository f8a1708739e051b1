#pragma once

#include <memory>

#include "platform/InputCapture.h"

class QWidget;

namespace omni {

// The input capture the desktop allows: desktop-wide when Qt runs on an X11
// server (xcb) that the capture can open, otherwise inside the program's
// windows only, with `window` holding the keyboard while installed.
std::unique_ptr<InputCapture> MakeInputCapture(InputCaptureReceiver& receiver, QWidget* window);

}  // namespace omni
