#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio_sdk/AudioLibrary.h"
#include "audio_sdk/AudioLibraryContract.h"
#include "audio_sdk/FeatureWords.h"
#include "platform/MsgBox.h"

namespace omni::audio {

// Results of the binding's property calls: 0 success, a library's
// OmniAudioResult as it reported it, or one of these.
enum AudioSdkResult : int {
    kAudioSdkOk = 0,
    kAudioSdkNotLoaded = -1,   // no library: nothing was called
    kAudioSdkNoEndpoint = -2,  // that endpoint was not selected at start-up
    kAudioSdkBadText = -3,     // a get answered text that is not a number
};

enum class AudioStartOutcome {
    kStarted,           // library loaded, render endpoint selected
    kLibraryMissing,    // no library: the audio controls are absent, nothing is ever called
    kNoRenderEndpoint,  // library loaded but the headphones are not there: nothing selected
};

struct AudioStartResult {
    AudioStartOutcome outcome = AudioStartOutcome::kLibraryMissing;
    AudioLoadResult load = AudioLoadResult::kFileMissing;
    std::string loadError;        // why the file did not load
    int initResult = 0;           // ConfLibInit's result (non-zero showed its message)
    bool featureTextShort = false; // a "GetSupportFeature" text showed its message
};

// What the library reports at start-up and connect, in the profile's terms;
// a field is empty when its read failed or was not made.
struct AudioValues {
    std::optional<int> micInSelect;       // 1 when "MuteControl" is 0
    std::optional<int> micInValue;        // "VolumeScalarControl" × 100
    std::optional<int> micMoniterSelect;  // 1 when "AAMuteControl" is 0 (monitoring present)
    std::optional<int> micMoniterValue;   // "AAVolumeScalarControl" × 100 (monitoring present)
    std::optional<int> magicEnable;       // "Enable_MAGICVOICE" (voice changer present)
    std::optional<int> magicType;         // "MagicVoice_Selection" 0–3 as 1–4
};

// The headset's binding to its audio library.
//
// Contract:
// - Start() runs the start-up sequence once: load the file, ConfLibInit,
//   CreateDeviceList, select the render and capture endpoints, read each
//   endpoint's feature words. Messages go to the host (may be null):
//   "ConfLibInit called failed!" when ConfLibInit fails (the sequence goes
//   on), "UpdateAPOAvailable failed!" when a "GetSupportFeature" text is too
//   short (the words stay as they were).
// - Without a library every call returns kAudioSdkNotLoaded and calls
//   nothing; without an endpoint, kAudioSdkNoEndpoint. All calls are made on
//   the caller's thread (the user-interface thread).
// - Each call clears the buffer it uses first. `aux` empty passes no
//   auxiliary buffer; otherwise its words start the auxiliary buffer.
// - Release() (and the destructor) un-initialises a library that was
//   initialised, so what it set up outside the process goes with it, then
//   unloads the file.
class AudioSdk {
public:
    AudioSdk(std::filesystem::path libraryFile, MsgBoxHost* messages);
    ~AudioSdk();
    AudioSdk(const AudioSdk&) = delete;
    AudioSdk& operator=(const AudioSdk&) = delete;

    AudioStartResult Start();
    void Release();

    bool IsLoaded() const { return library_.IsLoaded(); }
    bool HasEndpoint(int32_t flow) const;
    const FeatureWords& Features(int32_t flow) const;

    struct Reading {
        int result = kAudioSdkNotLoaded;
        double value = 0;
        bool ok() const { return result == kAudioSdkOk; }
    };
    Reading GetNumber(int32_t flow, std::string_view name, std::initializer_list<int32_t> aux = {});
    // The raw text of a get (for texts that are not numbers).
    int GetText(int32_t flow, std::string_view name, std::string& text,
                std::initializer_list<int32_t> aux = {});
    int SetInteger(int32_t flow, std::string_view name, int32_t value,
                   std::initializer_list<int32_t> aux = {});
    int SetFloat(int32_t flow, std::string_view name, float value,
                 std::initializer_list<int32_t> aux = {});

    // Gets each start-up property and sets its default only where the get
    // fails, in the headset's order.
    void DefaultProperties();
    // Reads the values the headset keeps in its profile.
    AudioValues ReadAudioValues();

private:
    struct Endpoint {
        std::optional<OmniAudioEndpoint> record;
        FeatureWords features;
    };
    enum Buffer { kSetValue, kSetAux, kGetValue, kGetAux, kEqValue, kBufferCount };

    int Call(int32_t flow, std::string_view name, Buffer value, Buffer aux,
             std::initializer_list<int32_t> auxWords, int32_t direction);
    std::vector<OmniAudioEndpoint> ListEndpoints(int32_t flow);
    void ReadFeatures(Endpoint& endpoint, int32_t flow, AudioStartResult& result);
    void Show(const char* text);

    std::filesystem::path libraryFile_;
    MsgBoxHost* messages_;
    AudioLibrary library_;
    bool initialised_ = false;
    Endpoint render_;
    Endpoint capture_;
    alignas(4) std::array<std::array<unsigned char, kOmniAudioBufferBytes>, kBufferCount> buffers_{};
};

}  // namespace omni::audio
