/*
 * Serves the audio library's properties for one USB headset over the PulseAudio sound server.
 * Microphone volume and mute are read from and written to the headset's source directly.
 * Monitoring and equaliser settings live in a HeadsetAudioState, which Reconcile turns into the
 * modules MonitorLoopback and EqualiserSink describe. Init loads the saved state, connects a
 * PulseClient whose callbacks wake a worker thread, and reconciles once; the worker reconciles
 * again after every wake and reconnects after a loss. mutex_ guards the client, state and
 * loadedByUs_ for the worker and callers alike, while wakeMutex_ guards only the stop, changed and
 * lost flags.
 */
#include "audio_sdk/linux/LinuxAudioLibrary.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "audio_sdk/PropertyText.h"
#include "audio_sdk/linux/EqualiserBands.h"
#include "audio_sdk/linux/HeadsetMatch.h"

namespace omni::audio {

namespace {

// This is the floor for every reported dB value, so silence, which pa_sw_volume_to_dB gives as
// minus infinity, reads as -96.
constexpr double kMinDb = -96.0;
constexpr auto kReconnectDelay = std::chrono::seconds(1);

double VolumeToScalar(pa_volume_t v) { return static_cast<double>(v) / PA_VOLUME_NORM; }

// The scalar is clamped to 0–1 before scaling, so 0.5 becomes 32768 of the 65536 PA_VOLUME_NORM
// and 1.7 becomes PA_VOLUME_NORM.
pa_volume_t ScalarToVolume(double s) {
    return static_cast<pa_volume_t>(std::lround(std::clamp(s, 0.0, 1.0) * PA_VOLUME_NORM));
}

double VolumeToDb(pa_volume_t v) { return std::max(kMinDb, pa_sw_volume_to_dB(v)); }

// Builds the same volume on as many channels as the given volume has, treating a zero channel
// count as one channel.
pa_cvolume Uniform(const pa_cvolume& like, pa_volume_t v) {
    pa_cvolume cv;
    pa_cvolume_set(&cv, like.channels ? like.channels : 1, v);
    return cv;
}

// Get and Set take the band number from the tenth character on, so "EQ_Slider10" gives band index
// 9.
bool IsEqBand(std::string_view name) { return name.starts_with("EQ_Slider"); }

}  // namespace

LinuxAudioLibrary::LinuxAudioLibrary(std::filesystem::path stateFile)
    : stateFile_(std::move(stateFile)) {}

LinuxAudioLibrary::~LinuxAudioLibrary() { UnInit(); }

int32_t LinuxAudioLibrary::Init() {
    std::lock_guard lock(mutex_);
    // A second Init on a live library changes nothing and keeps the current state and worker.
    if (client_) return kOmniAudioOk;
    state_ = LoadHeadsetAudioState(stateFile_);
    eqAvailable_ = EqPluginInstalled();
    // The first callback marks a server change and the second a lost connection. Both only set a
    // flag under wakeMutex_, so they never wait on mutex_.
    client_ = std::make_unique<PulseClient>([this] { Wake(false); }, [this] { Wake(true); });
    if (!client_->Connect()) {
        client_.reset();
        return kOmniAudioServerFailed;
    }
    // active_ must be true before Reconcile, which wants modules only while it is set.
    active_ = true;
    Reconcile();
    // Wakes raised while connecting and during the first Reconcile are dropped, so the worker
    // starts with nothing pending.
    stop_ = changed_ = lost_ = false;
    worker_ = std::thread([this] { WorkerLoop(); });
    return kOmniAudioOk;
}

void LinuxAudioLibrary::UnInit() {
    {
        std::lock_guard wl(wakeMutex_);
        // stop_ is set under wakeMutex_ so the worker cannot miss it between testing its predicate
        // and waiting.
        stop_ = true;
    }
    wake_.notify_all();
    // The worker is joined before mutex_ is taken, because it may itself be waiting for mutex_
    // inside its loop.
    if (worker_.joinable()) worker_.join();
    std::lock_guard lock(mutex_);
    if (!client_) return;
    // With active_ false, Reconcile wants no module, so every module of ours goes to the unload
    // list.
    active_ = false;
    Reconcile();  // removes all of ours, moving streams back first
    client_.reset();
}

void LinuxAudioLibrary::Wake(bool lost) {
    {
        std::lock_guard wl(wakeMutex_);
        (lost ? lost_ : changed_) = true;
    }
    wake_.notify_all();
}

// Puts the server in line with the state whenever it or the headset changes,
// and connects again after the server went away.
void LinuxAudioLibrary::WorkerLoop() {
    std::unique_lock wl(wakeMutex_);
    for (;;) {
        wake_.wait(wl, [this] { return stop_ || changed_ || lost_; });
        if (stop_) return;
        // lost_ is read before both flags are cleared. Wakes that arrive during the unlocked work
        // set them again and cause another pass.
        const bool lost = lost_;
        changed_ = lost_ = false;
        // wakeMutex_ is released during server work so the client's callbacks never block on it.
        wl.unlock();
        bool connected = true;
        {
            std::lock_guard lock(mutex_);
            // Connects again on a reported loss or a connection found down; a failed connect skips
            // Reconcile.
            if (lost || !client_->Connected()) connected = client_->Connect();
            if (connected) Reconcile();
        }
        wl.lock();
        if (!connected) {
            // After a failed connect, waits one second or until stop, then marks a loss so the
            // next pass tries to connect again.
            wake_.wait_for(wl, kReconnectDelay, [this] { return stop_; });
            lost_ = true;
        }
    }
}

// Takes the first sink and the first non-monitor source matching the headset's USB id, skipping
// devices with a role. Returns false only when the server cannot be listed; a missing device
// leaves its optional empty with a true result.
bool LinuxAudioLibrary::FindHeadset(Headset& headset) {
    std::vector<PulseDevice> sinks, sources;
    if (!client_ || !client_->Sinks(sinks) || !client_->Sources(sources)) return false;
    headset = {};
    const auto ours = [](const PulseDevice& d) { return !d.role.empty(); };
    for (const auto& s : sinks)
        if (!ours(s) && MatchesUsbId(s.vendorId.c_str(), s.productId.c_str(), kHeadsetVendorId,
                                     kHeadsetProductId)) {
            headset.sink = s;
            break;
        }
    for (const auto& s : sources)
        if (!ours(s) && s.monitorOfSink == PA_INVALID_INDEX &&
            MatchesUsbId(s.vendorId.c_str(), s.productId.c_str(), kHeadsetVendorId,
                         kHeadsetProductId)) {
            headset.source = s;
            break;
        }
    return true;
}

// Loads, keeps or unloads modules so the server matches state_ and active_; mutex_ must be held. A
// failed load makes the result kOmniAudioServerFailed, but routing and unloading still run.
int32_t LinuxAudioLibrary::Reconcile() {
    Headset headset;
    std::vector<PulseModule> modules;
    if (!FindHeadset(headset) || !client_->Modules(modules)) return kOmniAudioServerFailed;

    std::optional<ModuleLoad> wantMonitor, wantEq;
    // Monitoring needs both sink and source and is wanted only while unmuted. The equaliser needs
    // the sink, its switch on and the plugin installed.
    if (active_ && headset.sink && headset.source && !state_.monitorMuted)
        wantMonitor = MonitorLoopback(headset.source->name, headset.sink->name);
    if (active_ && headset.sink && state_.eqEnabled && eqAvailable_)
        wantEq = EqualiserSink(headset.sink->name, state_.bands);

    // Keep the one of ours that is as wanted; every other one of ours goes.
    uint32_t monitor = PA_INVALID_INDEX, eq = PA_INVALID_INDEX;
    std::vector<uint32_t> old, oldEq;
    std::set<uint32_t> present;
    for (const auto& m : modules) {
        present.insert(m.index);
        const OwnModuleRole role = RoleOf(m.name, m.argument);
        if (role == OwnModuleRole::kNone) continue;
        const auto mine = loadedByUs_.find(m.index);
        // A module this library loaded is compared by the name and argument recorded at load; any
        // other module of our role is compared by what the server reports.
        const ModuleLoad as = mine != loadedByUs_.end() ? mine->second : ModuleLoad{m.name, m.argument};
        const auto& want = role == OwnModuleRole::kMonitor ? wantMonitor : wantEq;
        uint32_t& keep = role == OwnModuleRole::kMonitor ? monitor : eq;
        // Only the first matching module of each role is kept, so a duplicate of the wanted load
        // is unloaded.
        if (want && *want == as && keep == PA_INVALID_INDEX) {
            keep = m.index;
        } else {
            old.push_back(m.index);
            if (role == OwnModuleRole::kEqualiser) oldEq.push_back(m.index);
        }
    }
    // Records for modules no longer on the server are dropped, whatever removed them.
    std::erase_if(loadedByUs_, [&](const auto& e) { return !present.count(e.first); });

    int32_t result = kOmniAudioOk;
    // A wanted module is loaded only when none was kept. A failed load leaves the index invalid
    // and marks the result.
    const auto load = [&](const std::optional<ModuleLoad>& want, uint32_t& index) {
        if (!want || index != PA_INVALID_INDEX) return false;
        index = client_->LoadModule(want->name, want->argument);
        if (index == PA_INVALID_INDEX) {
            result = kOmniAudioServerFailed;
            return false;
        }
        loadedByUs_[index] = *want;
        return true;
    };
    // The new equaliser is loaded and streams are moved before any old module is unloaded, so
    // streams never sit on a sink that vanishes.
    const bool eqLoaded = load(wantEq, eq);
    load(wantMonitor, monitor);
    if (eqLoaded || !oldEq.empty()) RouteStreams(headset, eq, oldEq);
    for (uint32_t index : old) {
        client_->UnloadModule(index);
        loadedByUs_.erase(index);
    }
    // The loopback's volume follows monitorLevel on every pass, whether the module was kept or
    // just loaded.
    if (monitor != PA_INVALID_INDEX) SetMonitorVolume(monitor);
    return result;
}

// Streams and the default sink go onto the equaliser when it is there, else
// back onto the headset's sink, before an old equaliser is unloaded (the server
// would otherwise move them to whatever sink it picks).
void LinuxAudioLibrary::RouteStreams(const Headset& headset, uint32_t eqModule,
                                     const std::vector<uint32_t>& oldEq) {
    if (!headset.sink) return;
    std::vector<PulseDevice> sinks;
    std::vector<PulseSinkInput> inputs;
    std::string defaultSink;
    if (!client_->Sinks(sinks) || !client_->SinkInputs(inputs) || !client_->DefaultSink(defaultSink))
        return;
    const PulseDevice* target = &*headset.sink;
    std::set<uint32_t> from;
    std::set<std::string> fromNames;
    for (const auto& s : sinks) {
        // The target is the sink owned by the new equaliser module; without one, it stays the
        // headset's sink.
        if (eqModule != PA_INVALID_INDEX && s.ownerModule == eqModule) target = &s;
        if (std::find(oldEq.begin(), oldEq.end(), s.ownerModule) != oldEq.end()) {
            from.insert(s.index);
            fromNames.insert(s.name);
        }
    }
    // When routing onto the equaliser, streams on the headset's own sink move as well; when
    // routing back, only old equaliser sinks are left.
    if (target->index != headset.sink->index) {
        from.insert(headset.sink->index);
        fromNames.insert(headset.sink->name);
    }
    // The default sink moves only when it was one of the sinks being left, so a default on another
    // sink stands.
    if (fromNames.count(defaultSink)) client_->SetDefaultSink(target->name);
    for (const auto& in : inputs)
        if (in.client != PA_INVALID_INDEX && from.count(in.sink))  // applications' streams only
            client_->MoveSinkInput(in.index, target->index);
}

void LinuxAudioLibrary::SetMonitorVolume(uint32_t module) {
    std::vector<PulseSinkInput> inputs;
    if (!client_->SinkInputs(inputs)) return;
    const pa_volume_t v = ScalarToVolume(state_.monitorLevel);
    // Only inputs owned by that module whose loudest channel differs from the target are set, so
    // an unchanged level makes no server call.
    for (const auto& in : inputs)
        if (in.ownerModule == module && pa_cvolume_max(&in.volume) != v)
            client_->SetSinkInputVolume(in.index, Uniform(in.volume, v));
}

int32_t LinuxAudioLibrary::GetDeviceCount(int32_t flow, int32_t* count) {
    // Arguments are checked before the lock. The count is 0 or 1, since only the first matching
    // sink and source are found.
    if (!count || (flow != kOmniFlowRender && flow != kOmniFlowCapture)) return kOmniAudioBadArgument;
    std::lock_guard lock(mutex_);
    if (!client_) return kOmniAudioNotInitialised;
    Headset headset;
    if (!FindHeadset(headset)) return kOmniAudioServerFailed;
    *count = (flow == kOmniFlowRender ? headset.sink.has_value() : headset.source.has_value()) ? 1 : 0;
    return kOmniAudioOk;
}

int32_t LinuxAudioLibrary::GetDeviceById(int32_t flow, int32_t index, OmniAudioEndpoint* endpoint) {
    int32_t count = 0;
    const int32_t r = GetDeviceCount(flow, &count);
    if (r != kOmniAudioOk) return r;
    // The endpoint carries only index 0 and a type, no server identity, so every later call finds
    // the headset again.
    if (!endpoint || index < 0 || index >= count) return kOmniAudioBadArgument;
    *endpoint = {index,
                 flow == kOmniFlowRender ? kOmniEndpointHeadphones : kOmniEndpointMicrophone, 0,
                 kOmniEndpointActive};
    return kOmniAudioOk;
}

bool LinuxAudioLibrary::FeaturePresent(std::string_view name) const {
    // Equaliser properties exist only with the plugin installed; the effects listed below never
    // exist here.
    if (name == "Enable_EQ_GFX" || IsEqBand(name)) return eqAvailable_;
    for (const char* absent : {"Enable_MAGICVOICE", "MagicVoice_Selection", "Enable_MICECHO",
                               "Enable_ENC_LFX", "VirtualSurroundEffectControl", "Enable_RFX_GFX",
                               "RFX_ENVIRONMENT", "RFX_ROOMSIZE"})
        if (name == absent) return false;
    return true;
}

std::string LinuxAudioLibrary::FeatureText(int32_t flow) const {
    // The first of seven words is a feature mask: capture reports monitoring, and render reports
    // the equaliser only with the plugin. For example, render without the plugin writes
    // "0,0,0,0,0,0,0".
    const uint32_t word = flow == kOmniFlowCapture ? kOmniFeatureMonitoring
                                                   : (eqAvailable_ ? kOmniFeatureEqualiser : 0u);
    return std::to_string(word) + ",0,0,0,0,0,0";
}

int32_t LinuxAudioLibrary::PropertyControl(OmniAudioEndpoint endpoint, const char16_t* name,
                                           void** value, void**, int32_t direction) {
    // The value buffer must be given for both get and set; aux is ignored.
    if (!name || !value || !*value || (direction != kOmniGet && direction != kOmniSet))
        return kOmniAudioBadArgument;
    const int32_t flow = EndpointFlow(endpoint);
    const std::string key = FromUtf16(name);
    // A name on the wrong flow is unknown, so EQ_Slider1 on the microphone gives
    // kOmniAudioUnknownProperty.
    const PropertySpec* p = FindProperty(key, flow);
    if (!p) return kOmniAudioUnknownProperty;
    double v = 0;
    if (direction == kOmniSet) {
        // Kind and range are checked before the lock; a set on a read-only property returns
        // kOmniAudioReadOnly.
        const int32_t checked = CheckSet(*p, *value, v);
        if (checked != kOmniAudioOk) return checked;
    }

    std::lock_guard lock(mutex_);
    if (!client_) return kOmniAudioNotInitialised;
    if (key == "GetSupportFeature") {
        WriteText(*value, FeatureText(flow));
        return kOmniAudioOk;
    }
    if (!FeaturePresent(key)) {  // off is the truth for what is not there
        if (direction == kOmniGet) WriteText(*value, "0");
        // Setting an absent feature to 0 succeeds without effect; any other value gives
        // kOmniAudioNotSupported.
        return direction == kOmniGet || v == 0 ? kOmniAudioOk : kOmniAudioNotSupported;
    }
    Headset headset;
    if (!FindHeadset(headset)) return kOmniAudioServerFailed;
    // Monitoring properties sit on the capture endpoint but also need the headset's sink.
    const bool monitoring = key.starts_with("AA") || key.starts_with("GetAA");
    if (flow == kOmniFlowRender ? !headset.sink
                                : (!headset.source || (monitoring && !headset.sink)))
        return kOmniAudioDeviceAbsent;
    if (direction == kOmniSet) return Set(*p, headset, v);
    std::string text;
    const int32_t r = Get(*p, headset, text);
    if (r == kOmniAudioOk) WriteText(*value, text);
    return r;
}

// Microphone properties read the source's live average volume. Monitoring and equaliser values
// come from state_, the last accepted set or the loaded file. For example, level 0.5 becomes
// 32768, which pa_sw_volume_to_dB reports as about -18.06.
int32_t LinuxAudioLibrary::Get(const PropertySpec& p, const Headset& headset, std::string& text) {
    const std::string_view n = p.name;
    double v = 0;
    if (n == "GetMaxVol" || n == "GetAAMaxVol")
        v = 0;
    else if (n == "GetMinVol" || n == "GetAAMinVol")
        v = kMinDb;
    else if (n == "GetVolStep" || n == "GetAAVolStep")
        v = 0.5;
    else if (n == "VolumeControl")
        v = VolumeToDb(pa_cvolume_avg(&headset.source->volume));
    else if (n == "VolumeScalarControl")
        v = VolumeToScalar(pa_cvolume_avg(&headset.source->volume));
    else if (n == "MuteControl")
        v = headset.source->mute ? 1 : 0;
    else if (n == "AAVolumeControl")
        v = VolumeToDb(ScalarToVolume(state_.monitorLevel));
    else if (n == "AAVolumeScalarControl")
        v = state_.monitorLevel;
    else if (n == "AAMuteControl")
        v = state_.monitorMuted ? 1 : 0;
    else if (n == "Enable_EQ_GFX")
        v = state_.eqEnabled ? 1 : 0;
    else if (IsEqBand(n))
        v = state_.bands[std::stoi(std::string(n.substr(9))) - 1];
    else
        return kOmniAudioUnknownProperty;
    text = FormatNumber(v);
    return kOmniAudioOk;
}

// Microphone volume and mute go straight to the server. Every other property edits a copy of the
// state, which ChangeState applies.
int32_t LinuxAudioLibrary::Set(const PropertySpec& p, const Headset& headset, double v) {
    const std::string_view n = p.name;
    const PulseDevice* source = headset.source ? &*headset.source : nullptr;
    if (n == "VolumeControl" || n == "VolumeScalarControl") {
        const pa_volume_t vol = n == "VolumeControl" ? pa_sw_volume_from_dB(v) : ScalarToVolume(v);
        return client_->SetSourceVolume(source->name, Uniform(source->volume, vol))
                   ? kOmniAudioOk
                   : kOmniAudioServerFailed;
    }
    if (n == "MuteControl")
        return client_->SetSourceMute(source->name, v != 0) ? kOmniAudioOk : kOmniAudioServerFailed;

    HeadsetAudioState next = state_;
    if (n == "AAVolumeControl")
        next.monitorLevel = std::min(1.0, VolumeToScalar(pa_sw_volume_from_dB(v)));
    else if (n == "AAVolumeScalarControl")
        next.monitorLevel = v;
    else if (n == "AAMuteControl")
        next.monitorMuted = v != 0;
    else if (n == "Enable_EQ_GFX")
        next.eqEnabled = v != 0;
    else if (IsEqBand(n))
        next.bands[std::stoi(std::string(n.substr(9))) - 1] = static_cast<int>(v);
    else
        return kOmniAudioUnknownProperty;
    return ChangeState(next);
}

// A change that does not reach the server is taken back, so what the library
// reports stays what the headset does.
int32_t LinuxAudioLibrary::ChangeState(const HeadsetAudioState& next) {
    // An unchanged state makes no server call and no file write.
    if (next == state_) return kOmniAudioOk;
    const HeadsetAudioState before = state_;
    state_ = next;
    const int32_t r = Reconcile();
    if (r != kOmniAudioOk) {
        // The rollback's own Reconcile result is ignored, and the first failure is returned.
        state_ = before;
        Reconcile();
        return r;
    }
    // The file is written only after the server accepted the change; a failed write is not
    // reported to the caller.
    SaveHeadsetAudioState(stateFile_, state_);
    return kOmniAudioOk;
}

}  // namespace omni::audio
