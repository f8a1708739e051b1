/*
 * Drives the headset's audio library. Start() loads the file through AudioLibrary, initialises it,
 * builds the device list, picks the render and capture endpoints, then reads their feature words.
 * Every property access goes through Call. Call passes the chosen endpoint record, the UTF-16
 * property name, a value buffer and an optional auxiliary buffer from buffers_ to PropertyControl.
 * GetText, GetNumber, SetInteger and SetFloat each prepare the buffer Call uses and turn text into
 * numbers. Release undoes Start: it un-initialises, unloads and forgets both endpoints, and Start
 * calls it first.
 */
#include "audio_sdk/AudioSdk.h"

#include <cmath>
#include <cstring>

#include "audio_sdk/EndpointSelection.h"
#include "audio_sdk/PropertyText.h"

namespace omni::audio {

namespace {

constexpr int kMessageDpi = 96;

// A level as the profile keeps it. Rounded, not truncated: the library keeps
// 0.37 as the nearest value it can hold, and truncating that would give 36.
int Percent(double scalar) { return static_cast<int>(std::lround(scalar * 100.0)); }

}  // namespace

AudioSdk::AudioSdk(std::filesystem::path libraryFile, MsgBoxHost* messages)
    : libraryFile_(std::move(libraryFile)), messages_(messages) {}

AudioSdk::~AudioSdk() { Release(); }

void AudioSdk::Show(const char* text) {
    // With no host, a message is dropped and the start-up sequence goes on unchanged.
    if (messages_) messages_->MsgBox("", text, kMessageDpi, false, 0);
}

AudioStartResult AudioSdk::Start() {
    Release();  // a second start begins from nothing, never from a half-used library
    AudioStartResult result;
    result.load = library_.Load(libraryFile_);
    result.loadError = library_.Error();
    if (result.load != AudioLoadResult::kLoaded) {
        result.outcome = AudioStartOutcome::kLibraryMissing;
        return result;
    }
    const auto& f = library_.Functions();
    result.initResult = f.ConfLibInit();
    initialised_ = true;  // un-initialise even a half-done start
    if (result.initResult != 0) Show("ConfLibInit called failed!");
    // Its result is not checked; a failure shows up as empty endpoint lists.
    f.CreateDeviceList();

    // Returning here skips capture selection and both feature reads. The library stays loaded and
    // initialised, but every capture call then returns kAudioSdkNoEndpoint.
    render_.record = SelectRenderEndpoint(ListEndpoints(kOmniFlowRender));
    if (!render_.record) {
        result.outcome = AudioStartOutcome::kNoRenderEndpoint;
        return result;
    }
    // This may select nothing. ReadFeatures then gets kAudioSdkNoEndpoint and leaves the capture
    // words at zero.
    capture_.record = SelectCaptureEndpoint(ListEndpoints(kOmniFlowCapture));
    ReadFeatures(capture_, kOmniFlowCapture, result);
    ReadFeatures(render_, kOmniFlowRender, result);
    result.outcome = AudioStartOutcome::kStarted;
    return result;
}

std::vector<OmniAudioEndpoint> AudioSdk::ListEndpoints(int32_t flow) {
    const auto& f = library_.Functions();
    int32_t count = 0;
    std::vector<OmniAudioEndpoint> list;
    // A failed count, or a count of zero or less, gives an empty list. An index whose
    // GetDeviceById fails is skipped, so list positions need not match the library's indices.
    if (f.GetDeviceCount(flow, &count) != 0 || count <= 0) return list;
    for (int32_t i = 0; i < count; ++i) {
        OmniAudioEndpoint e{};
        if (f.GetDeviceById(flow, i, &e) == 0) list.push_back(e);
    }
    return list;
}

void AudioSdk::ReadFeatures(Endpoint& endpoint, int32_t flow, AudioStartResult& result) {
    std::string text;
    // A failed get leaves the words as they were (zero after Release) and shows no message; only
    // text that does not parse shows one.
    if (GetText(flow, "GetSupportFeature", text) != kAudioSdkOk) return;
    if (auto words = ParseFeatureWords(text)) {
        endpoint.features = *words;
    } else {
        result.featureTextShort = true;
        Show("UpdateAPOAvailable failed!");
    }
}

void AudioSdk::Release() {
    // The library is un-initialised before its file is unloaded, because its functions are gone
    // once the file is closed.
    if (initialised_ && library_.IsLoaded()) library_.Functions().ConfLibUnInit();
    initialised_ = false;
    library_.Unload();
    render_ = {};
    capture_ = {};
}

bool AudioSdk::HasEndpoint(int32_t flow) const {
    // Any flow other than render, unknown values included, selects the capture endpoint.
    return (flow == kOmniFlowRender ? render_ : capture_).record.has_value();
}

const FeatureWords& AudioSdk::Features(int32_t flow) const {
    return (flow == kOmniFlowRender ? render_ : capture_).features;
}

int AudioSdk::Call(int32_t flow, std::string_view name, Buffer value, Buffer aux,
                   std::initializer_list<int32_t> auxWords, int32_t direction) {
    if (!library_.IsLoaded()) return kAudioSdkNotLoaded;
    const Endpoint& endpoint = flow == kOmniFlowRender ? render_ : capture_;
    if (!endpoint.record) return kAudioSdkNoEndpoint;
    // Call zeroes only the auxiliary buffer, so each caller fills its value buffer first. The
    // library receives pointers to these pointers.
    void* valuePtr = buffers_[value].data();
    void* auxPtr = buffers_[aux].data();
    std::memset(auxPtr, 0, kOmniAudioBufferBytes);
    int i = 0;
    // Each aux word is written as 32 bits at offset 4·i. For example, {4, -1, 0} fills bytes 0–3
    // with 4, bytes 4–7 with -1 and bytes 8–11 with 0. An empty list passes a null aux pointer.
    for (int32_t w : auxWords) PutInt(buffers_[aux].data() + 4 * i++, w);
    const std::u16string wide = ToUtf16(name);
    return library_.Functions().PropertyControl(*endpoint.record, wide.c_str(), &valuePtr,
                                                auxWords.size() ? &auxPtr : nullptr, direction);
}

int AudioSdk::GetText(int32_t flow, std::string_view name, std::string& text,
                      std::initializer_list<int32_t> aux) {
    buffers_[kGetValue].fill(0);
    const int r = Call(flow, name, kGetValue, kGetAux, aux, kOmniGet);
    // Because kGetValue was zero-filled, a library that writes nothing reads back as empty text. A
    // failed get also clears `text`.
    text = r == kAudioSdkOk ? ReadText(buffers_[kGetValue].data()) : std::string();
    return r;
}

AudioSdk::Reading AudioSdk::GetNumber(int32_t flow, std::string_view name,
                                      std::initializer_list<int32_t> aux) {
    Reading reading;
    std::string text;
    reading.result = GetText(flow, name, text, aux);
    if (!reading.ok()) return reading;
    // Text that is not a number turns a successful get into kAudioSdkBadText, with value left at
    // 0.
    if (auto v = ParseNumber(text))
        reading.value = *v;
    else
        reading.result = kAudioSdkBadText;
    return reading;
}

int AudioSdk::SetInteger(int32_t flow, std::string_view name, int32_t value,
                         std::initializer_list<int32_t> aux) {
    // Equaliser bands are written from their own buffer, kEqValue; every other integer set shares
    // kSetValue.
    const Buffer buffer = name.starts_with("EQ_Slider") ? kEqValue : kSetValue;
    buffers_[buffer].fill(0);
    PutInt(buffers_[buffer].data(), value);
    return Call(flow, name, buffer, kSetAux, aux, kOmniSet);
}

int AudioSdk::SetFloat(int32_t flow, std::string_view name, float value,
                       std::initializer_list<int32_t> aux) {
    buffers_[kSetValue].fill(0);
    PutFloat(buffers_[kSetValue].data(), value);
    return Call(flow, name, kSetValue, kSetAux, aux, kOmniSet);
}

// Any failing get, whatever its result code, is answered with a set of 0. All float defaults go to
// the capture endpoint.
void AudioSdk::DefaultProperties() {
    const auto defaultInt = [this](int32_t flow, std::string_view name,
                                   std::initializer_list<int32_t> aux = {}) {
        std::string text;
        if (GetText(flow, name, text, aux) != kAudioSdkOk) SetInteger(flow, name, 0, aux);
    };
    const auto defaultFloat = [this](std::string_view name, std::initializer_list<int32_t> aux) {
        std::string text;
        if (GetText(kOmniFlowCapture, name, text, aux) != kAudioSdkOk)
            SetFloat(kOmniFlowCapture, name, 0.0f, aux);
    };
    // Only the surround switch has a default; its room and mode need none.
    defaultInt(kOmniFlowRender, "VirtualSurroundEffectControl", {4, -1, 0});
    defaultInt(kOmniFlowCapture, "Enable_ENC_LFX");
    defaultFloat("VolumeControl", {-1});
    defaultInt(kOmniFlowRender, "Enable_EQ_GFX");
    for (int band = 1; band <= 10; ++band)
        defaultInt(kOmniFlowRender, "EQ_Slider" + std::to_string(band));
    defaultInt(kOmniFlowRender, "Enable_RFX_GFX");
    defaultInt(kOmniFlowRender, "RFX_ENVIRONMENT");
    defaultInt(kOmniFlowRender, "RFX_ROOMSIZE");
    defaultInt(kOmniFlowCapture, "MuteControl");
    defaultFloat("VolumeScalarControl", {-1});
    defaultFloat("AAVolumeControl", {0});
    defaultInt(kOmniFlowCapture, "AAMuteControl");
    defaultFloat("AAVolumeScalarControl", {0});
    defaultInt(kOmniFlowCapture, "Enable_MAGICVOICE");
    defaultInt(kOmniFlowCapture, "MagicVoice_Selection");
}

AudioValues AudioSdk::ReadAudioValues() {
    AudioValues v;
    const int32_t mic = kOmniFlowCapture;
    // A mute value of 0 gives 1; any other value, such as 1, gives 0.
    if (auto r = GetNumber(mic, "MuteControl"); r.ok()) v.micInSelect = r.value == 0 ? 1 : 0;
    if (auto r = GetNumber(mic, "VolumeScalarControl", {-1}); r.ok()) v.micInValue = Percent(r.value);
    // The monitoring reads happen only when this get succeeds; the value it returns is not used.
    if (GetNumber(mic, "GetAAMaxVol").ok()) {
        if (auto r = GetNumber(mic, "AAMuteControl"); r.ok())
            v.micMoniterSelect = r.value == 0 ? 1 : 0;
        if (auto r = GetNumber(mic, "AAVolumeScalarControl", {0}); r.ok())
            v.micMoniterValue = Percent(r.value);
    }
    // The bit is tested in the capture endpoint's word 0. When it is clear, magicEnable stays
    // empty.
    if (Features(mic).Has(kOmniFeatureVoiceChanger)) {
        if (auto r = GetNumber(mic, "Enable_MAGICVOICE"); r.ok())
            v.magicEnable = r.value != 0 ? 1 : 0;
    }
    // This read is not gated by the feature bit. Values 0–3 map to 1–4. A reading of 1.5 passes
    // the range check, truncates to 1 and becomes 2.
    if (auto r = GetNumber(mic, "MagicVoice_Selection"); r.ok() && r.value >= 0 && r.value <= 3)
        v.magicType = static_cast<int>(r.value) + 1;
    return v;
}

}  // namespace omni::audio
