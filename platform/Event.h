#pragma once

#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace omni {

// A waitable event in the manner of a Win32 event object.
//
// Contract: a manual-reset event stays signalled until Reset(); an auto-reset
// event releases exactly one successful wait and clears itself. Waits take a
// time-out in milliseconds; -1 waits without limit. Safe to use from any
// thread.
class Event {
public:
    enum class Kind { ManualReset, AutoReset };

    explicit Event(Kind kind = Kind::AutoReset, bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    // True when the event was signalled within the time-out.
    bool Wait(int timeoutMs);

    // Index of the first signalled event (in the order given), or -1 after the
    // time-out. An auto-reset event that satisfies the wait is consumed.
    static int WaitAny(std::initializer_list<Event*> events, int timeoutMs);

    // Told every time the event is set, on the setting thread; lets a wait on
    // something other than events (a poll on a device file) be cut short.
    // OnSet() must not call back into the event.
    class Listener {
    public:
        virtual void OnSet() = 0;

    protected:
        ~Listener() = default;
    };
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    // Consumes the signal of an auto-reset event; true when it was set.
    bool TryConsume();

private:
    mutable std::mutex mutex_;
    bool signalled_;
    const bool manual_;
    std::vector<Listener*> listeners_;
};

}  // namespace omni
