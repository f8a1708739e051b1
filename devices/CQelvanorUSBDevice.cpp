#include "devices/CQelvanorUSBDevice.h"

#include <algorithm>
#include <array>

#include "devices/CDeviceOptionUI.h"
#include "devices/CMpDevicePowerUI.h"
#include "devices/DeviceMessages.h"
#include "platform/Clock.h"
#include "platform/ControlName.h"
#include "platform/DebugOutput.h"
#include "platform/MessageLoop.h"
#include "platform/Translator.h"
#include "profiles/DataFolders.h"

namespace omni {
namespace {

constexpr int kLightStopTimeoutMs = 1000;
constexpr int kNotificationStopTimeoutMs = 500;
constexpr int kStreamPauseMs = 200;
constexpr int kUnseenWaitMs = 60000; // any change of what is seen wakes the thread
constexpr size_t kFrameBytes = 512;
constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t Rgb(const LedColour& c) {
    return static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
}

}  // namespace

CQelvanorUSBDevice::CQelvanorUSBDevice(const DeviceContext& context,
                                       const ProductDescriptor& product,
                                       std::unique_ptr<CBasicProfiledata> profileData)
    : context_(context),
      baseEffects_(*context.clock, baseEffectState_),
      profileData_(std::move(profileData)),
      product_(product),
      commandPort_(*context.backend, *context.clock),
      notificationPort_(*context.backend, *context.clock),
      worker_(*context.loop, context.deviceWork) {
    // Until a slot binds it, the device is its product's cable control interface.
    for (const DeviceRecord& r : SupportedInterfaces()) {
        if (r.DeviceType == product.cableType && r.LinkKind == kControlLink) {
            SetIdentity(r);
            break;
        }
    }
}

CQelvanorUSBDevice::~CQelvanorUSBDevice() {
    StopThreads();
    context_.loop->KillTimers(this);
}

void CQelvanorUSBDevice::StopThreads() {
    StopLightThread();
    CloseNotificationChannel(false);
    CloseNotificationChannel(true);
}

// ---------------------------------------------------------------------------
// Identity, counts, flags

void CQelvanorUSBDevice::SetIdentity(const DeviceRecord& record) {
    identity_ = record;
    deviceType_ = record.DeviceType;
    linkKind_ = record.LinkKind;
}

void CQelvanorUSBDevice::SetKeyCount(size_t count) {
    keyButtons_.assign(count, nullptr);
    ledColours_.Clear();
}

void CQelvanorUSBDevice::SetLedCount(size_t count) {
    ledButtons_.assign(count, nullptr);
    ledColours_.Resize(count);
}

void CQelvanorUSBDevice::SetLightingControl(bool on) {
    lightingControl_ = on;
    // Only the keyboard keeps its own effect paused while the host has the lighting.
    if (on && deviceType_ == kKeyboardCable)
        worker_.Run([&port = commandPort_] { return port.ResumeLighting(); });
}

bool CQelvanorUSBDevice::NotifyPages(const TNotifyUI& msg) {
    for (DevicePage* page : pages_) {
        if (IsUnder(msg.pSender, page->Root())) return page->Notify(msg);
    }
    return false;
}

std::string CQelvanorUSBDevice::LanguageText(const std::string& key) const {
    return TextOf(context_.translator, key);
}

void CQelvanorUSBDevice::ReadPowerStatus() {
    if (!product_.Has(omni::Capability::PowerStatus)) return;
    CommandPort& port = commandPort_;
    if (!port.IsOpen() || PowerStatusHold() != 0) return;
    auto status = std::make_shared<std::array<uint8_t, 6>>();
    worker_.Run(
        [&port, status] {
            if (!port.QueryReceiverLink()) return int{kResultReceiverNoLink};
            const int read = port.ReadStatus(status->data(), status->size(), 0);
            (*status)[3] = port.OnReceiver() ? 1 : 0;
            return read;
        },
        [this, status](int result) {
            if (result != kResultOk) return;
            if (powerIndicator_) powerIndicator_->ShowPowerStatus(status->data(), status->size());
            NotifyMainWindow(WM_DEVICE_POWER_READ, (*status)[4], 0);
        });
}

bool CQelvanorUSBDevice::ReceiverLinkUp() {
    if (!product_.HasReceiver()) return true;
    CommandPort& port = commandPort_;
    return port.IsOpen() && port.OnReceiver() && port.QueryReceiverLink();
}

void CQelvanorUSBDevice::SetPowerStatusHold(int hold) {
    if (HasPowerIndicator()) powerStatusHold_ = hold;
}

void CQelvanorUSBDevice::SetMusicLighting(const MusicLightingRecord& record) {
    music_[0] = record.word0;
    music_[1] = record.word1;
    music_[2] = record.word2;
    if (!lightPage_) return;
    try {
        lightPage_->SetAudioLightInfo(record);
    } catch (const LightPageError& error) {
        DebugOutput::Write(error.what());  // a page without the music controls shows nothing
    }
}

MusicLightingRecord CQelvanorUSBDevice::MusicLighting() const {
    return {music_[0].load(), music_[1].load(), music_[2].load()};
}

void CQelvanorUSBDevice::SetLedColour(size_t led, const LedColour& colour) {
    ledColours_.Set(led, colour);
    if (pumpResting_ && context_.loop->IsLoopThread()) {
        uint64_t seen = 0;
        ResumePumpIfChanged(seen);
    }
}

LedColour CQelvanorUSBDevice::GetLedColour(size_t led) const {
    return ledColours_.Get(led);
}

// ---------------------------------------------------------------------------
// Panel binding

void CQelvanorUSBDevice::BindKeyButtons(UiControl* container, bool nameBindsLeds) {
    if (!container) return;
    shownLights_.assign(ledButtons_.size(), 0);
    auto MarkShownWhite = [this](size_t led) { shownLights_[led] = 0xFFFFFFFFu; };
    for (int i = 0; i < container->GetCount(); ++i) {
        UiControl* control = container->GetItemAt(i);
        UiKeyButton* child = AsKeyButton(control);
        if (!child || control->GetClass() != "DeviceKeyButton") continue;
        const auto name = SplitControlName(child->GetName());
        if (!name) continue;
        const size_t n = static_cast<size_t>(name->index);
        if (NameEquals(name->prefix, "key_") && n < keyButtons_.size()) keyButtons_[n] = child;
        if (nameBindsLeds && NameEquals(name->prefix, "light_") && n < ledButtons_.size()) {
            ledButtons_[n] = child;
            child->SetLight(kWhite, 255, true);
            MarkShownWhite(n);
        }
        const auto data = SplitControlName(child->GetUserData());
        if (data && NameEquals(data->prefix, "light_") &&
            static_cast<size_t>(data->index) < ledButtons_.size()) {
            ledButtons_[static_cast<size_t>(data->index)] = child;
            child->SetLight(kWhite, 255, true);
            MarkShownWhite(static_cast<size_t>(data->index));
        }
    }
    // Asked at every frame whether it shows: found once (walking up costs more
    // than the frame).
    ledPicture_ = nullptr;
    for (UiKeyButton* button : ledButtons_) {
        if (button) {
            ledPicture_ = button->GetParent();
            break;
        }
    }
}

void CQelvanorUSBDevice::AttachPanel() {
    if (panelName_.empty()) {
        keyButtons_.clear();
        ledButtons_.clear();
        ledColours_.Resize(0);
        return;
    }
    selectPanel_ = nullptr;
    if (!panel_) return;
    for (int i = 0; i < panel_->GetCount(); ++i) {
        UiControl* child = panel_->GetItemAt(i);
        if (child && child->GetClass() == "SelectPanel") {
            selectPanel_ = child;
            break;
        }
    }
    BindKeyButtons(selectPanel_, false);
    BindProfilePage();
    BindLightPage();
}

void CQelvanorUSBDevice::OnConnected() {
    LoadProfile();
    RefreshPages();
    StartLightThread();
}

void CQelvanorUSBDevice::SetFunctionMode(int mode) {
    functionMode_ = mode;
    // A page may show the picture otherwise (the key page shows no light).
    if (pumpResting_.exchange(false) && pumpResume_) pumpResume_();
    if (!switchesFound_ && panel_) {
        functionSwitch_ = AsList(panel_->FindSubControl("device_function_switch"));
        keyFunctionSwitch_ = AsList(panel_->FindSubControl("device_key_function_switch"));
        switchesFound_ = true;
    }
    auto select = [](UiListControl* control, int page) {
        if (control) control->SelectItem(page);
    };
    if (mode == 4 && deviceType_ != kKeyboardCable && deviceType_ != kMouseCable) mode = 7;
    switch (mode) {
        case 2:
        case 6:
            select(keyFunctionSwitch_, 1);
            select(functionSwitch_, 0);
            break;
        case 3:
        case 8:
            select(functionSwitch_, 1);
            break;
        case 4:
            select(functionSwitch_, 3);
            break;
        case 7:
            select(keyFunctionSwitch_, 2);
            select(functionSwitch_, 0);
            break;
        case 5:
            select(functionSwitch_, 2);
            break;
        default:
            select(keyFunctionSwitch_, 0);
            select(functionSwitch_, 0);
            break;
    }
}

// ---------------------------------------------------------------------------
// Base effects and reaction buffers (run by the light thread)

int CQelvanorUSBDevice::EffectBreathCycle() {
    return baseEffects_.EffectBreathCycle(ledColours_, lightParameters_.Load());
}
int CQelvanorUSBDevice::EffectBreathFourColours() {
    return baseEffects_.EffectBreathFourColours(ledColours_, lightParameters_.Load());
}
int CQelvanorUSBDevice::EffectStatic() {
    return baseEffects_.EffectStatic(ledColours_, lightParameters_.Load());
}
int CQelvanorUSBDevice::EffectSpectrum() {
    return baseEffects_.EffectSpectrum(ledColours_, lightParameters_.Load());
}
int CQelvanorUSBDevice::EffectBlink() {
    return baseEffects_.EffectBlink(ledColours_, lightParameters_.Load());
}
int CQelvanorUSBDevice::EffectBlinkFourColours() {
    return baseEffects_.EffectBlinkFourColours(ledColours_, lightParameters_.Load());
}
int CQelvanorUSBDevice::EffectOff() {
    return baseEffects_.EffectOff(ledColours_);
}

void CQelvanorUSBDevice::DecayIntensity(size_t led, int variant) {
    reaction_.DecayIntensity(led, variant);
}
void CQelvanorUSBDevice::MarkRingActive() {
    reaction_.MarkRingActive();
}
void CQelvanorUSBDevice::RotateRing(bool forward) {
    reaction_.RotateRing(forward);
}
void CQelvanorUSBDevice::ClearReaction() {
    reaction_.ClearReaction();
}

// ---------------------------------------------------------------------------
// Frames

int CQelvanorUSBDevice::FramePumpPeriodMs() const {
    constexpr int kReceiverMs = 50;
    if (commandPort_.OnReceiver()) return kReceiverMs;
    return StreamsLighting() ? kStreamIntervalMs : kPictureIntervalMs;
}

int CQelvanorUSBDevice::FramePendingMs(uint64_t generation) const {
    const uint64_t now = context_.clock->NowMs();
    int pending = 0;
    auto owe = [&](uint64_t at) {
        const int ms = at > now ? static_cast<int>(at - now) : 1;
        pending = pending ? std::min(pending, ms) : ms;
    };
    if (LightingControl() && StreamsLighting() && commandPort_.IsOpen()) {
        if (const int ms = StreamOwedMs(generation)) owe(now + static_cast<uint64_t>(ms));
    }
    if (LightingControl() && (generation != paintedGeneration_ || wantedLook_ != paintedLook_) &&
        PictureShown())
        owe(nextPictureMs_.load());
    return pending;
}

bool CQelvanorUSBDevice::PictureShown() const {
    // Only the panel of the selected tab in an active, shown window is looked at.
    if (optionTab_ && !optionTab_->IsSelected()) return false;
    if (!windowActive_ || windowHidden_) return false;
    // Every LED button sits on the picture: the first one tells whether it
    // shows, and the picture whether a page hid it. (The panels above are
    // the tab's and the window's, asked above.)
    for (UiKeyButton* button : ledButtons_) {
        if (button) return button->IsVisible() && (!ledPicture_ || ledPicture_->IsVisible());
    }
    return false;
}

bool CQelvanorUSBDevice::PictureDue(uint64_t generation, int look) {
    wantedLook_ = look;
    if (generation == paintedGeneration_ && look == paintedLook_) return false;
    if (!PictureShown()) return false;
    // Pictures fall due on a grid of the interval, so a pump that runs at the
    // picture's rate and fires a little late does not lose every other frame.
    const uint64_t now = context_.clock->NowMs();
    const uint64_t due = nextPictureMs_.load();
    if (now < due) return false;
    nextPictureMs_.store(std::max(due + kPictureIntervalMs, now + kPictureIntervalMs / 2));
    paintedGeneration_ = generation;
    paintedLook_ = look;
    return true;
}

int CQelvanorUSBDevice::StreamOwedMs(uint64_t generation) const {
    const uint64_t now = context_.clock->NowMs();
    std::lock_guard lock(streamLock_);
    if (generation == streamedGeneration_) return 0;
    const uint64_t at = std::max(streamPausedUntil_, lastStreamMs_ + kStreamIntervalMs);
    return at > now ? static_cast<int>(at - now) : 1;
}

bool CQelvanorUSBDevice::StreamDue(uint64_t generation) {
    constexpr uint64_t kStreamRefreshMs = 1000;
    const uint64_t now = context_.clock->NowMs();
    std::lock_guard lock(streamLock_);
    if (now < streamPausedUntil_ || now < lastStreamMs_ + kStreamIntervalMs) return false;
    if (generation == streamedGeneration_ && now - lastStreamMs_ < kStreamRefreshMs) return false;
    streamedGeneration_ = generation;
    lastStreamMs_ = now;
    return true;
}

void CQelvanorUSBDevice::ShowLedOnButton(size_t led, uint32_t rgb, int level) {
    // A hidden button keeps its light too, to show it when it comes back; the
    // picture paints only what is shown.
    UiKeyButton* button = LedButton(led);
    if (!button) return;
    if (shownLights_.size() < ledButtons_.size()) shownLights_.resize(ledButtons_.size(), 0);
    const uint32_t shown = level <= 0 ? 0 : static_cast<uint32_t>(level) << 24 | (rgb & 0xFFFFFF);
    if (shown == shownLights_[led]) return;
    shownLights_[led] = shown;
    button->SetLight(rgb & 0xFFFFFF, level, true);
    button->Invalidate();
}

void CQelvanorUSBDevice::SendLightFrame() {
    if (!lightingControl_) return;
    if (PictureDue(ledColours_.Generation())) {
        for (size_t i = 0; i < ledButtons_.size(); ++i) {
            const LedColour c = ledColours_.Get(i);
            ShowLedOnButton(i, Rgb(c), c.brightness);
        }
    }
    StreamLightFrame();
}

void CQelvanorUSBDevice::StreamLightFrame() {
    // Through a receiver the device runs its own effects; nothing is streamed.
    // A frame waits for no other work: while the worker is busy it is skipped
    // and a newer one goes once it is idle.
    if (!lightingControl_ || commandPort_.OnReceiver() || !worker_.Idle()) return;
    const uint64_t generation = ledColours_.Generation();
    if (!StreamDue(generation)) return;
    std::array<uint8_t, kFrameBytes> frame{};
    const size_t leds = std::min(ledColours_.size(), kFrameBytes / 3);
    for (size_t i = 0; i < leds; ++i) {
        const LedColour c = ledColours_.Get(i);
        frame[3 * i] = static_cast<uint8_t>(c.red * c.brightness / 256);
        frame[3 * i + 1] = static_cast<uint8_t>(c.green * c.brightness / 256);
        frame[3 * i + 2] = static_cast<uint8_t>(c.blue * c.brightness / 256);
    }
    StreamFrame(frame.data(), 3 * leds);
}

void CQelvanorUSBDevice::StreamFrame(const uint8_t* data, size_t count) {
    SendStreamFrame([&port = commandPort_, frame = std::vector<uint8_t>(data, data + count)] {
        return port.StreamLightFrame(frame.data(), frame.size());
    });
}

void CQelvanorUSBDevice::SendStreamFrame(const DeviceWorker::Work& send) {
    auto failed = [this](int result) {
        if (result != kResultDropped) PauseStream();
    };
    if (context_.loop->IsLoopThread()) {
        worker_.RunForFailure(send, std::move(failed));
        return;
    }
    // Off the window's thread the frame goes out from here: handing it to the
    // worker would wake its thread at every frame. Work queued since the
    // worker was found idle goes first, and the frame is owed again.
    if (!worker_.RunHereIfIdle(send, std::move(failed))) {
        std::lock_guard lock(streamLock_);
        streamedGeneration_ = ~uint64_t{0};
    }
}

void CQelvanorUSBDevice::PauseStream() {
    // After a failed stream the next frames wait 200 ms; the pump is not blocked.
    const uint64_t now = context_.clock->NowMs();
    std::lock_guard lock(streamLock_);
    streamPausedUntil_ = now + kStreamPauseMs;
    streamedGeneration_ = ~uint64_t{0};  // send it again once the pause is over
}

// ---------------------------------------------------------------------------
// Light thread

int CQelvanorUSBDevice::LightPass(uint32_t& count, uint64_t /*msSinceTick*/) {
    (void)count;
    return 100;  // the base runs no effect of its own
}

int CQelvanorUSBDevice::LightCatchUp(uint32_t& count) {
    return std::max(kMirrorBatchMs, LightPass(count, 0));
}

void CQelvanorUSBDevice::StartLightThread() {
    StopLightThread();
    lightThread_.Start([this](Event& stop) { LightThreadBody(stop); });
}

WorkerThread::StopResult CQelvanorUSBDevice::StopLightThread() {
    return lightThread_.Stop(kLightStopTimeoutMs);
}

void CQelvanorUSBDevice::ResumePumpIfChanged(uint64_t& seen) {
    const uint64_t generation = ledColours_.Generation();
    if (generation == seen) return;
    seen = generation;
    if (!pumpResting_.exchange(false)) return;
    // The resume belongs to the loop thread, which may have changed it. It
    // runs as a task of its own: a change made on the loop thread is sent
    // after the task that made it, which may be changing more LEDs.
    PostToLoop([this] {
        if (pumpResume_) pumpResume_();
    });
}

void CQelvanorUSBDevice::PostToLoop(std::function<void()> task) {
    context_.loop->Post([alive = std::weak_ptr<int>(alive_), task = std::move(task)] {
        if (!alive.expired()) task();
    });
}

void CQelvanorUSBDevice::LightThreadBody(Event& stop) {
    Clock& clock = *context_.clock;
    uint32_t count = 0;
    uint64_t lastTick = clock.NowMs();
    uint64_t seen = 0;  // what changed before this thread ran counts as a change
    uint64_t nextPictureWakeMs = 0;
    for (;;) {
        int waitMs = 1;
        bool streamed = false;
        if (!commandPort_.IsOpen()) {
            waitMs = 100;
        } else if (commandPort_.SyncLighting()) {
            waitMs = 20;  // the synchronisation thread paints meanwhile
        } else {
            // Every 2 ms that passed is a tick, however long the thread waited.
            const uint64_t now = clock.NowMs();
            const uint64_t ticks = (now - lastTick) / 2;
            count += static_cast<uint32_t>(ticks);
            lastTick += 2 * ticks;
            if (StreamsLighting()) {
                // The device shows what the host sends: the effect keeps its
                // cadence, and its frames go from here, not through the window.
                waitMs = std::max(1, LightPass(count, now - lastTick));
                // Inline work would run here, beside the loop thread's: then
                // the pump streams.
                streamed = LightingControl() && worker_.GetMode() == DeviceWorker::Mode::Thread;
                if (streamed) StreamLightFrame();
                // A frame the busy worker could not take goes a little later.
                if (const int owed = streamed ? StreamOwedMs(ledColours_.Generation()) : 0)
                    waitMs = std::min(waitMs, std::max(owed, kStreamIntervalMs));
            } else if (PictureSeen()) {
                // Only the picture shows it: in batches at the picture's rate.
                waitMs = LightCatchUp(count);
            } else {
                // Nobody sees it: the ticks add up until someone looks (a wake).
                waitMs = kUnseenWaitMs;
            }
        }
        // The window's pump wakes for a picture only: a streamed frame went
        // above, so an unseen picture leaves the window asleep, and a seen one
        // wakes it at the picture's rate however fast the effect steps. (With
        // inline work the pump streams, and wakes for every change.)
        if (StreamsLighting() && !streamed) {
            ResumePumpIfChanged(seen);
        } else if (PictureSeen() && ledColours_.Generation() != seen) {
            // Not before the picture falls due either: the window then paints
            // at once, instead of waking again when it is due.
            const uint64_t now = clock.NowMs();
            const uint64_t due = std::max(nextPictureWakeMs, nextPictureMs_.load());
            if (now >= due) {
                ResumePumpIfChanged(seen);
                nextPictureWakeMs = now + kPictureIntervalMs;
            } else {
                waitMs = std::min(waitMs, static_cast<int>(due - now));
            }
        }
        if (Event::WaitAny({&stop, &lightWake_}, waitMs) == 0) break;
    }
    DebugOutput::Write(product_.lightThreadExitText);
}

// ---------------------------------------------------------------------------
// Notification channels and threads

bool CQelvanorUSBDevice::OpenNotificationChannel(bool receiverSide, const std::string& path) {
    const Transport side = receiverSide ? Transport::Receiver : Transport::Cable;
    if (!notificationPort_.OpenChannel(side, path)) return false;
    if (receiverSide) {
        receiverNotificationOpen_ = true;
    } else {
        notificationPort_.SetOpen(true);
    }
    notificationThreads_[receiverSide ? 1 : 0].Start(
        [this, receiverSide](Event& stop) { NotificationThreadBody(stop, receiverSide); });
    return true;
}

void CQelvanorUSBDevice::CloseNotificationChannel(bool receiverSide) {
    const Transport side = receiverSide ? Transport::Receiver : Transport::Cable;
    HidChannel& channel = notificationPort_.Channel(side);
    // The thread waits in a read without limit; the stop event ends that read.
    notificationThreads_[receiverSide ? 1 : 0].Stop(kNotificationStopTimeoutMs, ThreadStopTexts(),
                                                    [&channel] { channel.Close(); });
    if (receiverSide) {
        receiverNotificationOpen_ = false;
    } else {
        notificationPort_.SetOpen(false);
    }
    notificationPort_.CloseChannel(side);
}

bool CQelvanorUSBDevice::NotificationThreadRunning(bool receiverSide) const {
    return notificationThreads_[receiverSide ? 1 : 0].IsRunning();
}

void CQelvanorUSBDevice::NotificationThreadBody(Event& stop, bool receiverSide) {
    HidChannel& channel =
        receiverSide ? notificationPort_.ReceiverChannel() : notificationPort_.CableChannel();
    std::vector<uint8_t> report;
    while (!stop.Wait(0)) {
        const bool open =
            receiverSide ? receiverNotificationOpen_.load() : notificationPort_.IsOpen();
        const size_t length = channel.Capabilities().InputReportByteLength;
        if (!open || length == 0) {
            if (stop.Wait(100)) break;
            continue;
        }
        report.assign(length, 0);
        size_t transferred = 0;
        if (!channel.Read(report.data(), report.size(), &transferred, -1, &stop)) {
            // A failed read of a vanished device must not spin.
            if (stop.Wait(10)) break;
            continue;
        }
        channel.DecodeInput(report.data(), transferred);
        OnNotification(channel.FirstInputUsage(), receiverSide);
    }
    DebugOutput::Write(product_.notificationThreadExitText);
}

void CQelvanorUSBDevice::OnNotification(uint16_t code, bool /*receiverSide*/) {
    DebugOutput::Write("接收到自动添加设备的同步信息要求  TEST");
    if (code == 0x0401) {
        DebugOutput::Write("接收到自动添加设备的同步信息要求");
        RequestResync();
    }
}

void CQelvanorUSBDevice::RequestResync() {
    const int delay = product_.resyncDelayMs;
    PostToLoop([this, delay] {
        if (optionTab_) {
            optionTab_->StartResyncTimer(delay);
            return;
        }
        // Without a tab the device keeps the timer itself.
        context_.loop->SetTimer(this, CDeviceOptionUI::kResync, delay, [this] {
            context_.loop->KillTimer(this, CDeviceOptionUI::kResync);
            OnResync();
        });
    });
}

void CQelvanorUSBDevice::NotifyMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!context_.sendToMainWindow) return;
    if (context_.loop->IsLoopThread()) {
        context_.sendToMainWindow(message, wParam, lParam);
    } else {
        auto send = context_.sendToMainWindow;
        context_.loop->Post([send, message, wParam, lParam] { send(message, wParam, lParam); });
    }
}

