#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device_link/CommandPort.h"
#include "device_link/DeviceRecord.h"
#include "devices/DeviceContext.h"
#include "devices/DevicePage.h"
#include "devices/DevicePages.h"
#include "devices/ILightControlUI.h"
#include "devices/LightState.h"
#include "devices/MusicLightingRecord.h"
#include "devices/ProductDescriptor.h"
#include "devices/effects/BaseLightEffects.h"
#include "devices/effects/NameLists.h"
#include "devices/effects/ReactionBuffers.h"
#include "platform/UiControl.h"
#include "platform/UiKeyButton.h"
#include "platform/UiListControl.h"
#include "platform/WorkerThread.h"
#include "profiles/CBasicProfiledata.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/LightInfo.h"

namespace omni {

class CDeviceOptionUI;
class CMpDevicePowerUI;

// One product, whatever transport it is attached by: the owner of its two
// command ports, its live lighting state, its worker threads and its profile.
//
// Contract:
// - The object is core: it reaches its panel (the subtree of controls built
//   from the product's panel layout) only through UiControl and works without
//   any panel at all.
// - The device manager opens and closes the ports and calls the connection
//   operations; pages change the profile through the operations below. All
//   operations run on the user-interface thread except those the light and
//   notification threads run, which touch only atomic state, the LED records
//   and the ports (whose locks serialise traffic). Traffic asked for on the
//   user-interface thread runs on Worker(), never on that thread.
// - Threads are stopped by their own stop events with the stop protocol of
//   WorkerThread; the object stops them all before it is destroyed.
class CQelvanorUSBDevice {
public:
    // Every product is this class, made from its descriptor; a product with
    // behaviour of its own (the keyboard) derives from it.
    CQelvanorUSBDevice(const DeviceContext& context, const ProductDescriptor& product,
                       std::unique_ptr<CBasicProfiledata> profileData);
    virtual ~CQelvanorUSBDevice();
    CQelvanorUSBDevice(const CQelvanorUSBDevice&) = delete;
    CQelvanorUSBDevice& operator=(const CQelvanorUSBDevice&) = delete;

    const ProductDescriptor& Product() const { return product_; }
    ProductKind Kind() const { return product_.kind; }
    CBasicProfiledata& ProfileData() { return *profileData_; }
    CDeviceProfileUI* ProfilePage() const { return profilePage_.get(); }
    // The lighting page of the panel; null without a panel or a page maker.
    ILightControlUI* LightPage() const { return lightPage_.get(); }

    // --- The base's virtual operations, in slot order. ---
    // Binds the picture's keys and LEDs, the profile page and the lighting page.
    virtual void AttachPanel();
    virtual int ApplyProfile() { return 0; }
    virtual int EffectBreathCycle();
    virtual int EffectBreathFourColours();
    virtual int EffectStatic();
    virtual int EffectSpectrum();
    virtual int EffectBlink();
    virtual int EffectBlinkFourColours();
    virtual int EffectOff();
    // Loop thread: brings the picture up to date when it is due, then streams
    // the colours when a frame is due (StreamLightFrame).
    virtual void SendLightFrame();
    // Any thread: sends the current colours to a device that shows what the
    // host streams, when a frame is due (StreamDue) and the worker is idle. The
    // light thread calls it after each step of a streamed effect, so frames
    // reach the device at the effect's cadence without waking the window.
    virtual void StreamLightFrame();
    virtual void SetLedColour(size_t led, const LedColour& colour);
    virtual LedColour GetLedColour(size_t led) const;
    // Loads the profile, shows it and starts the light thread.
    virtual void OnConnected();
    virtual void OnResync() {}
    // Reads the battery of a product that has one (PowerStatus) while the
    // receiver's link is up, on the device's worker, and shows it.
    void ReadPowerStatus();
    // Whether a product on its receiver has its link up; true without a receiver.
    bool ReceiverLinkUp();
    // Every device class loads and keeps its profile the same way: the profile
    // file and light configuration named by the profile page, the lighting
    // record taken into the live state.
    virtual int LoadProfile();
    // The base shows the live lighting and music record on the lighting page.
    virtual void RefreshPages();
    // Reloads the light-mode, area, custom-light and macro names of the product.
    virtual void LoadNameLists();
    virtual void DecayIntensity(size_t led, int variant);
    virtual void MarkRingActive();
    virtual void RotateRing(bool forward);
    virtual void ClearReaction();
    virtual void SetFunctionMode(int mode);
    virtual int FunctionMode() const { return functionMode_; }
    virtual void SetProfilePaths();
    virtual std::string CurrentProfileName() const;
    virtual void SaveProfile();
    int ProductIndex() const { return product_.productIndex; }
    // Stores the live record and the profile's copy of it.
    virtual void SetLightParameters(const LightInfo& info);
    virtual void SetMusicLighting(const MusicLightingRecord& record);
    virtual void SelectKey(int key) { selectedKey_ = key; }

