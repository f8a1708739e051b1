/*
 * Builds a simulated session from the texts of the simulate and script variables. An empty
 * simulate word gives no session. Otherwise the session holds a backend with the named appearances
 * plugged in and, when the script loads, a player that has already started against that backend.
 */
#include "sim/SimSession.h"

#include <cstdlib>
#include <string>

#include "platform/DebugOutput.h"
#include "sim/SimAppearanceRef.h"
#include "sim/SimulateVariable.h"

namespace omni {

std::optional<SimSession> StartSimSession(std::string_view simulate, std::string_view scriptPath) {
    // A simulate text that SimNormalWord reduces to nothing means that no session is made.
    if (SimNormalWord(simulate).empty()) return std::nullopt;
    SimSession session;
    session.backend = MakeSimBackend(simulate);
    if (!scriptPath.empty()) {
        const std::string path(scriptPath);
        if (auto scenario = SimScenario::Load(path)) {
            // The player keeps a reference to the backend, which the same session owns.
            session.player =
                std::make_unique<SimScenarioPlayer>(*session.backend, std::move(*scenario));
            session.player->Start();
        } else {
            DebugOutput::Writef("%s: cannot read \"%s\"", kSimScriptVariable, path.c_str());
        }
    }
    return session;
}

std::optional<SimSession> StartSimSessionFromEnvironment() {
    const char* simulate = std::getenv(kSimulateVariable);
    const char* script = std::getenv(kSimScriptVariable);
    // A variable that is not set counts as empty.
    return StartSimSession(simulate ? simulate : "", script ? script : "");
}

}  // namespace omni
