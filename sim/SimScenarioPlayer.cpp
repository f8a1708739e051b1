/*
 * Plays a scenario's events on the backend as the clock reaches each event's time, counted from
 * construction. PlayDue holds the mutex, applies every due event in order, advances next_ and
 * returns the wait until the next event. The worker thread started by Start calls PlayDue in a
 * loop and sleeps on its stop event for that wait. Stop, which the destructor also runs, gives the
 * thread 1000 ms to exit.
 */
#include "sim/SimScenarioPlayer.h"

#include <algorithm>
#include <limits>

namespace omni {
namespace {

const StopTexts& PlayerStopTexts() {
    static const StopTexts texts{"sim script player stopped", "sim script player stop timed out"};
    return texts;
}

}  // namespace

SimScenarioPlayer::SimScenarioPlayer(SimBackend& backend, SimScenario scenario, Clock& clock)
    : backend_(backend), scenario_(std::move(scenario)), clock_(clock), startMs_(clock.NowMs()) {}

SimScenarioPlayer::~SimScenarioPlayer() {
    // Ends the thread before the members it reads are destroyed.
    Stop();
}

int SimScenarioPlayer::PlayDue() {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint64_t elapsed = clock_.NowMs() - startMs_;
    // Events are in time order, so the loop stops at the first one not yet due; for example, with
    // events at 0, 50 and 200 ms and 120 ms elapsed, two are played and 80 is returned.
    while (next_ < scenario_.events.size() && scenario_.events[next_].atMs <= elapsed) {
        ApplySimEvent(backend_, scenario_.events[next_]);
        ++next_;
    }
    if (next_ >= scenario_.events.size()) return -1;
    const uint64_t wait = scenario_.events[next_].atMs - elapsed;
    // Clamped so that a very distant event still gives a positive int rather than a negative
    // value, which the thread would read as "all played".
    return static_cast<int>(std::min<uint64_t>(wait, std::numeric_limits<int>::max()));
}

size_t SimScenarioPlayer::PlayedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return next_;
}

void SimScenarioPlayer::Start() {
    thread_.Start([this](Event& stop) {
        for (;;) {
            const int wait = PlayDue();
            // A negative wait means the script is finished, so the thread returns; a signalled
            // stop event also ends it before the wait runs out.
            if (wait < 0 || stop.Wait(wait)) return;
        }
    });
}

void SimScenarioPlayer::Stop() {
    thread_.Stop(1000, PlayerStopTexts());
}

}  // namespace omni
