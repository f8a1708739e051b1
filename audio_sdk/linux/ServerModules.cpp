/*
 * Builds the argument text of the two modules the library loads into the sound server and
 * recognises them again from the text the server reports. Both builders quote device names and
 * write the role tag into the properties of what the module creates. RoleOf matches on the module
 * name and that tag in the argument.
 */
#include "audio_sdk/linux/ServerModules.h"

namespace omni::audio {

namespace {

// Written into the loopback's argument as latency_msec=20.
constexpr int kMonitorLatencyMs = 20;

// A device name as a module argument value: quoted, with quotes and
// backslashes escaped, so a name never splits into further arguments.
std::string Quoted(std::string_view text) {
    // Example: the name a"b becomes "a\"b" with its surrounding quotes.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

ModuleLoad MonitorLoopback(std::string_view sourceName, std::string_view sinkName) {
    // The two dont_move flags keep the loopback on the headset's source and sink; the role tag on
    // both ends is what RoleOf finds later.
    return {"module-loopback",
            "source=" + Quoted(sourceName) + " sink=" + Quoted(sinkName) +
                " latency_msec=" + std::to_string(kMonitorLatencyMs) +
                " source_dont_move=true sink_dont_move=true"
                " sink_input_properties='omnivar512.role=monitor media.name=\"Microphone monitoring\"'"
                " source_output_properties='omnivar512.role=monitor media.name=\"Microphone monitoring\"'"};
}

ModuleLoad EqualiserSink(std::string_view sinkName, const EqBands& bands) {
    // sink_master makes the new sink feed the headset's sink, so streams moved onto it play
    // through the equaliser.
    return {"module-ladspa-sink",
            "sink_master=" + Quoted(sinkName) + " plugin=" + kEqPlugin + " label=" +
                kEqPluginLabel + " control=" + EqControlText(bands) +
                " sink_properties='omnivar512.role=equaliser device.description=\"Headset equaliser\"'"};
}

OwnModuleRole RoleOf(std::string_view moduleName, std::string_view argument) {
    // A plain substring search, so only modules whose argument carries the tag, as the builders
    // write it, count as ours.
    if (moduleName == "module-loopback" &&
        argument.find("omnivar512.role=monitor") != std::string_view::npos)
        return OwnModuleRole::kMonitor;
    if (moduleName == "module-ladspa-sink" &&
        argument.find("omnivar512.role=equaliser") != std::string_view::npos)
        return OwnModuleRole::kEqualiser;
    return OwnModuleRole::kNone;
}

}  // namespace omni::audio
