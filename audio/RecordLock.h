#pragma once

namespace omni {

// The lock another program holds while it does the music recording itself
// (named after the product identifier + "AudioRecord").
//
// Contract: IsHeld() tells at once whether another process holds the lock
// now; it never waits and never keeps the lock.
class RecordLock {
public:
    virtual ~RecordLock() = default;
    virtual bool IsHeld() = 0;
};

}  // namespace omni
