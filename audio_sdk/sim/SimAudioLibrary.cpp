// The simulated headset's audio library: answers every property of the
// contract from memory, keeps what it is set to and logs every call for tests.
// One instance per process, as a loaded library is; tests reset it.

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "audio_sdk/PropertyTable.h"
#include "audio_sdk/PropertyText.h"
#include "audio_sdk/sim/SimAudioControl.h"

using namespace omni::audio;

namespace {

// The single in-memory device: endpoints per flow, indexed by the flow value, and property texts
// keyed by flow and name; the mutex guards every field.
struct SimState {
    std::mutex mutex;
    std::vector<OmniAudioEndpoint> endpoints[2];
    std::map<std::pair<int32_t, std::string>, std::string> values;  // absent: gets fail
    std::string log;
    int32_t initResult = 0;
    bool initialised = false;
};

// A function-local static, so it is built on first use even from another static's initialiser.
SimState& State() {
    static SimState state;
    return state;
}

// Example: 5 gives "5,0,0,0,0,0,0", seven words with only the first set.
std::string FeatureText(uint32_t word0) { return std::to_string(word0) + ",0,0,0,0,0,0"; }

// Caller holds the mutex; initialised is not touched, so a reset keeps the library initialised or
// not as it was.
void ResetLocked(SimState& s) {
    s.endpoints[kOmniFlowRender] = {{0, kOmniEndpointHeadphones, 0, kOmniEndpointActive}};
    s.endpoints[kOmniFlowCapture] = {{0, kOmniEndpointMicrophone, 0, kOmniEndpointActive}};
    s.values.clear();
    for (const auto& p : kProperties) {
        std::string text = "0";
        if (p.name == "VolumeScalarControl") text = "1";
        if (p.name == "AAVolumeScalarControl") text = "0.5";
        if (p.name == "AAVolumeControl") text = "-18.06";
        if (p.name == "AAMuteControl") text = "1";
        if (p.name == "GetMinVol" || p.name == "GetAAMinVol") text = "-96";
        if (p.name == "GetVolStep" || p.name == "GetAAVolStep") text = "0.5";
        const int32_t flows[2] = {kOmniFlowRender, kOmniFlowCapture};
        // A property gets a value only for the flows FindProperty accepts it on, so gets of any
        // other pair fail.
        for (int32_t flow : flows)
            if (FindProperty(p.name, flow)) s.values[{flow, std::string(p.name)}] = text;
    }
    // The simulated chip has every feature.
    s.values[{kOmniFlowRender, "GetSupportFeature"}] =
        FeatureText(kOmniFeatureEqualiser | kOmniFeatureSurround | kOmniFeatureRoomEffects);
    s.values[{kOmniFlowCapture, "GetSupportFeature"}] = FeatureText(
        kOmniFeatureMonitoring | kOmniFeatureNoiseReduction | kOmniFeatureVoiceChanger);
    s.log.clear();
    s.initResult = 0;
}

// Runs the reset when the library is loaded, so the factory state is there before the first call.
struct Init {
    Init() { ResetLocked(State()); }
} init;

void Log(SimState& s, const std::string& line) { s.log += line + "\n"; }

const char* FlowName(int32_t flow) { return flow == kOmniFlowCapture ? "capture" : "render"; }

// Reads the aux words the property passes: three int32 values for the surround control, one for
// any other; no aux adds nothing.
std::string AuxText(const PropertySpec& p, void** aux) {
    if (!aux || !*aux) return {};
    const auto* w = static_cast<const int32_t*>(*aux);
    if (p.name == "VirtualSurroundEffectControl")
        return " aux " + std::to_string(w[0]) + "," + std::to_string(w[1]) + "," +
               std::to_string(w[2]);
    return " aux " + std::to_string(w[0]);
}

}  // namespace

#define OMNI_EXPORT extern "C" __attribute__((visibility("default")))

OMNI_EXPORT int32_t ConfLibInit() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    Log(s, "ConfLibInit");
    // Only a zero result marks the library initialised; property calls fail until then.
    s.initialised = s.initResult == 0;
    return s.initResult;
}

OMNI_EXPORT int32_t ConfLibUnInit() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    Log(s, "ConfLibUnInit");
    s.initialised = false;
    return kOmniAudioOk;
}

OMNI_EXPORT int32_t CreateDeviceList() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    Log(s, "CreateDeviceList");
    return kOmniAudioOk;
}

