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
    SetActive(false);
}

void KeyCapture::SetActive(bool active) {
    if (active == active_ || !QCoreApplication::instance()) return;
    active_ = active;
    if (active_)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyCapture::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    // A key reaches the filter once for each widget it travels through.
    if (!watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const quint32 native = key->nativeScanCode();
    const auto scan = native > kWindowSystemKeyOffset
                          ? ScanCodeOfEvdevKey(native - kWindowSystemKeyOffset)
                          : std::nullopt;
    if (scan && !key->isAutoRepeat() && report_) {
        KeyHookRecord record;
        record.vkCode = 0;
        record.scanCode = scan->code;
        record.flags = scan->extended ? kKeyHookExtended : 0;
        report_(event->type() == QEvent::KeyPress ? kKeyMessageDown : kKeyMessageDown + 1, record);
    }
    return true;
}

}  // namespace omni
