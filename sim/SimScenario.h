#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/SimAppearanceRef.h"
#include "sim/SimTypes.h"

namespace omni {

class SimBackend;

constexpr char kSimScriptVariable[] = "OMNIVAR512_SIM_SCRIPT";

// One timed event of a scenario script.
struct SimEvent {
    enum class Kind { Plug, Unplug, Link, Notify, Battery, FaultOn, FaultOff, FaultsOff, Write, Access };

    uint64_t atMs = 0;  // from the start of the scenario
    int line = 0;
    Kind kind = Kind::Plug;
    std::vector<SimAppearanceRef> appearances;  // plug, unplug
    SimProductKind product = SimProductKind::Keyboard;
    bool linkUp = false;                       // link
    uint16_t code = 0;                         // notify (key presses and releases too)
    uint8_t percent = 0;                       // battery
    std::optional<SimCharging> charging;       // battery
    SimFault fault;                            // fault on; fault off uses its kind
    SimRegion region = SimRegion::Parameters;  // write
    size_t offset = 0;                         // write
    std::vector<uint8_t> bytes;                // write
    SimAccess access = SimAccess::Full;        // access
};

// A scenario script: one event a line, "<ms> <event> <arguments>", '#' starts
// a comment (docs/simulator.md lists the events). A line that does not parse
// is named on the debug output and skipped.
struct SimScenario {
    std::vector<SimEvent> events;  // in time order; equal times keep their line order

    static SimScenario Parse(std::string_view text, std::string_view name = "script");
    // Nothing when the file cannot be read.
    static std::optional<SimScenario> Load(const std::string& path);
};

// Plays one event on the backend's products.
void ApplySimEvent(SimBackend& backend, const SimEvent& event);

}  // namespace omni