    // Every device class has its live LightInfo at the same place.
    virtual LightInfo LightParameters() const { return lightParameters_.Load(); }

    // --- Pages that own their controls. ---
    // Offers a notification to the page whose subtree holds its sender; true
    // when a page handled it.
    bool NotifyPages(const TNotifyUI& msg);
    const std::vector<DevicePage*>& Pages() const { return pages_; }
    // Language keys to text (the key itself without a translator).
    std::string LanguageText(const std::string& key) const;

    // --- What only some products can do. ---
    // The product's module for capability C (devices/capabilities), or null
    // when the product lacks it.
    template <class C>
    C* Capability() const {
        for (const auto& [capability, module] : capabilities_) {
            if (capability == C::kCapability) return static_cast<C*>(module);
        }
        return nullptr;
    }

    // --- Identity and placement. ---
    const DeviceRecord& Identity() const { return identity_; }
    void SetIdentity(const DeviceRecord& record);
    uint16_t DeviceType() const { return deviceType_; }
    uint16_t LinkKind() const { return linkKind_; }
    int OptionIndex() const { return product_.option; }

    void SetPanel(UiControl* panel) { panel_ = panel; }
    UiControl* Panel() const { return panel_; }
    const std::string& PanelName() const { return panelName_; }
    void SetPanelName(const std::string& name) { panelName_ = name; }
    const std::string& ProfileBaseName() const { return profileBaseName_; }
    void SetProfileBaseName(const std::string& name) { profileBaseName_ = name; }
    std::string ConfigBaseName() const { return product_.configBaseName; }
    std::string DataFolderName() const { return product_.dataFolderName; }
    UiControl* SelectPanel() const { return selectPanel_; }

    CDeviceOptionUI* OptionTab() const { return optionTab_; }
    void SetOptionTab(CDeviceOptionUI* tab) { optionTab_ = tab; }
    CMpDevicePowerUI* PowerIndicator() const { return powerIndicator_; }
    void SetPowerIndicator(CMpDevicePowerUI* indicator) { powerIndicator_ = indicator; }

    // --- Counts and LEDs. ---
    size_t KeyCount() const { return keyButtons_.size(); }
    size_t LedCount() const { return ledButtons_.size(); }
    // Resizes the button vectors, the LED records and the effect states, and
    // clears them; only while the light thread is stopped.
    void SetKeyCount(size_t count);
    void SetLedCount(size_t count);
    UiKeyButton* KeyButton(size_t key) const {
        return key < keyButtons_.size() ? keyButtons_[key] : nullptr;
    }
    UiKeyButton* LedButton(size_t led) const {
        return led < ledButtons_.size() ? ledButtons_[led] : nullptr;
    }
    LedColourArray& LedColours() { return ledColours_; }
    const LedColourArray& LedColours() const { return ledColours_; }

    // --- Flags. ---
    bool LightingControl() const { return lightingControl_; }
    // Switching it on sends ResumeLighting (on the worker) to a keyboard (type 1) only.
    void SetLightingControl(bool on);
    bool WindowActive() const { return windowActive_; }
    void SetWindowActive(bool active) {
        windowActive_ = active;
        lightWake_.Set();  // an effect nobody saw catches up, or stops being computed
    }
    bool WindowHidden() const { return windowHidden_; }
    void SetWindowHidden(bool hidden) {
        windowHidden_ = hidden;
        lightWake_.Set();
    }
    // Whether the device's tab is the selected one (told by the tab).
    void SetTabSelected(bool selected) {
        tabSelected_ = selected;
        lightWake_.Set();
    }
    // Whether anyone can see the picture: its tab selected in a shown window.
    bool PictureSeen() const { return tabSelected_ && windowActive_ && !windowHidden_; }
    bool HasPowerIndicator() const { return product_.hasPowerIndicator; }
    // How soon the frame pump looks again after a change: at the stream's
    // cadence while frames go to the device, else at the picture's rate
    // (slower on a receiver).
    int FramePumpPeriodMs() const;
    // After SendLightFrame: 0 when the colours of `generation` are sent and
    // painted as far as anyone needs them (the pump may rest until they
    // change), else how many ms until the frame or picture still owed is due.
    int FramePendingMs(uint64_t generation) const;
    static constexpr int kPictureIntervalMs = 33;  // the picture's 30 frames a second
    static constexpr int kStreamIntervalMs = 5;    // the stream's cadence at most
    int PowerStatusHold() const { return powerStatusHold_; }
    // Changes the hold only while the product has a power indicator.
    void SetPowerStatusHold(int hold);
    MusicLightingRecord MusicLighting() const;
    int SelectedKey() const { return selectedKey_; }
    const NameLists& Names() const { return nameLists_; }
    ReactionBuffers& Reaction() { return reaction_; }

