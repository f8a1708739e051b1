/*
 * Turns key presses and releases seen in the program's own widgets into scan-code records for the
 * receiver. Install adds or removes an application-wide event filter, and grabs or releases the
 * window's keyboard, only when the wanted state changes. eventFilter then swallows every key event
 * that reaches a widget and reports it with the mode last passed to Install, counting held Alt
 * keys so KeyMessageOf learns whether Alt is down.
 */
#include "shell/ui/KeyCapture.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "devices/KeyCodeTables.h"

namespace omni {
namespace {

// X11 and Wayland number keys as the Linux key code plus 8.
constexpr quint32 kWindowSystemKeyOffset = 8;

}  // namespace

KeyCapture::~KeyCapture() {
    Uninstall();
}

int KeyCapture::Install(int mode, bool keyboard, bool /*mouse*/) {
    QCoreApplication* app = QCoreApplication::instance();
    // Filtering needs both keyboard capture and a running application; without an application
    // instance, Install still stores the mode and reports success.
    const bool filter = keyboard && app;
    if (filter != filtering_) {
        if (filter) {
            app->installEventFilter(this);
            if (window_) window_->grabKeyboard();
        } else {
            if (app) app->removeEventFilter(this);
            if (window_) window_->releaseKeyboard();
        }
        filtering_ = filter;
    }
    // Resetting the Alt count whenever filtering is off keeps a release missed while uninstalled
    // from leaving Alt counted as held at the next install.
    if (!filtering_) altsDown_ = 0;
    mode_ = mode;
    return 1;
}

int KeyCapture::Uninstall() {
    // Uninstall reports 1 only when a nonzero mode was installed; the call below sets the mode
    // back to 0.
    const int installed = mode_ ? 1 : 0;
    Install(0, false, false);
    return installed;
}

bool KeyCapture::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    // A key reaches the filter once for each widget it travels through.
    if (!watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const quint32 native = key->nativeScanCode();
    // Native codes of 8 or less have no Linux key code and get no scan code.
    const auto scan = native > kWindowSystemKeyOffset
                          ? ScanCodeOfEvdevKey(native - kWindowSystemKeyOffset)
                          : std::nullopt;
    if (!scan || key->isAutoRepeat()) return true;
    const bool pressed = event->type() == QEvent::KeyPress;
    // Clamped at zero, so a release whose press was never seen (Alt pressed before install) cannot
    // push the count negative.
    if (scan->code == kAltScanCode) altsDown_ = std::max(0, altsDown_ + (pressed ? 1 : -1));
    KeyHookRecord record;
    record.scanCode = scan->code;
    record.flags = scan->extended ? kKeyHookExtended : 0;
    record.time = static_cast<uint32_t>(key->timestamp());
    receiver_.OnCapturedKey(mode_, KeyMessageOf(pressed, altsDown_ > 0), record);
    return true;
}

}  // namespace omni