OMNI_EXPORT int32_t GetDeviceCount(int32_t flow, int32_t* count) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    Log(s, "GetDeviceCount " + std::to_string(flow));
    // Flow values index the endpoints array, so only the two flows are accepted.
    if (!count || (flow != kOmniFlowRender && flow != kOmniFlowCapture))
        return kOmniAudioBadArgument;
    *count = static_cast<int32_t>(s.endpoints[flow].size());
    return kOmniAudioOk;
}

OMNI_EXPORT int32_t GetDeviceById(int32_t flow, int32_t index, OmniAudioEndpoint* endpoint) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    Log(s, "GetDeviceById " + std::to_string(flow) + " " + std::to_string(index));
    if (!endpoint || (flow != kOmniFlowRender && flow != kOmniFlowCapture) || index < 0 ||
        index >= static_cast<int32_t>(s.endpoints[flow].size()))
        return kOmniAudioBadArgument;
    *endpoint = s.endpoints[flow][index];
    return kOmniAudioOk;
}

OMNI_EXPORT int32_t PropertyControl(OmniAudioEndpoint endpoint, const char16_t* name,
                                    void** value, void** aux, int32_t direction) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const int32_t flow = EndpointFlow(endpoint);
    const std::string key = FromUtf16(name);
    const PropertySpec* p = FindProperty(key, flow);
    std::string line = std::string(direction == kOmniSet ? "set " : "get ") + FlowName(flow) + " " + key;
    // Unknown properties and missing values are logged by name only; a missing value wins over an
    // unknown name.
    if (!p || !value || !*value) {
        Log(s, line);
        return !value || !*value ? kOmniAudioBadArgument : kOmniAudioUnknownProperty;
    }
    if (direction == kOmniGet) {
        Log(s, line + AuxText(*p, aux));
        // The call is logged before this check, so tests see calls made before initialisation.
        if (!s.initialised) return kOmniAudioNotInitialised;
        auto it = s.values.find({flow, key});
        if (it == s.values.end()) return kOmniAudioNotSupported;
        WriteText(*value, it->second);
        return kOmniAudioOk;
    }
    double v = 0;
    // Checking comes first so the log shows the parsed number even when the set is then refused.
    const int32_t checked = CheckSet(*p, *value, v);
    Log(s, line + (checked == kOmniAudioReadOnly ? "" : " " + FormatNumber(v)) + AuxText(*p, aux));
    if (!s.initialised) return kOmniAudioNotInitialised;
    if (checked != kOmniAudioOk) return checked;
    // The value is stored as formatted, so a following get answers the normalised text, not the
    // caller's text.
    s.values[{flow, key}] = FormatNumber(v);
    return kOmniAudioOk;
}

OMNI_EXPORT int32_t RegisterCallbackFunction(void*) { return kOmniAudioNotSupported; }
OMNI_EXPORT int32_t ShowAsioPanel() { return kOmniAudioNotSupported; }
OMNI_EXPORT int32_t PlayTestSound(OmniAudioEndpoint) { return kOmniAudioNotSupported; }
OMNI_EXPORT int32_t StopTestSound(OmniAudioEndpoint) { return kOmniAudioNotSupported; }
OMNI_EXPORT int32_t CloseTestSound(OmniAudioEndpoint) { return kOmniAudioNotSupported; }

// Test interface (SimAudioControl.h).

OMNI_EXPORT void OmniSimAudio_Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    ResetLocked(s);
}

OMNI_EXPORT int OmniSimAudio_Log(char* buffer, int size) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (buffer && size > 0) {
        // Example: a 30-byte log and size 10 copies 9 bytes and a NUL and still returns 30; size 0
        // only returns the length.
        const size_t n = std::min(s.log.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, s.log.data(), n);
        buffer[n] = 0;
    }
    return static_cast<int>(s.log.size());
}

OMNI_EXPORT void OmniSimAudio_SetValue(int32_t flow, const char* name, const char* text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Null text removes the entry, so gets of it fail until it is set again.
    if (text)
        s.values[{flow, name}] = text;
    else
        s.values.erase({flow, name});
}

OMNI_EXPORT void OmniSimAudio_SetEndpoints(int32_t flow, const OmniAudioEndpoint* list,
                                           int32_t count) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (flow != kOmniFlowRender && flow != kOmniFlowCapture) return;
    // A null list empties the flow.
    s.endpoints[flow].assign(list, list + (list ? count : 0));
}

OMNI_EXPORT void OmniSimAudio_SetInitResult(int32_t result) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.initResult = result;
}