    // --- Ports. ---
    CommandPort& Port() { return commandPort_; }
    const CommandPort& Port() const { return commandPort_; }
    // Where the device's command sequences run, one after another.
    DeviceWorker& Worker() { return worker_; }
    CommandPort& NotificationPort() { return notificationPort_; }
    bool ReceiverNotificationOpen() const { return receiverNotificationOpen_; }

    // Opens the notification channel of one side on a path and starts its
    // thread; closing stops the thread first. True when the channel opened.
    bool OpenNotificationChannel(bool receiverSide, const std::string& path);
    void CloseNotificationChannel(bool receiverSide);
    bool NotificationThreadRunning(bool receiverSide) const;

    // --- Threads. ---
    void StartLightThread();
    WorkerThread::StopResult StopLightThread();
    // Cuts the light thread's wait short, so a change of the live lighting
    // shows at once however long the last pass let the thread sleep.
    void WakeLightThread() { lightWake_.Set(); }

    // The frame pump rests while the LEDs do not change: once it rests, the
    // first change (made by the light thread or on the user-interface thread)
    // calls `resume` on the user-interface thread, once.
    void SetFramePumpResume(std::function<void()> resume) { pumpResume_ = std::move(resume); }
    void RestFramePump() { pumpResting_ = true; }
    bool LightThreadRunning() const { return lightThread_.IsRunning(); }
    // Stops every thread of the object; the subclass destructor calls it.
    void StopThreads();

    // Delivers a private message to the main window: at once on the
    // user-interface thread, posted from any other.
    void NotifyMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // --- Data folders. ---
    std::filesystem::path FactoryFolder() const;
    std::filesystem::path UserFolder() const;
    std::filesystem::path FactoryProfilePath() const;

    // A notification code read on one of the notification channels; runs on
    // that channel's thread. The base writes the texts and asks for a resync
    // on 0x0401.
    virtual void OnNotification(uint16_t code, bool receiverSide);

protected:
    // One pass of the light thread; `count` is the tick counter (one tick per
    // 2 ms), `msSinceTick` the time since the last tick. Returns how long the
    // thread may wait before the next pass could be due.
    virtual int LightPass(uint32_t& count, uint64_t msSinceTick);
    // Whether the host's lighting goes to the device (streamed); otherwise the
    // device runs the effect itself and the host only mirrors it for the picture.
    virtual bool StreamsLighting() const { return !commandPort_.OnReceiver(); }
    // A mirrored effect, computed only while seen: every step that fell due
    // since the last batch, so the picture stays in step with the device.
    // Returns how long the thread may wait before the next batch.
    virtual int LightCatchUp(uint32_t& count);
    static constexpr int kMirrorBatchMs = kPictureIntervalMs;
    // Asks the user-interface thread to run OnResync after ResyncDelayMs().
    void RequestResync();
    // Runs a task on the loop thread unless this object is gone by then.
    void PostToLoop(std::function<void()> task);
    // Binds the panel's "DeviceProfileItem": the profile list of the model
    // folder, its current profile becoming the profile base name.
    void BindProfilePage();
    // Binds the panel's "LightControlItem" as the lighting page: its kind, the
    // mode names (LoadNameLists) and the slider ranges.
    void BindLightPage();
    // Shows the live LightInfo and music-lighting record on the lighting page.
    void ShowLightPage();
    // Shows an LED's colour and level on its button when they differ from
    // what the button shows (a button repaints only then).
    void ShowLedOnButton(size_t led, uint32_t rgb, int level);
    // Whether the picture should be brought up to date now: the LEDs (or how
    // they are shown, `look`) changed since it was last painted, the picture
    // is on show (its tab selected, the window active and not hidden, the
    // panel visible), and 33 ms passed since the last painting (the picture
    // follows at 30 frames a second). Marks it painted.
    bool PictureDue(uint64_t generation, int look = 0);
    // PictureSeen(), and the panel with the picture visible (loop thread).
    bool PictureShown() const;
    // Holds the stream back for a while after a failed frame (any thread).
    void PauseStream();
    // 0 when the colours of `generation` went out, else the ms until the frame
    // owed can go (at least 1).
    int StreamOwedMs(uint64_t generation) const;
    // Sends a composed frame; a failure pauses the stream.
    void StreamFrame(const uint8_t* data, size_t count);
    // Sends a frame `send` writes to the port: from the calling thread when it
    // is not the loop thread and the worker is idle, else on the worker. A
    // frame that finds the worker busy is owed again; a failure pauses the
    // stream.
    void SendStreamFrame(const DeviceWorker::Work& send);
    // Whether a frame should go to the device: the LEDs changed since the last
    // stream (5 ms ago at least), or a second passed (a device that missed a
    // frame catches up). Any thread; marks the frame sent.
    bool StreamDue(uint64_t generation);
    // Binds "DeviceKeyButton" children of a container: names "key_N" and user
    // data "light_N"; LED buttons show white.
    void BindKeyButtons(UiControl* container, bool nameBindsLeds);

