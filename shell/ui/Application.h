#pragma once

class QApplication;

namespace omni {

// The program from start to end: private fonts, single instance (a second
// start hands over to the first through the local socket and ends with 0),
// the registered messages, the skin and its controls, the device backend
// (the machine's hidraw devices, or simulated ones when OMNIVAR512_SIMULATE
// names them), the main window and its logic, the message loop, and the
// teardown in reverse order. Returns the process's exit code.
int RunApplication(QApplication& app);

// Applies the window's DPI rule through Qt's own scaling: on a screen wider
// than 1500 and higher than 960 pixels the program runs at 1.5 times its
// size. Qt takes its scale only when it starts, so the first start measures
// the screen and, when it must scale, starts itself again with the scale
// set. Returns true when the caller should end (the scaled program runs).
bool RestartScaledIfNeeded(int argc, char** argv);

}  // namespace omni
