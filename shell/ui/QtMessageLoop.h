#pragma once

#include <QObject>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/MessageLoop.h"

namespace omni {

// The program's message loop: the Qt event loop of the thread that made it.
//
// Contract (beyond MessageLoop's): Post() may be called from any thread and
// keeps posting order. Send() from another thread queues the task and blocks
// until it ran or `cancel` was set first; a task the loop can no longer run
// (the loop object is gone) releases its sender with false. Timers are
// precise Qt timers; SetTimer/KillTimer from another thread are carried out
// on the loop thread in posting order. Timer actions may arm or kill any
// timer, their own included.
class QtMessageLoop final : public QObject, public MessageLoop {
    Q_OBJECT
public:
    explicit QtMessageLoop(QObject* parent = nullptr);
    ~QtMessageLoop() override;

    void Post(Task task) override;
    bool Send(Task task, Event* cancel = nullptr) override;
    void SetTimer(const void* owner, int id, int elapseMs, Task onTimer) override;
    void KillTimer(const void* owner, int id) override;
    void KillTimers(const void* owner) override;
    bool HasTimer(const void* owner, int id) const override;
    bool IsLoopThread() const override;

    // The loop of the application's main thread, made on first use.
    static QtMessageLoop& Default();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    using Key = std::pair<const void*, int>;
    struct Timer {
        int qtId = 0;
        std::shared_ptr<Task> action;
    };

    void ArmOnLoop(Key key, int elapseMs, std::shared_ptr<Task> action);
    void KillOnLoop(Key key);

    mutable std::mutex mutex_;  // guards the two maps; Qt timers are touched on the loop only
    std::map<Key, Timer> timers_;
    std::map<int, Key> byQtId_;
};

}  // namespace omni
