/*
 * Loads one shared library file through the platform loader and looks up the contract's eleven
 * functions by name into a local table. The handle and table are kept only when every lookup
 * succeeded. Load begins with Unload, so a file loaded earlier is always released first. On any
 * failure the new handle is closed and error_ holds the first reason found. Unload closes the
 * handle and clears the table, so IsLoaded() and Functions() stay in step.
 */
#include "audio_sdk/AudioLibrary.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace omni::audio {

namespace {

#ifdef _WIN32
void* OpenFile(const std::filesystem::path& file, std::string& error) {
    // The library's own folder goes first on its dependency search path.
    HMODULE h = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // GetLastError is read straight after the failed call, before any other call can overwrite it.
    if (!h) error = "LoadLibraryExW failed, error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(h);
}
void* Symbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void CloseFile(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* OpenFile(const std::filesystem::path& file, std::string& error) {
    // RTLD_NOW resolves every undefined symbol of the library at load, so a missing dependency
    // shows up here as kNotLoadable rather than at a later call; RTLD_LOCAL keeps its symbols out
    // of reach of files loaded afterwards.
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror can return null, so a fixed text stands in for it then.
        const char* e = dlerror();
        error = e ? e : "dlopen failed";
    }
    return h;
}
void* Symbol(void* handle, const char* name) { return dlsym(handle, name); }
void CloseFile(void* handle) { dlclose(handle); }
#endif

template <typename Fn>
bool Take(void* handle, const char* name, Fn& fn, std::string& error) {
    fn = reinterpret_cast<Fn>(Symbol(handle, name));
    // Only the first missing name is recorded. `&=` still evaluates every Take, so if
    // "GetDeviceCount" and "ShowAsioPanel" are both absent, Error() names only GetDeviceCount.
    if (!fn && error.empty()) error = std::string("missing function ") + name;
    return fn != nullptr;
}

}  // namespace

AudioLibrary::~AudioLibrary() { Unload(); }

AudioLoadResult AudioLibrary::Load(const std::filesystem::path& file) {
    Unload();
    // Cleared so that Take's first-error rule starts from an empty message.
    error_.clear();
    std::error_code ec;
    // With `ec`, a check that itself fails returns false and counts as a missing file instead of
    // throwing.
    if (!std::filesystem::exists(file, ec)) {
        error_ = "no library file " + file.string();
        return AudioLoadResult::kFileMissing;
    }
    void* handle = OpenFile(file, error_);
    if (!handle) return AudioLoadResult::kNotLoadable;

    // Filled locally and copied into functions_ only on full success, so a partial table is never
    // visible.
    AudioLibraryFunctions f;
    bool all = true;
    all &= Take(handle, "ConfLibInit", f.ConfLibInit, error_);
    all &= Take(handle, "CreateDeviceList", f.CreateDeviceList, error_);
    all &= Take(handle, "GetDeviceCount", f.GetDeviceCount, error_);
    all &= Take(handle, "GetDeviceById", f.GetDeviceById, error_);
    all &= Take(handle, "PropertyControl", f.PropertyControl, error_);
    all &= Take(handle, "RegisterCallbackFunction", f.RegisterCallbackFunction, error_);
    all &= Take(handle, "ConfLibUnInit", f.ConfLibUnInit, error_);
    all &= Take(handle, "ShowAsioPanel", f.ShowAsioPanel, error_);
    all &= Take(handle, "PlayTestSound", f.PlayTestSound, error_);
    all &= Take(handle, "StopTestSound", f.StopTestSound, error_);
    all &= Take(handle, "CloseTestSound", f.CloseTestSound, error_);
    if (!all) {
        CloseFile(handle);
        return AudioLoadResult::kMissingFunction;
    }
    handle_ = handle;
    functions_ = f;
    return AudioLoadResult::kLoaded;
}

void AudioLibrary::Unload() {
    if (handle_) CloseFile(handle_);
    handle_ = nullptr;
    functions_ = {};
}

}  // namespace omni::audio
