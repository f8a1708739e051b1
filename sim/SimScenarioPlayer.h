#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/Clock.h"
#include "platform/WorkerThread.h"
#include "sim/SimScenario.h"

namespace omni {

class SimBackend;

// Plays a scenario against the simulated devices, each event at its time
// from the player's construction.
//
// Contract: PlayDue() plays every event whose time has come on the clock and
// says how long until the next one. Start() runs that on a thread of its own
// that sleeps on its stop event until the next due time (never polling) and
// ends after the last event; Stop() (also the destructor) ends it promptly.
class SimScenarioPlayer {
public:
    SimScenarioPlayer(SimBackend& backend, SimScenario scenario,
                      Clock& clock = SystemClock::Instance());
    ~SimScenarioPlayer();
    SimScenarioPlayer(const SimScenarioPlayer&) = delete;
    SimScenarioPlayer& operator=(const SimScenarioPlayer&) = delete;

    // Milliseconds until the next event, or -1 when every event has been played.
    int PlayDue();
    size_t PlayedCount() const;

    void Start();
    void Stop();

private:
    SimBackend& backend_;
    const SimScenario scenario_;
    Clock& clock_;
    const uint64_t startMs_;
    mutable std::mutex mutex_;
    size_t next_ = 0;
    WorkerThread thread_;
};

}  // namespace omni
