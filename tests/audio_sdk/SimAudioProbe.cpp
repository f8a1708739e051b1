/*
 * Loads the simulated audio library's file with dlopen and looks up its five test entry points.
 * Through them a test can reset the library, preload values, endpoints and the init result, and
 * read back the log of calls. If the file or any entry point is missing, the handle is closed and
 * Ok() reports false. Callers must check Ok() before using the other methods.
 */
#include "tests/audio_sdk/SimAudioProbe.h"

#include <dlfcn.h>

#include <sstream>

namespace omni::test {

SimAudioProbe::SimAudioProbe(const std::filesystem::path& file) {
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return;
    // The symbols are resolved only inside this handle, because of RTLD_LOCAL.
    reset_ = reinterpret_cast<OmniSimAudioResetFn>(dlsym(handle_, "OmniSimAudio_Reset"));
    log_ = reinterpret_cast<OmniSimAudioLogFn>(dlsym(handle_, "OmniSimAudio_Log"));
    setValue_ = reinterpret_cast<OmniSimAudioSetValueFn>(dlsym(handle_, "OmniSimAudio_SetValue"));
    setEndpoints_ =
        reinterpret_cast<OmniSimAudioSetEndpointsFn>(dlsym(handle_, "OmniSimAudio_SetEndpoints"));
    setInitResult_ =
        reinterpret_cast<OmniSimAudioSetInitResultFn>(dlsym(handle_, "OmniSimAudio_SetInitResult"));
    if (!reset_ || !log_ || !setValue_ || !setEndpoints_ || !setInitResult_) {
        dlclose(handle_);
        handle_ = nullptr;
        return;
    }
    // Every probe starts the library from a clean state.
    reset_();
}

SimAudioProbe::~SimAudioProbe() {
    if (handle_) dlclose(handle_);
}

std::vector<std::string> SimAudioProbe::Log() const {
    // Asking with a null buffer and size 0 returns the length of the log. One extra byte leaves
    // room for the terminator, which is removed again after the copy. A 10-character log therefore
    // uses an 11-byte buffer.
    std::string text(static_cast<size_t>(log_(nullptr, 0)) + 1, '\0');
    log_(text.data(), static_cast<int>(text.size()));
    text.resize(text.size() - 1);
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> SimAudioProbe::Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& line : Log())
        if (line.starts_with(prefix)) out.push_back(line);
    return out;
}

}  // namespace omni::test