// ---------------------------------------------------------------------------
// Profile

void CQelvanorUSBDevice::LoadNameLists() {
    const std::filesystem::path user = UserFolder();
    omni::LoadNameLists(nameLists_, ProductIndex(),
                        {user.empty() ? user : user / product_.macroListFile, FactoryFolder(), user});
}

void CQelvanorUSBDevice::BindProfilePage() {
    // Without data folders there is nowhere to keep profiles (never the
    // working directory).
    if (!context_.folders) return;
    UiControl* item = panel_ ? panel_->FindSubControl("DeviceProfileItem") : nullptr;
    profilePage_ = std::make_unique<CDeviceProfileUI>(item, context_.msgBox);
    profilePage_->SetDeviceKind(static_cast<int>(Kind()));
    profilePage_->SetProfilePaths(UserFolder(), FactoryProfilePath());
    profilePage_->InitProfileList();
    profilePage_->ShowPage(1);
    profileBaseName_ = profilePage_->GetCurrentProfileId();
    profileData_->SetDefaultProfilePath(FactoryProfilePath());
    profileData_->SetDeviceIndex(0);
}

void CQelvanorUSBDevice::BindLightPage() {
    lightPage_.reset();
    UiControl* item = panel_ ? panel_->FindSubControl("LightControlItem") : nullptr;
    if (!item || !context_.makeLightPage) return;
    lightPage_ = context_.makeLightPage(*item);
    if (!lightPage_) return;
    lightPage_->SetKind(static_cast<int>(Kind()));
    LoadNameLists();
    lightPage_->SetModeList(nameLists_.lightModeNames, nameLists_.lightModeVisible, 4, 4);
}

