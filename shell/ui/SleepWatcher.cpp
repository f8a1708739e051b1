/*
 * Subscribes to logind's PrepareForSleep signal on the system bus and passes its flag to the
 * handler; connected_ stays false when there is no bus or the subscription fails.
 */
#include "shell/ui/SleepWatcher.h"

#include <QDBusConnection>

namespace omni {

SleepWatcher::SleepWatcher(std::function<void(bool sleeping)> handler)
    : handler_(std::move(handler)) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    connected_ = bus.connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(OnPrepareForSleep(bool)));
}

void SleepWatcher::OnPrepareForSleep(bool start) {
    if (handler_) handler_(start);
}

}  // namespace omni
