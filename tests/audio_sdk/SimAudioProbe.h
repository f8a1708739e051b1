#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "audio_sdk/sim/SimAudioControl.h"

namespace omni::test {

// The simulated audio library's test interface, taken from the same file the
// binding loads (so the same instance). Resets the library when made.
class SimAudioProbe {
public:
    explicit SimAudioProbe(const std::filesystem::path& file);
    ~SimAudioProbe();

    bool Ok() const { return handle_ != nullptr; }
    void Reset() { reset_(); }
    std::vector<std::string> Log() const;
    // The lines of the log that start with `prefix` ("set ", "get capture").
    std::vector<std::string> Calls(const std::string& prefix) const;
    void SetValue(int32_t flow, const char* name, const char* text) { setValue_(flow, name, text); }
    void SetEndpoints(int32_t flow, const std::vector<OmniAudioEndpoint>& list) {
        setEndpoints_(flow, list.data(), static_cast<int32_t>(list.size()));
    }
    void SetInitResult(int32_t result) { setInitResult_(result); }

private:
    void* handle_ = nullptr;
    OmniSimAudioResetFn reset_ = nullptr;
    OmniSimAudioLogFn log_ = nullptr;
    OmniSimAudioSetValueFn setValue_ = nullptr;
    OmniSimAudioSetEndpointsFn setEndpoints_ = nullptr;
    OmniSimAudioSetInitResultFn setInitResult_ = nullptr;
};

}  // namespace omni::test
