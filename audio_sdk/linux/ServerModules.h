#pragma once

#include <string>
#include <string_view>

#include "audio_sdk/linux/EqualiserBands.h"

namespace omni::audio {

// What the library loads into the sound server, tagged as ours with the
// property "omnivar512.role" on what each module creates, so that after a
// crash or restart it finds its own among the server's modules.
enum class OwnModuleRole { kNone, kMonitor, kEqualiser };

struct ModuleLoad {
    std::string name;
    std::string argument;
    bool operator==(const ModuleLoad&) const = default;
};

// Monitoring: the headset's microphone played into its own sink at low latency.
ModuleLoad MonitorLoopback(std::string_view sourceName, std::string_view sinkName);

// The equaliser sink in front of the headset's sink, with the bands' gains.
ModuleLoad EqualiserSink(std::string_view sinkName, const EqBands& bands);

// Which of ours a module is, from the argument text the server reports.
OwnModuleRole RoleOf(std::string_view moduleName, std::string_view argument);

// The tag as it appears on the sinks and sink inputs the modules create.
constexpr char kRoleProperty[] = "omnivar512.role";

}  // namespace omni::audio
