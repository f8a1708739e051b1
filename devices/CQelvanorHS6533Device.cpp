/*
 * Runs a headset: binds its three audio pages beside the inherited lighting pages, sends audio
 * changes through the audio library on the device worker, keeps the headset settings and equaliser
 * state and saves them to the profile, exchanges the settings block with the device and steps its
 * LED effects. Most audio setters run the library call through RunAudio and, only when it returns
 * 0, copy the value into settings_ and write the profile; the mute toggles show the new state
 * first and put it back when the call fails. OnConnected loads the profile before StartAudio, so
 * values the library reads override the loaded ones.
 */
#include "devices/CQelvanorHS6533Device.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "audio_sdk/AudioSdk.h"
#include "devices/DeviceMessages.h"
#include "devices/HeadsetLedReports.h"
#include "devices/effects/LightTables.h"
#include "platform/MessageLoop.h"
#include "platform/MsgBox.h"
#include "platform/UiListControl.h"

namespace omni {
namespace {

using audio::AudioSdk;
constexpr int32_t kRender = kOmniFlowRender;
constexpr int32_t kCapture = kOmniFlowCapture;
constexpr int32_t kMasterChannel = -1;
// Positions of the multicolour wave wrap at this length; the single-colour wave wraps at
// kBreathLength, the length of kBreath96.
constexpr int kWaveLength = 192;
constexpr int kBreathLength = 96;
// Milliseconds between light steps for speed levels 0 to 4.
constexpr std::array<int, 5> kStepMs = {28, 23, 18, 13, 7};

// Four-iterator std::equal returns false when lengths differ, so "Bass" matches "BASS" but not
// "Bass2"; the unsigned char parameters keep tolower defined for bytes above 127.
bool SameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// Copies up to the shorter of the two: missing bands stay 0 and extra values are dropped.
EqBands ToBands(const std::vector<int32_t>& values) {
    EqBands bands{};
    for (size_t i = 0; i < bands.size() && i < values.size(); ++i) bands[i] = values[i];
    return bands;
}

std::vector<int32_t> ToValues(const EqBands& bands) {
    return {bands.begin(), bands.end()};
}

// A level of 150 becomes 100 and -5 becomes 0.
int Percent(int level) {
    return std::clamp(level, 0, 100);
}

}  // namespace

// The library may report its two messages from the worker: they are shown on
// the loop, where every window lives.
struct CQelvanorHS6533Device::Messages final : MsgBoxHost {
    MessageLoop* loop = nullptr;
    MsgBoxHost* target = nullptr;
    int MsgBox(const std::string& title, const std::string& text, int dpi, bool textIsKey,
               int buttons) override {
        if (!target || !loop) return 0;
        // Target and strings are copied into the task because it runs later; the user's answer
        // never reaches the library, which always gets 0.
        loop->Post([target = target, title, text, dpi, textIsKey, buttons] {
            target->MsgBox(title, text, dpi, textIsKey, buttons);
        });
        return 0;
    }
};

// The audio library is created only when a library path is given; without it every RunAudio
// reports kAudioSdkNotLoaded at once.
CQelvanorHS6533Device::CQelvanorHS6533Device(const DeviceContext& context)
    : CQelvanorUSBDevice(context, ProductOf(ProductKind::Headset),
                         std::make_unique<CHs6533Profiledata>()),
      messages_(std::make_unique<Messages>()),
      voicePage_(*this, context.msgBox),
      magicPage_(*this),
      surroundPage_(*this) {
    // The host is filled before the library receives it, so a message reported while the library
    // is being created can already be posted.
    messages_->loop = context.loop;
    messages_->target = context.msgBox;
    if (!context.audioLibrary.empty())
        sdk_ = std::make_shared<AudioSdk>(context.audioLibrary, messages_.get());
    Provide<HeadsetAudio>(this);
    Provide<DeviceParameters>(this);
}

CQelvanorHS6533Device::~CQelvanorHS6533Device() {
    StopThreads();
    Worker().Drop();
}

CHs6533Profiledata& CQelvanorHS6533Device::HeadsetData() {
    // The cast holds because the constructor gives the base a CHs6533Profiledata.
    return static_cast<CHs6533Profiledata&>(ProfileData());
}

// ---------------------------------------------------------------------------
// Panel, profile, connection

void CQelvanorHS6533Device::AttachPanel() {
    CQelvanorUSBDevice::AttachPanel();
    // The base attaches the panel first; the page roots are then looked up in it.
    BindKeyButtons(selectPanel_, true);
    if (!panel_) return;
    // Pages are bound to the new subtree on every attach but added only once, so the page list
    // holds no duplicates.
    const bool firstTime = Pages().empty();
    voicePage_.Bind(panel_->FindSubControl("Voice6533ControlItem"));
    magicPage_.Bind(panel_->FindSubControl("MagicControlItem"));
    surroundPage_.Bind(panel_->FindSubControl("Virtual71ControlItem"));
    if (firstTime) {
        AddPage(&voicePage_);
        AddPage(&magicPage_);
        AddPage(&surroundPage_);
    }
    RefreshPages();  // unavailable until the library has found the headset
}

int CQelvanorHS6533Device::ApplyProfile() {
    // The light parameters are copied into the block that WriteDeviceParameters sends; the result
    // is always 1.
    block_.TakeLight(LightParameters());
    return 1;
}

int CQelvanorHS6533Device::LoadProfile() {
    const int loaded = CQelvanorUSBDevice::LoadProfile();
    // Headset settings are read only after the base load succeeded.
    if (loaded) LoadHeadsetProfile();
    return loaded;
}

void CQelvanorHS6533Device::LoadHeadsetProfile() {
    CHs6533Profiledata& data = HeadsetData();
    settings_ = data.GetHeadsetSettings();
    customNames_ = data.GetCustomEqNames();
    // A custom equaliser takes its bands from the selected custom entry, any preset from that
    // preset's saved values.
    bands_ = settings_.EqType == kEqCustom
                 ? ToBands(data.GetCustomEqValues(settings_.CustomEqSelectIndex))
                 : ToBands(data.GetEqValues(settings_.EqType));
    // A select value of 0 means muted.
    micMuted_ = settings_.MicInSelect == 0;
    monitorMuted_ = settings_.MicMonitorSelect == 0;
}

void CQelvanorHS6533Device::OnConnected() {
    LoadProfile();
    RefreshPages();
    // Audio starts before the light thread; its results arrive later and refresh the pages a
    // second time.
    StartAudio();
    StartLightThread();
}

void CQelvanorHS6533Device::RefreshPages() {
    CQelvanorUSBDevice::RefreshPages();
    magicPage_.Refresh();
    voicePage_.Refresh();
    surroundPage_.Refresh();
}

void CQelvanorHS6533Device::SetFunctionMode(int mode) {
    CQelvanorUSBDevice::SetFunctionMode(mode);
    // The surround page sits beside the lighting page: leaving the voice or
    // voice changer page for it must bring that half back too.
    if (mode == 8 && panel_) {
        if (auto* pages = AsList(panel_->FindSubControl("device_key_function_switch")))
            pages->SelectItem(0);
    }
    // The audio pages have nothing to do with the LEDs: the picture gives
    // them its room (the equaliser needs the width).
    if (UiControl* picture = SelectPanel()) picture->SetVisible(mode != 6 && mode != 7);
}

// ---------------------------------------------------------------------------
// Audio library

void CQelvanorHS6533Device::StartAudio() {
    struct Started {
        audio::AudioStartResult start;
        audio::AudioValues values;
        HeadsetAudioFeatures features;
    };
    // Shared between the worker task and the completion, so the results outlive the task that
    // wrote them.
    auto started = std::make_shared<Started>();
    RunAudio(
        [started](AudioSdk& sdk) {
            // The library chooses the headset's endpoints when it starts.
            sdk.Release();
            started->start = sdk.Start();
            // When the start fails, values and features keep their defaults and the completion
            // still applies them.
            if (started->start.outcome != audio::AudioStartOutcome::kStarted) return 1;
            sdk.DefaultProperties();
            started->values = sdk.ReadAudioValues();
            const auto& render = sdk.Features(kRender);
            const auto& capture = sdk.Features(kCapture);
            // The library counts as present when it found the headset's capture endpoint.
            started->features = {
                .library = sdk.HasEndpoint(kCapture),
                .equaliser = render.Has(kOmniFeatureEqualiser),
                .monitoring = capture.Has(kOmniFeatureMonitoring),
                .voiceChanger = capture.Has(kOmniFeatureVoiceChanger),
                .surround = render.Has(kOmniFeatureSurround),
            };
            return 0;
        },
        [this, started](int) {
            // The completion ignores the result code; values the library did not report keep the
            // current settings through value_or.
            features_ = started->features;
            const audio::AudioValues& v = started->values;
            // Read values are shown, not saved.
            settings_.MicInSelect = v.micInSelect.value_or(settings_.MicInSelect);
            settings_.MicInValue = v.micInValue.value_or(settings_.MicInValue);
            settings_.MicMonitorSelect = v.micMoniterSelect.value_or(settings_.MicMonitorSelect);
            settings_.MicMonitorValue = v.micMoniterValue.value_or(settings_.MicMonitorValue);
            settings_.MagicEnable = v.magicEnable.value_or(settings_.MagicEnable);
            settings_.MagicType = v.magicType.value_or(settings_.MagicType);
            micMuted_ = settings_.MicInSelect == 0;
            monitorMuted_ = settings_.MicMonitorSelect == 0;
            magicPage_.Refresh();
            voicePage_.Refresh();
            surroundPage_.Refresh();
        });
}

void CQelvanorHS6533Device::RunAudio(std::function<int(AudioSdk&)> work,
                                     std::function<void(int)> done) {
    // Without a library the completion runs at once, on the caller's thread, with
    // kAudioSdkNotLoaded; the work never runs.
    if (!sdk_) {
        if (done) done(audio::kAudioSdkNotLoaded);
        return;
    }
    // The task holds its own reference to the library, so it stays alive while the work runs.
    Worker().Run([sdk = sdk_, work = std::move(work)] { return work(*sdk); },
                 [done = std::move(done)](int result) {
                     if (done) done(result);
                 });
}

void CQelvanorHS6533Device::StoreSettings() {
    // The whole settings record is written, so every setter that stores saves any other unsaved
    // field too.
    HeadsetData().SetHeadsetSettings(settings_);
    SaveProfile();
}

void CQelvanorHS6533Device::SendBands(const EqBands& bands) {
    RunAudio(
        [bands](AudioSdk& sdk) {
            // The equaliser is enabled first; each slider is still sent after a failure, and the
            // first non-zero code is returned, so a failing slider 3 with code 5 gives 5 even if
            // slider 7 also fails.
            int result = sdk.SetInteger(kRender, "Enable_EQ_GFX", 1);
            for (int i = 0; i < kEqBandCount; ++i) {
                const int r = sdk.SetInteger(kRender, "EQ_Slider" + std::to_string(i + 1),
                                             bands[static_cast<size_t>(i)]);
                if (result == 0) result = r;
            }
            return result;
        },
        {});
}

void CQelvanorHS6533Device::SetMicInLevel(int level) {
    level = Percent(level);
    RunAudio(
        [level](AudioSdk& sdk) {
            // The library takes a scalar from 0 to 1: level 75 is sent as 0.75.
            const int result = sdk.SetFloat(kCapture, "VolumeScalarControl",
                                            static_cast<float>(level) / 100.0f, {kMasterChannel});
            if (result == 0) sdk.GetNumber(kCapture, "VolumeControl", {kMasterChannel});
            return result;
        },
        [this, level](int result) {
            // A failed call leaves the saved level unchanged.
            if (result != 0) return;
            settings_.MicInValue = level;
            StoreSettings();
        });
}

void CQelvanorHS6533Device::ToggleMicInMute() {
    // The page shows the new state before the call; the completion undoes it when the call fails.
    const bool muted = !micMuted_;
    micMuted_ = muted;
    voicePage_.ShowMicIn(!muted);
    RunAudio(
        [muted](AudioSdk& sdk) { return sdk.SetInteger(kCapture, "MuteControl", muted ? 1 : 0); },
        [this, muted](int result) {
            if (result != 0) {
                // What the microphone does is what the option shows.
                micMuted_ = !muted;
                voicePage_.ShowMicIn(muted);
                return;
            }
            settings_.MicInSelect = muted ? 0 : 1;
            StoreSettings();
        });
}

void CQelvanorHS6533Device::SetMonitorLevel(int level) {
    level = Percent(level);
    RunAudio(
        [level](AudioSdk& sdk) {
            const int result = sdk.SetFloat(kCapture, "AAVolumeScalarControl",
                                            static_cast<float>(level) / 100.0f, {0});
            if (result == 0) sdk.GetNumber(kCapture, "AAVolumeControl", {1});
            return result;
        },
        [this, level](int result) {
            // A failed call leaves the saved monitor level unchanged.
            if (result != 0) return;
            settings_.MicMonitorValue = level;
            StoreSettings();
        });
}

void CQelvanorHS6533Device::ToggleMonitorMute() {
    const bool muted = !monitorMuted_;
    monitorMuted_ = muted;
    voicePage_.ShowMonitor(!muted);
    RunAudio(
        [muted](AudioSdk& sdk) {
            return sdk.SetInteger(kCapture, "AAMuteControl", muted ? 1 : 0);
        },
        [this, muted](int result) {
            if (result != 0) {
                monitorMuted_ = !muted;
                voicePage_.ShowMonitor(muted);
                return;
            }
            settings_.MicMonitorSelect = muted ? 0 : 1;
            StoreSettings();
        });
}

void CQelvanorHS6533Device::ChooseEqPreset(int preset, int customSelected) {
    // Presets run from 1 to kEqCustom; anything else is ignored.
    if (preset < 1 || preset > kEqCustom) return;
    if (preset == kEqCustom) {
        settings_.EqType = kEqCustom;
        voicePage_.SetCustomMode(true);
        ApplyCustomEq(customSelected);
        return;
    }
    // Presets are numbered from 1, so preset 2 takes kEqPresets[1].
    bands_ = kEqPresets[static_cast<size_t>(preset - 1)];
    for (int i = 0; i < kEqBandCount; ++i) voicePage_.SetEqBand(i, bands_[static_cast<size_t>(i)]);
    SendBands(bands_);
    settings_.EqType = preset;
    voicePage_.ShowEqType(preset);
    voicePage_.SetCustomMode(false);
    // The preset's bands are also written as that preset's values, which LoadHeadsetProfile reads
    // back.
    HeadsetData().SetEqValues(preset, ToValues(bands_));
    StoreSettings();
}

void CQelvanorHS6533Device::SetEqBand(int band, int value) {
    if (band < 0 || band >= kEqBandCount) return;
    // The first band moved on a preset turns the equaliser custom without choosing a custom entry.
    if (settings_.EqType != kEqCustom) {
        settings_.EqType = kEqCustom;
        voicePage_.ShowEqType(kEqCustom);
        voicePage_.SelectCustomEq(-1);
        voicePage_.SetCustomMode(true);
    }
    // The band reaches bands_ and the headset but not the profile; SaveCustomEq writes it.
    bands_[static_cast<size_t>(band)] = value;
    RunAudio(
        [band, value](AudioSdk& sdk) {
            return sdk.SetInteger(kRender, "EQ_Slider" + std::to_string(band + 1), value);
        },
        {});
}

void CQelvanorHS6533Device::ApplyCustomEq(int index) {
    // The index must name an existing custom entry.
    if (index < 0 || index >= static_cast<int>(customNames_.size())) return;
    bands_ = ToBands(HeadsetData().GetCustomEqValues(index));
    for (int i = 0; i < kEqBandCount; ++i) voicePage_.SetEqBand(i, bands_[static_cast<size_t>(i)]);
    SendBands(bands_);
    settings_.EqType = kEqCustom;
    settings_.CustomEqSelectIndex = index;
    StoreSettings();
}

// Returns 1 when saved, 0 when the name already exists in any letter case, and -1 when the
// selection is invalid or the list already holds kMaxCustomEqs entries.
int CQelvanorHS6533Device::SaveCustomEq(const std::string& name, const EqBands& bands,
                                        int selected) {
    CHs6533Profiledata& data = HeadsetData();
    // An empty name overwrites the selected entry's values and keeps its name.
    if (name.empty()) {
        if (selected < 0 || selected >= static_cast<int>(customNames_.size())) return -1;
        bands_ = bands;
        data.SetCustomEqValues(selected, ToValues(bands));
        settings_.CustomEqSelectIndex = selected;
        StoreSettings();
        return 1;
    }
    if (static_cast<int>(customNames_.size()) >= kMaxCustomEqs) return -1;
    for (const std::string& existing : customNames_) {
        if (SameName(existing, name)) return 0;
    }
    customNames_.push_back(name);
    // A new entry goes at the end: with two saved entries it gets index 2 and becomes the
    // selection.
    const int index = static_cast<int>(customNames_.size()) - 1;
    bands_ = bands;
    data.SetCustomEqValues(index, ToValues(bands));
    data.SetCustomEqNames(customNames_);
    settings_.CustomEqSelectIndex = index;
    StoreSettings();
    voicePage_.AddCustomEqName(name);
    voicePage_.SelectCustomEq(index);
    return 1;
}

void CQelvanorHS6533Device::DeleteCustomEq(int selected) {
    const int count = static_cast<int>(customNames_.size());
    if (selected < 0 || selected >= count) return;
    CHs6533Profiledata& data = HeadsetData();
    // The page row is removed before the name, with the same index.
    voicePage_.RemoveCustomEqNameAt(selected);
    customNames_.erase(customNames_.begin() + selected);
    // Each later entry moves down with its own values.
    for (int i = selected; i + 1 < count; ++i) data.SetCustomEqValues(i, data.GetCustomEqValues(i + 1));

    // With no custom entry left the equaliser falls back to preset 1; otherwise the first entry is
    // selected.
    if (customNames_.empty()) {
        settings_.EqType = 1;
        voicePage_.ShowEqType(1);
        bands_ = ToBands(data.GetEqValues(1));
        voicePage_.SetCustomMode(false);
    } else {
        settings_.CustomEqSelectIndex = 0;
        voicePage_.SelectCustomEq(0);
        bands_ = ToBands(data.GetCustomEqValues(0));
    }
    for (int i = 0; i < kEqBandCount; ++i) voicePage_.SetEqBand(i, bands_[static_cast<size_t>(i)]);
    data.SetCustomEqNames(customNames_);
    StoreSettings();
}

void CQelvanorHS6533Device::SetVoiceChanger(bool on) {
    RunAudio(
        [on](AudioSdk& sdk) {
            const int result = sdk.SetInteger(kCapture, "Enable_MAGICVOICE", on ? 1 : 0);
            // Switching the voice changer on also switches the microphone echo off; that call's
            // result is not checked.
            if (result == 0 && on) sdk.SetInteger(kCapture, "Enable_MICECHO", 0);
            return result;
        },
        [this, on](int result) {
            if (result != 0) {
                // On failure the switch shows the last saved state again.
                magicPage_.ShowMagicEnable(settings_.MagicEnable != 0);
                return;
            }
            settings_.MagicEnable = on ? 1 : 0;
            StoreSettings();
        });
}

void CQelvanorHS6533Device::ChooseVoice(int voice) {
    if (voice < 1 || voice > CMagicControlUI::kVoiceCount) return;
    RunAudio(
        [voice](AudioSdk& sdk) {
            // The page numbers voices from 1 and the library from 0: voice 3 is sent as 2.
            return sdk.SetInteger(kCapture, "MagicVoice_Selection", voice - 1);
        },
        [this, voice](int result) {
            if (result != 0) {
                // On failure the options return to the last saved voice.
                magicPage_.ShowMagicType(settings_.MagicType);
                return;
            }
            settings_.MagicType = voice;
            magicPage_.ShowMagicType(voice);
            StoreSettings();
        });
}

// ---------------------------------------------------------------------------
// Command protocol

int CQelvanorHS6533Device::WriteDeviceParameters(int profile, int /*byte0*/, int /*byte59*/,
                                                 int /*screenWidth*/, int /*screenHeight*/) {
    // Nothing is queued when the port is closed.
    if (!Port().IsOpen()) return kResultNotOpen;
    const auto bytes = block_.ForDevice(Names().lightModeValues);
    // Each profile has its own block: profile 2 is written at 2 * kWriteStride.
    const uint16_t base = static_cast<uint16_t>(profile * HeadsetSettingsBlock::kWriteStride);
    // The port is referenced, not copied, and the result of this worker call is returned to the
    // caller.
    return Worker().Run([&port = Port(), bytes, base] {
        port.BeginConfig();
        const int result = port.WriteParameters(bytes.data(), bytes.size(), base);
        port.EndConfig();
        return result;
    });
}

void CQelvanorHS6533Device::OnResync() {
    // Synchronised lighting is switched off even when the port is closed.
    Port().SetSyncLighting(false);
    if (!Port().IsOpen()) return;
    auto read = std::make_shared<std::array<uint8_t, 1 + HeadsetSettingsBlock::kReadBytes>>();
    Worker().Run(
        [&port = Port(), read] {
            // The first byte read is the active profile; the block is then read at profile *
            // kReadStride into the rest of the same buffer.
            const int result = port.ReadParameters(read->data(), 1, 0);
            if (result != kResultOk) return result;
            return port.ReadParameters(read->data() + 1, HeadsetSettingsBlock::kReadBytes,
                                       static_cast<uint16_t>((*read)[0] * HeadsetSettingsBlock::kReadStride));
        },
        [this, read](int result) {
            // A failed read leaves the block and the main window as they were.
            if (result != kResultOk) return;
            const uint8_t profile = (*read)[0];
            block_.TakeRead(profile, std::span(read->data() + 1, HeadsetSettingsBlock::kReadBytes),
                            Names().lightModeValues);
            NotifyMainWindow(WM_DEVICE_STATE_READ, profile, 0);
        });
}

// ---------------------------------------------------------------------------
// Lighting

void CQelvanorHS6533Device::StreamLightFrame() {
    // A frame is skipped while the worker is busy, so frames never queue behind other work.
    if (!LightingControl() || !Port().IsOpen() || !Worker().Idle()) return;
    // StreamDue decides from the colours' generation whether a frame is due now.
    if (!StreamDue(ledColours_.Generation())) return;
    // LEDs beyond the colour list stay zero.
    std::array<LedColour, HeadsetLedReports::kLedCount> leds{};
    for (size_t i = 0; i < leds.size() && i < ledColours_.size(); ++i) leds[i] = ledColours_.Get(i);
    SendStreamFrame([&port = Port(), frame = HeadsetLedReports::Frame(leds.data(), leds.size())] {
        for (const auto& report : frame) {
            // Sending stops at the first report that fails.
            if (!port.CableChannel().SetOutputReport(report.data(), report.size()))
                return int{kResultWriteFailed};
        }
        return int{kResultOk};
    });
}

int CQelvanorHS6533Device::LightPass(uint32_t& count, uint64_t /*msSinceTick*/) {
    const LightInfo info = LightParameters();
    // Speed above 4 uses the fastest step, 7 ms.
    const int stepMs = kStepMs[std::min<size_t>(info.Speed, kStepMs.size() - 1)];
    const int elapsedMs = static_cast<int>(count) * 2;  // a tick is 2 ms
    // With speed 2 (18 ms) and a count of 5 ticks, 10 ms have passed and 8 ms are returned; at 9
    // ticks the effect runs, the count resets and 18 is returned.
    if (elapsedMs < stepMs) return stepMs - elapsedMs;
    count = 0;
    switch (info.SelectItem) {
        case 0: EffectWave(); break;
        case 1: EffectSpectrum(); break;
        case 2: EffectBreathCycle(); break;
        case 4: EffectBlink(); break;
        case 8: EffectOff(); break;
        default: EffectStatic(); break;  // 3, and the modes without a step of their own here
    }
    return stepMs;
}

int CQelvanorHS6533Device::EffectWave() {
    const LightInfo info = LightParameters();
    const uint8_t level = LightTables::BrightnessScale(info.Light);
    const size_t count = ledColours_.size();
    if (info.MultiColor) {
        wavePosition_ = step(info.Fx != 0, kWaveLength, wavePosition_, 1);
        for (size_t i = 0; i < count; ++i) {
            // Neighbouring LEDs sit 16 steps apart on the hue wheel, so the colours move along the
            // LEDs.
            const auto& c = LightTables::kHueWheel[(wavePosition_ + 1 + 16 * i) % kWaveLength];
            ledColours_.Set(i, {c.red, c.green, c.blue, level});
        }
    } else {
        wavePosition_ = step(true, kBreathLength, wavePosition_, 3);
        for (size_t i = 0; i < count; ++i) {
            // Neighbouring LEDs sit 10 steps apart in the breath table; level 200 with breath 128
            // gives brightness 100.
            const int breath = LightTables::kBreath96[(wavePosition_ + 10 * i) % kBreathLength];
            ledColours_.Set(i, {info.Red, info.Green, info.Blue,
                                static_cast<uint8_t>(level * breath / 256)});
        }
    }
    // Returns the number of LEDs set.
    return static_cast<int>(count);
}

}  // namespace omni