void CQelvanorUSBDevice::ShowLightPage() {
    if (!lightPage_) return;
    lightPage_->ShowLightParameters(LightParameters());
    const MusicLightingRecord music = MusicLighting();
    try {
        lightPage_->SetAudioLightInfo(music);
    } catch (const LightPageError& error) {
        DebugOutput::Write(error.what());
    }
}

void CQelvanorUSBDevice::RefreshPages() {
    ShowLightPage();
}

void CQelvanorUSBDevice::SetProfilePaths() {
    const std::filesystem::path folder = UserFolder();
    if (!profileBaseName_.empty())
        profileData_->SetProfilePath(folder / (profileBaseName_ + ".Json"));
    profileData_->SetLightConfigPath(folder / (ConfigBaseName() + ".config"));
}

std::string CQelvanorUSBDevice::CurrentProfileName() const {
    return profileData_->GetProfilePath().filename().string();
}

void CQelvanorUSBDevice::SaveProfile() {
    profileData_->SaveProfile();
}

void CQelvanorUSBDevice::SetLightParameters(const LightInfo& info) {
    lightParameters_.Store(info);
    profileData_->SetLightInfo(info);
    WakeLightThread();
}

int CQelvanorUSBDevice::LoadProfile() {
    SetProfilePaths();
    if (profileData_->GetProfilePath().empty()) return 0;
    profileData_->LoadProfile(profileData_->GetProfilePath());
    lightParameters_.Store(profileData_->GetLightInfo());
    profileData_->LoadLightConfig(profileData_->GetLightConfigPath());
    profileData_->LoadLightEffects();
    ApplyProfile();
    return 1;
}

// ---------------------------------------------------------------------------
// Data folders

std::filesystem::path CQelvanorUSBDevice::FactoryFolder() const {
    return context_.folders ? context_.folders->GetDefaultDataFolder() : std::filesystem::path();
}

std::filesystem::path CQelvanorUSBDevice::UserFolder() const {
    return context_.folders ? context_.folders->GetModelDataFolder(DataFolderName())
                            : std::filesystem::path();
}

std::filesystem::path CQelvanorUSBDevice::FactoryProfilePath() const {
    return context_.folders ? context_.folders->GetFactoryProfilePath(DataFolderName())
                            : std::filesystem::path();
}

}  // namespace omni
