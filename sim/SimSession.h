#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "sim/SimBackend.h"
#include "sim/SimScenarioPlayer.h"

namespace omni {

// The simulated devices a program runs on, and the scenario played on them.
struct SimSession {
    std::unique_ptr<SimBackend> backend;
    std::unique_ptr<SimScenarioPlayer> player;  // none without a script; destroyed first
};

// A session from the variables' texts: nothing when `simulate` is empty (the
// program then drives the real hardware). A script that cannot be read is
// reported on the debug output and the devices run without it. The player is
// started.
std::optional<SimSession> StartSimSession(std::string_view simulate, std::string_view scriptPath);

// The same from OMNIVAR512_SIMULATE and OMNIVAR512_SIM_SCRIPT.
std::optional<SimSession> StartSimSessionFromEnvironment();

}  // namespace omni
