#pragma once

#include <QObject>
#include <functional>

namespace omni {

// Follows the system going to sleep and waking up (logind's PrepareForSleep
// signal on the system bus).
//
// Contract: calls the handler with true before the system sleeps and false
// after it woke, on the user-interface thread. Without a system bus or
// logind it stays silent; the program runs as if the system never slept.
class SleepWatcher : public QObject {
    Q_OBJECT

public:
    explicit SleepWatcher(std::function<void(bool sleeping)> handler);
    bool IsConnected() const { return connected_; }

private slots:
    void OnPrepareForSleep(bool start);

private:
    std::function<void(bool)> handler_;
    bool connected_ = false;
};

}  // namespace omni
