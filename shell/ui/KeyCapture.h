#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/InputCapture.h"

namespace omni {

// Capture inside the program's own windows, for any desktop (Wayland
// included): while installed, the keys pressed while the program is active
// are taken from its widgets (the main window grabs the keyboard) and
// reported by their physical position (set-1 scan code and extended flag,
// from the Linux key code the window system passes on), never by the
// character the keyboard layout makes of it. Mouse buttons stay the user's:
// they are never reported here, so clicks still work in the window.
//
// Contract: as InputCapture; `Install` always succeeds. A key with no scan
// code is swallowed without a report; a held key's repeats are dropped.
class KeyCapture final : public QObject, public InputCapture {
public:
    // `window`, when given, holds the keyboard while capture is installed.
    KeyCapture(InputCaptureReceiver& receiver, QWidget* window)
        : receiver_(receiver), window_(window) {}
    ~KeyCapture() override;

    int Install(int mode, bool keyboard, bool mouse) override;
    int Uninstall() override;
    int Mode() const override { return mode_; }
    Reach Scope() const override { return Reach::Window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputCaptureReceiver& receiver_;
    QPointer<QWidget> window_;
    int mode_ = 0;
    bool filtering_ = false;
    int altsDown_ = 0;
};

}  // namespace omni