    const DeviceContext context_;
    DeviceRecord identity_;
    UiControl* panel_ = nullptr;
    UiControl* selectPanel_ = nullptr;
    std::vector<UiKeyButton*> keyButtons_;
    std::vector<UiKeyButton*> ledButtons_;
    UiControl* ledPicture_ = nullptr;  // what the first LED button sat on when bound
    LedColourArray ledColours_;
    LightParameterBlock lightParameters_;
    // The base effects' state and the reaction buffers, used by the light thread.
    BaseEffectState baseEffectState_;
    BaseLightEffects baseEffects_;
    ReactionBuffers reaction_;
    NameLists nameLists_;
    std::mutex effectStateLock_;
    std::mutex listLock_;
    std::atomic<bool> resyncPending_{false};
    // The stream's state, shared by the light thread and the loop thread.
    mutable std::mutex streamLock_;
    uint64_t streamPausedUntil_ = 0;
    uint64_t streamedGeneration_ = ~uint64_t{0};
    uint64_t lastStreamMs_ = 0;
    std::vector<uint32_t> shownLights_;  // level << 24 | rgb shown by each LED button
    // When the picture falls due; the light thread times its batches by it.
    std::atomic<uint64_t> nextPictureMs_{0};
    uint64_t paintedGeneration_ = ~uint64_t{0};
    int paintedLook_ = 0;
    int wantedLook_ = 0;

    // Registers a page of the panel (owned by the subclass).
    void AddPage(DevicePage* page) { pages_.push_back(page); }
    // Registers the module of a capability the product has.
    template <class C>
    void Provide(C* module) {
        capabilities_.emplace_back(C::kCapability, module);
    }

    std::unique_ptr<CBasicProfiledata> profileData_;
    std::unique_ptr<CDeviceProfileUI> profilePage_;
    std::unique_ptr<ILightControlUI> lightPage_;

private:
    void LightThreadBody(Event& stop);
    void NotificationThreadBody(Event& stop, bool receiverSide);

    const ProductDescriptor& product_;
    std::vector<std::pair<omni::Capability, void*>> capabilities_;
    std::vector<DevicePage*> pages_;
    uint16_t deviceType_ = 0;
    uint16_t linkKind_ = 0;
    std::string panelName_, profileBaseName_;
    CDeviceOptionUI* optionTab_ = nullptr;
    CMpDevicePowerUI* powerIndicator_ = nullptr;
    UiListControl* functionSwitch_ = nullptr;
    UiListControl* keyFunctionSwitch_ = nullptr;
    bool switchesFound_ = false;
    std::atomic<int> powerStatusHold_{-1};
    std::atomic<bool> lightingControl_{true};
    std::atomic<bool> windowActive_{true};
    std::atomic<bool> windowHidden_{false};
    std::atomic<bool> tabSelected_{true};
    std::atomic<int> functionMode_{1};
    std::atomic<uint32_t> music_[3] = {0, 0, 0};
    int selectedKey_ = -1;

    CommandPort commandPort_;
    CommandPort notificationPort_;
    // After the ports: it finishes its running work before they go.
    DeviceWorker worker_;
    std::atomic<bool> receiverNotificationOpen_{false};
    Event lightWake_{Event::Kind::AutoReset};
    std::function<void()> pumpResume_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // watched by posted tasks
    std::atomic<bool> pumpResting_{false};
    // Resumes a resting frame pump when the LEDs changed since `seen`.
    void ResumePumpIfChanged(uint64_t& seen);
    WorkerThread lightThread_;
    WorkerThread notificationThreads_[2];
};

}  // namespace omni
