#pragma once

#include <filesystem>
#include <string>

#include "audio_sdk/AudioLibraryContract.h"

namespace omni::audio {

enum class AudioLoadResult {
    kLoaded,
    kFileMissing,      // no file at the path
    kNotLoadable,      // the file is there but the loader refused it (Error() says why)
    kMissingFunction,  // one of the eleven functions is not exported (Error() names it)
};

// The eleven functions, taken by name.
struct AudioLibraryFunctions {
    OmniConfLibInitFn ConfLibInit = nullptr;
    OmniCreateDeviceListFn CreateDeviceList = nullptr;
    OmniGetDeviceCountFn GetDeviceCount = nullptr;
    OmniGetDeviceByIdFn GetDeviceById = nullptr;
    OmniPropertyControlFn PropertyControl = nullptr;
    OmniRegisterCallbackFunctionFn RegisterCallbackFunction = nullptr;
    OmniConfLibUnInitFn ConfLibUnInit = nullptr;
    OmniShowAsioPanelFn ShowAsioPanel = nullptr;
    OmniPlayTestSoundFn PlayTestSound = nullptr;
    OmniStopTestSoundFn StopTestSound = nullptr;
    OmniCloseTestSoundFn CloseTestSound = nullptr;
};

// One loaded audio library file.
//
// Contract: after Load() returns kLoaded every function pointer is set; on
// any other result none is, nothing of the file stays loaded and Error()
// says what failed. Unload() (and the destructor) release the file; the
// caller un-initialises the library first.
class AudioLibrary {
public:
    AudioLibrary() = default;
    ~AudioLibrary();
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;

    AudioLoadResult Load(const std::filesystem::path& file);
    void Unload();

    bool IsLoaded() const { return handle_ != nullptr; }
    const AudioLibraryFunctions& Functions() const { return functions_; }
    const std::string& Error() const { return error_; }

private:
    void* handle_ = nullptr;
    AudioLibraryFunctions functions_;
    std::string error_;
};

}  // namespace omni::audio
