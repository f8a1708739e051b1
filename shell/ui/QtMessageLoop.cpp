/*
 * Runs tasks and timers on the thread that owns the QtMessageLoop object, through queued Qt calls
 * and QObject timers. Post() queues; Send() queues and waits on a PendingSend, or runs the task at
 * once on the loop thread. Timers are keyed by owner and id in timers_, and byQtId_ maps Qt's
 * timer ids back to that key for timerEvent(). Both maps change only on the loop thread, under
 * mutex_, so HasTimer() can read them from other threads.
 */
#include "shell/ui/QtMessageLoop.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimerEvent>

namespace omni {

namespace {

// Releases a waiting sender when the queued call is dropped unrun (the loop
// went away first); after a run, Abandon() does nothing.
struct SendGuard {
    explicit SendGuard(std::shared_ptr<PendingSend> p) : pending(std::move(p)) {}
    ~SendGuard() { pending->Abandon(); }
    std::shared_ptr<PendingSend> pending;
};

}  // namespace

QtMessageLoop::QtMessageLoop(QObject* parent) : QObject(parent) {}

QtMessageLoop::~QtMessageLoop() = default;

QtMessageLoop& QtMessageLoop::Default() {
    // Made once, thread-safely, and moved to the application's thread; without an application it
    // stays on the thread that first asked.
    static QtMessageLoop* loop = [] {
        auto* l = new QtMessageLoop;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            l->moveToThread(app->thread());
            // Ends with the application, so queued sends are released.
            QObject::connect(app, &QObject::destroyed, [l] { delete l; });
        }
        return l;
    }();
    return *loop;
}

void QtMessageLoop::Post(Task task) {
    // Queued to this object's thread; calls still queued when the object is deleted are dropped.
    QMetaObject::invokeMethod(
        this, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

bool QtMessageLoop::Send(Task task, Event* cancel) {
    // On the loop thread the task runs at once; queueing and waiting would block the loop on
    // itself.
    if (IsLoopThread()) {
        task();
        return true;
    }
    auto pending = std::make_shared<PendingSend>(std::move(task));
    auto guard = std::make_shared<SendGuard>(pending);
    Post([guard] { guard->pending->Run(); });
    // After this the queued call holds the only guard, so its destruction, whether it ran or was
    // dropped, calls Abandon().
    guard.reset();
    return pending->Wait(cancel);
}

void QtMessageLoop::SetTimer(const void* owner, int id, int elapseMs, Task onTimer) {
    auto action = std::make_shared<Task>(std::move(onTimer));
    // A zero or negative period arms a 1 ms timer.
    const int period = elapseMs < 1 ? 1 : elapseMs;
    if (IsLoopThread()) {
        ArmOnLoop({owner, id}, period, std::move(action));
    } else {
        Post([this, owner, id, period, action] { ArmOnLoop({owner, id}, period, action); });
    }
}

void QtMessageLoop::KillTimer(const void* owner, int id) {
    if (IsLoopThread()) {
        KillOnLoop({owner, id});
    } else {
        Post([this, owner, id] { KillOnLoop({owner, id}); });
    }
}

void QtMessageLoop::KillTimers(const void* owner) {
    if (!IsLoopThread()) {
        Post([this, owner] { KillTimers(owner); });
        return;
    }
    // Keys are gathered under the lock and killed after it, since KillOnLoop() takes the same
    // non-recursive mutex.
    std::vector<Key> keys;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [key, timer] : timers_) {
            if (key.first == owner) keys.push_back(key);
        }
    }
    for (const Key& key : keys)
        KillOnLoop(key);
}

// From another thread, a SetTimer() still queued is not yet counted.
bool QtMessageLoop::HasTimer(const void* owner, int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timers_.count({owner, id}) != 0;
}

bool QtMessageLoop::IsLoopThread() const {
    return QThread::currentThread() == thread();
}

void QtMessageLoop::ArmOnLoop(Key key, int elapseMs, std::shared_ptr<Task> action) {
    // Arming a key again replaces its earlier timer.
    KillOnLoop(key);
    const int qtId = startTimer(elapseMs, Qt::PreciseTimer);
    // startTimer() returns 0 on failure, and the key then stays unarmed.
    if (qtId == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    timers_[key] = Timer{qtId, std::move(action)};
    byQtId_[qtId] = key;
}

void QtMessageLoop::KillOnLoop(Key key) {
    int qtId = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = timers_.find(key);
        if (it == timers_.end()) return;
        qtId = it->second.qtId;
        byQtId_.erase(qtId);
        timers_.erase(it);
    }
    killTimer(qtId);
}

void QtMessageLoop::timerEvent(QTimerEvent* event) {
    std::shared_ptr<Task> action;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = byQtId_.find(event->timerId());
        // A timer killed after its event was queued has no entry and is ignored.
        if (it == byQtId_.end()) return;
        action = timers_[it->second].action;
    }
    // The copy keeps the action alive while it kills or re-arms its own timer.
    (*action)();
}

}  // namespace omni
