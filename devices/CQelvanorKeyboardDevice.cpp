/*
 * Runs the USB keyboard: it reads the keyboard's tables, loads and applies its profile, and sends
 * key assignments, macros, parameters, lighting frames and custom colour pages. Device commands
 * run as work on the worker, and their results come back as callbacks on the message loop, so
 * connection steps chain through those callbacks in order. The light thread draws into
 * ledColours_, which the frame pump mirrors onto the panel's buttons and streams to the keyboard.
 * positionsLock_, effectStateLock_ and listLock_ guard the position map, the per-LED effects and
 * the effect sequence that both threads touch. Notifications arrive on other threads and post
 * their user-interface work to the loop.
 */
#include "devices/CQelvanorKeyboardDevice.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "devices/DeviceMessages.h"
#include "devices/KeyTableImage.h"
#include "devices/MacroImage.h"
#include "devices/effects/LightTables.h"
#include "platform/ControlName.h"
#include "platform/DebugOutput.h"
#include "platform/MessageLoop.h"
#include "profiles/Identifier.h"
#include "profiles/JsonFile.h"

namespace omni {
namespace {

// Only this many entries of the profile's key list are planned; later entries are ignored.
constexpr size_t kKeyListPositions = 127;
// A page holds three colour bytes per LED, so this is the most LEDs a page can address; LED
// indexes at or past it are skipped.
constexpr size_t kMaxLeds = CQelvanorKeyboardDevice::kPageSize / 3;
// How long the light thread sleeps on a picture that cannot change by itself;
// every change of the live lighting wakes it sooner.
constexpr int kStillWaitMs = 1000;

// What a key-table download holds: the image, and the macros it binds in
// the order of their download slots.
struct KeyDownload {
    // Starts as a copy of the keyboard's current key table, so positions left unplanned keep what
    // the keyboard holds.
    std::array<uint8_t, CQelvanorKeyboardDevice::kPageSize> image{};
    std::vector<int> macros;
};

// Positions with a device key write their assignment at 3k; a macro below
// `macroCount` becomes its slot (first use gets the next one), a macro past
// the list falls back to the key's default.
KeyDownload PlanKeyDownload(const std::vector<KeyAssignment>& keys,
                            const KeyboardPositions& positions, std::span<const uint8_t> keyTable,
                            size_t keyCount, size_t macroCount) {
    KeyDownload plan;
    std::copy(keyTable.begin(), keyTable.end(), plan.image.begin());
    // For example, a key list of 100 entries plans 100 positions, and one of 150 plans 127.
    const size_t last = std::min(keys.size(), kKeyListPositions);
    for (size_t i = 0; i < last; ++i) {
        const size_t k = positions.KeyAt(i);
        // A position with no key on this keyboard keeps the bytes copied from the table.
        if (k >= keyCount) continue;
        // PutKeyCode writes the assignment and, for a macro, records its slot in plan.macros in
        // first-use order.
        PutKeyCode(plan.image, k, keys[i], macroCount, plan.macros);
    }
    return plan;
}

// The music-lighting words and the profile's "AudioLightInfo" hold the same
// fields; the editing flag travels as ColorTypeFlags.
MusicLightingRecord MusicFromProfile(const AudioLightInfo& a) {
    // The fields are copied one by one; only the editing flag is stored as a raw word.
    MusicLightingRecord r;
    r.SetMode(a.AudioMode);
    r.SetBackground(0, a.BkColorR);
    r.SetBackground(1, a.BkColorG);
    r.SetBackground(2, a.BkColorB);
    r.SetForeground(0, a.FgColorR);
    r.SetForeground(1, a.FgColorG);
    r.SetForeground(2, a.FgColorB);
    r.SetSevenColourFlag(a.SevenColorFlags);
    // ColorTypeFlags goes into word2 as it is; ProfileFromMusic turns it back into 1 or 0 through
    // EditsForeground.
    r.word2 = a.ColorTypeFlags;
    return r;
}

AudioLightInfo ProfileFromMusic(const MusicLightingRecord& r) {
    AudioLightInfo a;
    a.AudioMode = r.Mode();
    a.BkColorR = r.Background(0);
    a.BkColorG = r.Background(1);
    a.BkColorB = r.Background(2);
    a.FgColorR = r.Foreground(0);
    a.FgColorG = r.Foreground(1);
    a.FgColorB = r.Foreground(2);
    a.SevenColorFlags = r.SevenColourFlag();
    a.ColorTypeFlags = r.EditsForeground() ? 1 : 0;
    return a;
}

// What a key shows; an LED at brightness 0 looks the same whatever its colour.
uint32_t Shown(const LedColour& c) {
    // Any colour at brightness 0 gives 0, so a dark LED is never redrawn just because its colour
    // changed.
    if (c.brightness == 0) return 0;
    // Brightness goes in the top byte and RGB below it: brightness 255 with red 0x10, green 0x20,
    // blue 0x30 gives 0xFF102030. SendLightFrame splits it back into the low 24 bits and the top
    // byte.
    return static_cast<uint32_t>(c.brightness) << 24 | static_cast<uint32_t>(c.red) << 16 |
           static_cast<uint32_t>(c.green) << 8 | c.blue;
}

}  // namespace

// The lighting engine works on the same ledColours_ and lightParameters_ as this object, and every
// timed part reads the context's clock.
CQelvanorKeyboardDevice::CQelvanorKeyboardDevice(const DeviceContext& context)
    : CQelvanorUSBDevice(context, ProductOf(ProductKind::Keyboard),
                         std::make_unique<CKeyboardProfiledata>()),
      lighting_(ledColours_, lightParameters_, *context.clock),
      ledEffects_(*context.clock),
      effectSequence_(*context.clock),
      settingsPage_(*this),
      keySetPage_(*this),
      macroPage_(*this, context) {
    ProfileData().SetDeviceIndex(0);
    // Each Provide makes this object answer for one capability interface; the pages are added
    // after them.
    Provide<KeyAssignments>(this);
    Provide<MacroDownload>(this);
    Provide<DeviceParameters>(this);
    Provide<CustomColourPages>(this);
    Provide<AudioBands>(this);
    AddPage(&settingsPage_);
    AddPage(&keySetPage_);
    AddPage(&macroPage_);
    // Mode 14's initialiser: the keyboard's page is shown and sent back.
    // Modes without a built-in effect play the profile's custom effect.
    lighting_.SetCustomSequenceHook([this] {
        // ApplyProfile restarts the sequence under listLock_, so the hook takes that lock for each
        // pass.
        std::lock_guard lock(listLock_);
        effectSequence_.Pass(ledColours_, LightParameters().Speed);
    });
    lighting_.SetCustomPageHook([this] {
        // The page is read on the worker, and only a successful read sends the current custom
        // group back.
        ReadCustomPage([this](int result) {
            if (result == kResultOk) SendCustomPage(LightParameters().CustomGroup);
        });
    });
}

CQelvanorKeyboardDevice::~CQelvanorKeyboardDevice() {
    // The light thread and the hooks reach this object's members, so the threads are stopped
    // before the members are destroyed.
    StopThreads();
}

CKeyboardProfiledata& CQelvanorKeyboardDevice::KeyboardData() {
    // The cast holds because the constructor gives the base a CKeyboardProfiledata.
    return static_cast<CKeyboardProfiledata&>(ProfileData());
}

UiControl* CQelvanorKeyboardDevice::Find(const std::string& name) const {
    // Without a bound panel every lookup gives null.
    return panel_ ? panel_->FindSubControl(name) : nullptr;
}

// ---------------------------------------------------------------------------
// Panel

void CQelvanorKeyboardDevice::AttachPanel() {
    BindKeyboardPanel();
}

void CQelvanorKeyboardDevice::BindKeyboardPanel() {
    // With no panel name the key and LED buttons are dropped and no LED colours are kept, so there
    // is nothing to draw or show.
    if (PanelName().empty()) {
        keyButtons_.clear();
        ledButtons_.clear();
        ledColours_.Resize(0);
        return;
    }
    selectPanel_ = nullptr;
    // The first child of class "SelectPanel" is taken.
    for (int i = 0; panel_ && i < panel_->GetCount(); ++i) {
        UiControl* child = panel_->GetItemAt(i);
        if (child && child->GetClass() == "SelectPanel") {
            selectPanel_ = child;
            break;
        }
    }
    // A panel without the named picture still binds the keys of its select panel.
    UiControl* picture = Find("keyboard_device_key_light");
    // Each of the two falls back to the other, so both are null only when neither control exists.
    if (!picture) picture = selectPanel_;
    if (!selectPanel_) selectPanel_ = picture;
    BindKeyButtons(picture, true);

    BindProfilePage();
    lightControlItem_ = Find("LightControlItem");
    BindLightPage();
    macroControlItem_ = Find("MacroControlItem");
    macroPage_.Bind(macroControlItem_);
    macroPage_.SetMacroFolder(UserFolder());
    macroPage_.LoadMacroList();
    keySetControlItem_ = Find("KeySetControlItem");
    keySetPage_.SetDeviceKind(1);
    keySetPage_.Bind(keySetControlItem_);
    settingsPage_.Bind(Find("keyboard_setting_page"));
    if (!LightPage()) LoadNameLists();  // binding the lighting page read them
    // Both ways the name lists are loaded by now, so the key page gets the current macro names.
    keySetPage_.SetMacroNames(Names().macroNames);
}

void CQelvanorKeyboardDevice::SelectKey(int key) {
    // A key outside the profile's list hides the key page instead of showing an assignment.
    CQelvanorUSBDevice::SelectKey(key);
    const std::vector<KeyAssignment> keys = ProfileData().GetKeyList();
    if (key < 0 || static_cast<size_t>(key) >= keys.size()) {
        keySetPage_.ShowPage(false);
        return;
    }
    keySetPage_.ShowKeyAssignment(keys[static_cast<size_t>(key)]);
}

void CQelvanorKeyboardDevice::SetFunctionMode(int mode) {
    CQelvanorUSBDevice::SetFunctionMode(mode);
    // The macro editor needs the room of the picture, whose keys it does not use.
    if (UiControl* picture = SelectPanel()) picture->SetVisible(mode != 3 && mode != 8);
    // The Fn key is enabled in mode 1, disabled in mode 2 and left as it is in the other modes.
    UiControl* fn = KeyButton(kFnPosition);
    if (!fn) return;
    if (mode == 1) fn->SetEnabled(true);
    if (mode == 2) fn->SetEnabled(false);
}

// ---------------------------------------------------------------------------
// Connection

void CQelvanorKeyboardDevice::OnConnected() {
    // Each read runs on the worker and the next step follows when its result
    // is back on the loop, so the steps keep their order. Work dropped because
    // the keyboard went away ends the connection: the next arrival starts over.
    ReadDeviceTables([this](int tables) {
        // Failures other than a drop go on, so a keyboard whose tables could not be read still
        // gets its profile and parameters.
        if (tables == kResultDropped) return;
        LoadProfile();
        ReadDeviceParameters([this](int profile) {
            if (profile == kResultDropped) return;
            RefreshPages();
            // The light thread starts only once the position map, the profile and the live
            // parameters are in place.
            StartLightThread();
        });
    });
}

void CQelvanorKeyboardDevice::ReadDeviceTables(std::function<void(int)> then) {
    CommandPort& port = Port();
    if (!port.IsOpen()) {
        // On a closed port `then` runs at once, before this method returns.
        then(kResultNotOpen);
        return;
    }
    struct Tables {
        std::array<uint8_t, kDeviceInfoSize> info{};
        std::array<uint8_t, kPageSize> table{};
        std::array<uint8_t, kPageSize> leds{};
        size_t keys = 0;
        bool infoRead = false;
    };
    // The buffers are shared because the work fills them on the worker and the reply reads them on
    // the loop.
    auto read = std::make_shared<Tables>();
    Worker().Run(
        [&port, read] {
            // The port can close between the check above and the work running.
            if (!port.IsOpen()) return int{kResultNotOpen};
            port.BeginConfig();
            if (const int r = port.ReadDeviceInfo(read->info.data()); r != kResultOk) {
                // A failed info read still ends the configuration session before returning.
                port.EndConfig();
                return r;
            }
            read->infoRead = true;
            // Byte 5 of the device info is the key count; the table takes three bytes per key, so
            // 104 keys ask for 312 bytes.
            read->keys = read->info[5];
            // A key count the tables cannot hold abandons the reads as they stand.
            if (!port.SetTableSize(static_cast<uint16_t>(3 * read->keys)))
                return int{kResultRefused};
            int result = port.ReadKeyTable(read->table.data());
            // The LED map is read only after the key table was read.
            if (result == kResultOk) result = port.ReadKeyLedMap(read->leds.data());
            port.EndConfig();
            return result;
        },
        [this, read, then = std::move(then)](int result) {
            // The device info is kept even when a later read failed.
            if (read->infoRead) deviceInfo_ = read->info;
            if (result == kResultOk) {
                const size_t keys = read->keys;
                {
                    // The frame pump reads the key count and positions under this lock, so it
                    // never sees a half-rebuilt map.
                    std::lock_guard lock(positionsLock_);
                    deviceKeyCount_ = keys;
                    keyTable_ = read->table;
                    // Only the first 3·keys table bytes and the first keys LED-map entries are
                    // used.
                    positions_.Rebuild(std::span(keyTable_).first(3 * keys),
                                       std::span(read->leds).first(keys), keys);
                }
                lighting_.SetPositionKeyMap(positions_.Keys());
            }
            // `then` runs on every result; callers decide which results stop them.
            then(result);
        });
}

void CQelvanorKeyboardDevice::OnResync() {
    // exchange clears the flag, so one 0x0402 notification reloads the profile once.
    if (resyncPending_.exchange(false)) LoadProfile();
    ReadDeviceParameters([this](int profile) {
        if (profile != kResultDropped) RefreshPages();
    });
}

void CQelvanorKeyboardDevice::ReadDeviceParameters(std::function<void(int)> done) {
    CommandPort& port = Port();
    // Sync lighting is turned off even when the port is closed.
    port.SetSyncLighting(false);
    if (!port.IsOpen()) {
        // A closed port reports -1 here, the same as a failed read.
        if (done) done(-1);
        return;
    }
    auto read = std::make_shared<KeyboardParameters>();
    Worker().Run(
        [&port, read] {
            uint8_t profile = 0;
            // One byte at address 0 is the keyboard's active profile number.
            if (port.ReadParameters(&profile, 1, 0) != kResultOk) return -1;
            // Each profile's record sits at stride × profile, so profile 2 is read from twice the
            // stride.
            const auto base = static_cast<uint16_t>(KeyboardParameters::kRecordStride * profile);
            if (port.ReadParameters(read->bytes.data(), read->bytes.size(), base) != kResultOk)
                return -1;
            (*read)[KeyboardParameters::kProfile] = profile;
            (*read)[KeyboardParameters::kReadMark] = 0;
            // A profile number, 0 or more, means success; -1 means a read failed.
            return int{profile};
        },
        [this, read, done = std::move(done)](int profile) {
            // Failed reads leave the parameters and the profile as they were.
            if (profile >= 0) TakeDeviceParameters(*read);
            if (done) done(profile);
        });
}

void CQelvanorKeyboardDevice::TakeDeviceParameters(const KeyboardParameters& read) {
    parameters_ = read;
    // The keyboard's bytes are laid over the current live lighting, using the name lists to match
    // them.
    const LightInfo live = read.LightingOver(LightParameters(), Names());
    lightParameters_.Store(live);
    lighting_.ModeSet(false);
    // Woken so the new parameters are drawn now and not after a still-picture sleep.
    WakeLightThread();
    CKeyboardProfiledata& data = KeyboardData();
    // The switches are merged over the stored stages, then lighting and stages are saved together.
    data.SetKeyboardSystemStages(read.SwitchesOver(data.GetKeyboardSystemStages()));
    data.SetLightInfo(live);
    SaveProfile();
}

// ---------------------------------------------------------------------------
// Notifications (notification threads)

void CQelvanorKeyboardDevice::OnNotification(uint16_t code, bool receiverSide) {
    // The base handles the code first; the high byte picks the kind and the low byte carries a key
    // or a profile.
    CQelvanorUSBDevice::OnNotification(code, receiverSide);
    const uint8_t low = code & 0xFF;
    switch (code >> 8) {
        case 0x04:
            if (code == 0x0402) {
                // The flag is set before the resync is requested, so OnResync sees it and reloads
                // the profile.
                resyncPending_ = true;
                DebugOutput::Write("接收到自动添加设备的同步信息要求");
                RequestResync();
            }
            break;
        case 0x05:
            // The low byte is the key that was pressed; releases below use it the same way.
            lighting_.KeyEvent(low, kKeyPressed);
            break;
        case 0x06:
            lighting_.KeyEvent(low, kKeyReleased);
            break;
        case 0x10:
        case 0x11: {
            if (!Port().IsOpen()) break;
            // The low nibble is the profile; for 0x11 the high nibble is the notified byte, so
            // 0x1123 gives profile 3 and byte 2, while 0x10 gives -1 and kNotified is left alone.
            const auto profile = static_cast<uint8_t>(low & 0x0F);
            const int notified = (code >> 8) == 0x11 ? low >> 4 : -1;
            // Controls and the parameter copy belong to the user-interface thread.
            PostToLoop([this, profile, notified] { ProfileNotified(profile, notified); });
            break;
        }
        default:
            break;
    }
}

void CQelvanorKeyboardDevice::ProfileNotified(uint8_t profile, int notifiedByte) {
    // Runs on the loop, where parameters_ and the controls are used.
    parameters_[KeyboardParameters::kProfile] = profile;
    if (notifiedByte >= 0)
        parameters_[KeyboardParameters::kNotified] = static_cast<uint8_t>(notifiedByte);
    RefreshPages();
}

// ---------------------------------------------------------------------------
// Profile

int CQelvanorKeyboardDevice::LoadProfile() {
    // The paths are set first, since the profile path is read right after.
    SetProfilePaths();
    CKeyboardProfiledata& data = KeyboardData();
    // With no profile path nothing is loaded or applied, and 0 is returned.
    if (data.GetProfilePath().empty()) return 0;
    data.LoadProfile(data.GetProfilePath());
    ApplyProfile();
    return 1;
}

void CQelvanorKeyboardDevice::ReloadProfile() {
    const std::filesystem::path factory = FactoryProfilePath();
    std::error_code error;
    // Without a factory profile there is nothing to go back to.
    if (factory.empty() || !std::filesystem::is_regular_file(factory, error)) return;
    SetProfilePaths();
    CKeyboardProfiledata& data = KeyboardData();
    data.LoadProfile(factory);
    ApplyProfile();
    // The factory contents are saved and the pages refreshed, so the reset both lasts and shows.
    SaveProfile();
    RefreshPages();
}

int CQelvanorKeyboardDevice::ApplyProfile() {
    CKeyboardProfiledata& data = KeyboardData();
    const LightInfo light = data.GetLightInfo();
    // The live parameters, the music lighting and the parameter copy all take the profile's values
    // before any effect restarts.
    lightParameters_.Store(light);
    const MusicLightingRecord music = MusicFromProfile(data.GetAudioLightRecord());
    CQelvanorUSBDevice::SetMusicLighting(music);
    lighting_.SetMusicLighting(music);
    parameters_.MirrorLighting(light, Names());
    lighting_.ModeSet(true);
    {
        // The light thread applies ledEffects_ under the same lock, so restarting it here cannot
        // race a pass.
        std::lock_guard lock(effectStateLock_);
        ledEffects_.Restart(data.GetLightList());
        ledEffectsRun_ = ledEffects_.Draws();
    }
    // The light configuration is loaded before the effect steps are read from it.
    data.LoadLightConfig(data.GetLightConfigPath());
    std::vector<LightEffectStep> steps = data.LoadLightEffects();
    {
        std::lock_guard lock(listLock_);
        effectSequence_.Restart(std::move(steps));
    }
    // Woken so the applied profile is drawn without waiting for the current sleep.
    WakeLightThread();
    return 1;
}

void CQelvanorKeyboardDevice::SetMusicLighting(const MusicLightingRecord& record) {
    CQelvanorUSBDevice::SetMusicLighting(record);
    lighting_.SetMusicLighting(record);
    // The profile copy is updated but not saved here.
    ProfileData().SetAudioLightRecord(ProfileFromMusic(record));
}

void CQelvanorKeyboardDevice::FetchMusicLighting() {
    // Goes from the profile to the base and the engine only; the profile itself is not written.
    const MusicLightingRecord music = MusicFromProfile(ProfileData().GetAudioLightRecord());
    CQelvanorUSBDevice::SetMusicLighting(music);
    lighting_.SetMusicLighting(music);
}

size_t CQelvanorKeyboardDevice::MacroCount() const {
    const std::filesystem::path user = UserFolder();
    // Without a user folder there are no macros; otherwise the count is the number of "MacroInfo"
    // entries, which bounds which macro codes get a slot.
    if (user.empty()) return 0;
    return JsonRead::Array(ReadJsonFile(user / "macro.config"), "MacroInfo").size();
}

// ---------------------------------------------------------------------------
// Pages and option controls

void CQelvanorKeyboardDevice::RefreshPages() {
    LoadNameLists();
    keySetPage_.SetMacroNames(Names().macroNames);
    // Selecting the key again refreshes the key page from the newly loaded names.
    if (SelectedKey() >= 0) SelectKey(SelectedKey());
    ShowLightPage();
    if (ILightControlUI* page = LightPage())
        page->SelectCustomMode(KeyboardData().GetCustomLightGroup());
    settingsPage_.Refresh();
}

// ---------------------------------------------------------------------------
// Parameters, key assignments, macros

int CQelvanorKeyboardDevice::WriteDeviceParameters(int profile, int byte0, int, int, int) {
    // The highest profile whose record still ends inside one page: (page size − record size) ÷
    // stride.
    const int lastProfile = static_cast<int>((kPageSize - KeyboardParameters::kSize) /
                                             KeyboardParameters::kRecordStride);
    // Out-of-range profiles are refused before the port is even checked.
    if (profile < 0 || profile > lastProfile) return kResultRefused;
    CKeyboardProfiledata& data = KeyboardData();
    const KeyboardParameters record = KeyboardParameters::Build(
        data.GetLightInfo(), data.GetKeyboardSystemStages(), Names(), static_cast<uint8_t>(byte0));
    CommandPort& port = Port();
    if (!port.IsOpen()) return kResultNotOpen;
    const auto base = static_cast<uint16_t>(KeyboardParameters::kRecordStride * profile);
    return Worker().Run([&port, record, base] {
        port.BeginConfig();
        const int result = port.WriteParameters(record.bytes.data(), record.bytes.size(), base);
        port.EndConfig();
        return result;
    });
}

std::vector<int> CQelvanorKeyboardDevice::UsedMacros() {
    // Planned from the same inputs as a write, so the slot order matches what WriteKeyAssignments
    // would send.
    return PlanKeyDownload(ProfileData().GetKeyList(), positions_, keyTable_, deviceKeyCount_,
                           MacroCount())
        .macros;
}

int CQelvanorKeyboardDevice::WriteKeyAssignments(int bank) {
    return WriteKeyAssignments(bank, ProfileData().GetKeyList());
}

int CQelvanorKeyboardDevice::WriteKeyAssignment(int bank) {
    // Does the same as WriteKeyAssignments with a bank.
    return WriteKeyAssignments(bank, ProfileData().GetKeyList());
}

int CQelvanorKeyboardDevice::WriteKeyAssignments(int bank, const std::vector<KeyAssignment>& keys) {
    CommandPort& port = Port();
    if (!port.IsOpen()) return kResultNotOpen;
    // The image is planned from what the keyboard holds now; the worker sends
    // it and the loop keeps what was sent.
    const KeyDownload plan =
        PlanKeyDownload(keys, positions_, keyTable_, deviceKeyCount_, MacroCount());
    // Filled on the worker and read on the loop; it stays empty when the info read fails, and
    // deviceInfo_ then keeps its old value.
    auto info = std::make_shared<std::optional<std::array<uint8_t, kDeviceInfoSize>>>();
    return Worker().Run(
        [&port, image = plan.image, bank, info] {
            std::array<uint8_t, kDeviceInfoSize> read{};
            // A failed info read does not stop the key-table write.
            if (port.ReadDeviceInfo(read.data()) == kResultOk) *info = read;
            port.BeginConfig();
            const int result = port.WriteKeyTable(image.data(), bank);
            port.EndConfig();
            return result;
        },
        [this, image = plan.image, info](int result) {
            if (*info) deviceInfo_ = **info;
            // keyTable_ changes only on success, so the next plan starts from what the keyboard
            // really holds.
            if (result == kResultOk) keyTable_ = image;
        });
}

int CQelvanorKeyboardDevice::WriteMacros(const std::vector<int>& macros,
                                         std::function<void(int)> reported) {
    // The macro files are read here; the keyboard's capacity and the image
    // go through the worker, and the result is reported after the download.
    const std::filesystem::path folder = UserFolder();
    const Json::Value config =
        folder.empty() ? Json::Value() : ReadJsonFile(folder / "macro.config");
    std::optional<std::vector<uint8_t>> image;
    size_t size = 0;
    // With no config or no macros the image stays empty; the worker then only refreshes the device
    // info and reports 0.
    if (!config.isNull() && !macros.empty()) {
        std::vector<Json::Value> events = MacroImage::ReadEvents(folder, config, macros);
        std::vector<size_t> counts;
        for (const Json::Value& macro : events)
            counts.push_back(macro.size());
        size = MacroImage::Size(counts);
        image = MacroImage::Build(events);
    }
    CommandPort& port = Port();
    auto info = std::make_shared<std::optional<std::array<uint8_t, kDeviceInfoSize>>>();
    return Worker().Run(
        [&port, image = std::move(image), size, info, known = deviceInfo_] {
            if (port.IsOpen()) {
                std::array<uint8_t, kDeviceInfoSize> read{};
                if (port.ReadDeviceInfo(read.data()) == kResultOk) *info = read;
            }
            if (!image) return 0;
            // Capacity is info byte 18 times 128 bytes, taken from the fresh read when it worked
            // and from the loop's copy otherwise; byte 18 of 4 gives 512 bytes.
            const size_t capacity = size_t{(*info ? **info : known)[18]} * 128;
            // Too large gives a positive count of 4-byte units over, plus one: 520 bytes against
            // 512 gives 3.
            if (size > capacity) return static_cast<int>((size - capacity) / 4 + 1);
            // 0 means success or nothing to send, -1 a failed write, and more than 0 an image too
            // large.
            if (!port.IsOpen()) return 0;
            port.BeginConfig();
            const int result = port.WriteMacroData(image->data(), image->size());
            port.EndConfig();
            return result == kResultOk ? 0 : -1;
        },
        [this, info, reported = std::move(reported)](int result) {
            if (*info) deviceInfo_ = **info;
            if (reported) reported(result);
        });
}

void CQelvanorKeyboardDevice::CheckMacroKeys() {
    LoadNameLists();
    std::vector<KeyAssignment> keys = ProfileData().GetKeyList();
    bool changed = false;
    for (KeyAssignment& key : keys) {
        // A key bound to a macro past the name list goes back to its default: with 3 macros, a key
        // on macro 5 is reset.
        if (IsMacroCode(key.Current) && key.Current.Value1 >= Names().macroNames.size()) {
            key.Current = key.Default;
            changed = true;
        }
    }
    // The profile and key page change only when some key was reset.
    if (changed) {
        ProfileData().SetKeyAssignments(keys);
        keySetPage_.SetMacroNames(Names().macroNames);
        if (SelectedKey() >= 0) SelectKey(SelectedKey());
    }
    LoadNameLists();
}

// ---------------------------------------------------------------------------
// Light thread and frame pump

int CQelvanorKeyboardDevice::EffectBreathCycle() {
    lighting_.RunModeEffect(kModeBreath);
    // The LED count is returned as the step's result.
    return static_cast<int>(LedCount());
}

int CQelvanorKeyboardDevice::EffectStatic() {
    lighting_.RunModeEffect(kModeStatic);
    return static_cast<int>(LedCount());
}

bool CQelvanorKeyboardDevice::StreamsLighting() const {
    // Only host-rendered modes stream, and never through a receiver.
    return IsStreamedMode(LightParameters().SelectItem) && !Port().OnReceiver();
}

int CQelvanorKeyboardDevice::LightCatchUp(uint32_t& count) {
    // Catches up every step that fell due while the thread slept.
    const int steps = lighting_.PassDue(count);
    if (ledEffectsRun_) {
        std::lock_guard lock(effectStateLock_);
        ledEffects_.Apply(ledColours_);
    }
    // A still mode that has drawn and has no per-LED effects sleeps long; the lighting wakes it on
    // change.
    if (steps > 0 && IsStillMode(LightParameters().SelectItem) && !ledEffectsRun_)
        return kStillWaitMs;
    // Otherwise it waits for the next due step, but at least kMirrorBatchMs.
    return std::max(kMirrorBatchMs, lighting_.MsUntilDue(count, 0));
}

int CQelvanorKeyboardDevice::LightPass(uint32_t& count, uint64_t msSinceTick) {
    const bool ran = lighting_.Pass(count);
    if (ledEffectsRun_) {
        std::lock_guard lock(effectStateLock_);
        ledEffects_.Apply(ledColours_);
    }
    // The same still-picture rule as LightCatchUp applies after a single pass.
    if (ran && IsStillMode(LightParameters().SelectItem) && !ledEffectsRun_) return kStillWaitMs;
    const int wait = lighting_.MsUntilDue(count, msSinceTick);
    // Per-LED effects step on every pass, so passes keep the tick's pace.
    return ledEffectsRun_ ? std::min(wait, static_cast<int>(LightTables::kTickMs)) : wait;
}

void CQelvanorKeyboardDevice::SendLightFrame() {
    if (!LightingControl()) return;
    // The picture shows colours only in function mode 1; in other modes every button is shown
    // dark.
    const bool showColours = FunctionMode() == 1;
    // PictureDue gets the colour generation and whether colours are shown, and says whether the
    // buttons need redrawing.
    if (PictureDue(ledColours_.Generation(), showColours ? 1 : 0)) {
        for (size_t i = 0; i < LedCount(); ++i) {
            const uint32_t shown = showColours ? Shown(ledColours_.Get(i)) : 0;
            ShowLedOnButton(i, shown & 0xFFFFFF, static_cast<int>(shown >> 24));
        }
    }
    StreamLightFrame();
}

void CQelvanorKeyboardDevice::StreamLightFrame() {
    // Only the host-rendered modes go to the keyboard, never through a receiver.
    if (!LightingControl() || !IsStreamedMode(LightParameters().SelectItem) ||
        Port().OnReceiver() || !Worker().Idle())
        return;
    // ReadDeviceTables changes the positions and key count under this lock, so a frame sees one
    // map throughout.
    std::lock_guard lock(positionsLock_);
    if (!StreamDue(ledColours_.Generation())) return;
    std::array<uint8_t, kPageSize> frame{};
    for (size_t i = 0; i < ledColours_.size(); ++i) {
        const LedColour c = ledColours_.Get(i);
        const size_t d = positions_.LedAt(i);
        if (d >= kMaxLeds) continue;
        // Each channel is scaled by brightness/256: red 200 at brightness 128 sends 100.
        frame[3 * d] = static_cast<uint8_t>(c.red * c.brightness / 256);
        frame[3 * d + 1] = static_cast<uint8_t>(c.green * c.brightness / 256);
        frame[3 * d + 2] = static_cast<uint8_t>(c.blue * c.brightness / 256);
    }
    // Only the bytes for the keyboard's own keys are sent, three per key.
    StreamFrame(frame.data(), 3 * deviceKeyCount_);
}

void CQelvanorKeyboardDevice::TakeAudioSpectrum(const int* magnitudes, size_t count) {
    // A null buffer is ignored; unlike the levels, the spectrum does not wake the light thread.
    if (magnitudes) lighting_.SetSpectrum(std::span<const int32_t>(magnitudes, count));
}

void CQelvanorKeyboardDevice::TakeAudioLevels(const int* levels, size_t count) {
    if (!levels) return;
    lighting_.SetLevels(std::span<const int32_t>(levels, count));
    // A null buffer is ignored.
    WakeLightThread();  // the host colour is drawn from them
}

// ---------------------------------------------------------------------------
// Custom colour pages

int CQelvanorKeyboardDevice::ReadCustomPage(std::function<void(int)> done) {
    const int group = LightParameters().CustomGroup;
    // Three bytes per key on this keyboard are read from the current custom group.
    const size_t count = 3 * deviceKeyCount_;
    auto page = std::make_shared<std::array<uint8_t, kPageSize>>();
    return Worker().Run(
        [&port = Port(), page, count, group] {
            return port.ReadColourPage(page->data(), count, group, kPageSize);
        },
        [this, page, group, done = std::move(done)](int result) {
            // Only a successful read changes the LEDs and the profile.
            if (result == kResultOk) ShowCustomPage(*page, group);
            if (done) done(result);
        });
}

void CQelvanorKeyboardDevice::ShowCustomPage(const std::array<uint8_t, kPageSize>& page,
                                             int group) {
    // The brightness scale for the current light level is cut to 255/256 of itself.
    const auto brightness =
        static_cast<uint8_t>(LightTables::BrightnessScale(LightParameters().Light) * 255 / 256);
    for (size_t p = 0; p < KeyboardPositions::kPositions; ++p) {
        const size_t d = positions_.LedAt(p);
        // Positions whose LED lies past the keyboard's keys or the page are skipped.
        if (d >= deviceKeyCount_ || d >= kMaxLeds) continue;
        SetLedColour(p, {page[3 * d], page[3 * d + 1], page[3 * d + 2], brightness});
    }
    // The shown colours become the group's stored colours and the profile is saved.
    StoreCustomColours(group);
    SaveProfile();
}

int CQelvanorKeyboardDevice::SendCustomPage(int group) {
    // Outside the custom-colours mode nothing is sent, and kResultNotOpen is returned.
    if (LightParameters().SelectItem != kModeCustomColours) return kResultNotOpen;
    std::array<uint8_t, kPageSize> page{};
    // LEDs with no position stay black in the page.
    for (size_t p = 0; p < KeyboardPositions::kPositions; ++p) {
        const size_t d = positions_.LedAt(p);
        if (d >= kMaxLeds) continue;
        const LedColour c = GetLedColour(p);
        page[3 * d] = c.red;
        page[3 * d + 1] = c.green;
        page[3 * d + 2] = c.blue;
    }
    const size_t count = 3 * deviceKeyCount_;
    return Worker().Run(
        [&port = Port(), page, count, group] {
            return port.WriteColourPage(page.data(), count, group, kPageSize);
        },
        [this](int result) {
            // Like a failed stream: the next frames wait, the user-interface thread does not.
            if (result != kResultOk && result != kResultDropped) PauseStream();
        });
}

void CQelvanorKeyboardDevice::StoreCustomColours(int group) {
    std::vector<CustomLightColor> colours(LedCount());
    for (size_t i = 0; i < colours.size(); ++i) {
        const LedColour c = GetLedColour(i);
        // The brightness is dropped and 255 stored; ShowGroupColours applies the current
        // brightness when loading.
        colours[i] = {c.red, c.green, c.blue, 255};
    }
    KeyboardData().SetCustomLightColors(group, colours);
}

void CQelvanorKeyboardDevice::ShowGroupColours(int group) {
    const std::vector<CustomLightColor> colours =
        KeyboardData().GetCustomLightColors(group, static_cast<int>(LedCount()));
    // Every stored colour is shown at the brightness of the current light level.
    const uint8_t scale = LightTables::BrightnessScale(LightParameters().Light);
    for (size_t i = 0; i < colours.size(); ++i)
        SetLedColour(i, {colours[i].Red, colours[i].Green, colours[i].Blue, scale});
}

void CQelvanorKeyboardDevice::SelectCustomGroup(int group) {
    // The group is recorded and saved without showing its colours; ShowCustomGroup shows and sends
    // it without saving.
    if (ILightControlUI* page = LightPage()) page->SelectCustomMode(group);
    KeyboardData().SetCustomLightGroup(group);
    SaveProfile();
}

void CQelvanorKeyboardDevice::ShowCustomGroup(int group) {
    if (ILightControlUI* page = LightPage()) page->SelectCustomMode(group);
    LoadCustomGroup(group);
}

void CQelvanorKeyboardDevice::LoadCustomGroup(int group) {
    ShowGroupColours(group);
    SendCustomPage(group);
}

void CQelvanorKeyboardDevice::PaintKey(int position) {
    const LightInfo live = LightParameters();
    if (live.SelectItem != kModeCustomColours) return;
    // Painting works only in the custom-colours mode and on an LED that exists.
    if (position < 0 || static_cast<size_t>(position) >= LedCount()) return;
    SetLedColour(static_cast<size_t>(position),
                 {live.Red, live.Green, live.Blue, LightTables::BrightnessScale(live.Light)});
    // The colour is stored and saved before it is sent to the keyboard.
    StoreCustomColours(live.CustomGroup);
    SaveProfile();
    SendCustomPage(live.CustomGroup);
}

void CQelvanorKeyboardDevice::FillCustomColours(bool on) {
    const LightInfo live = LightParameters();
    // Off is black at brightness 0, so every LED looks dark.
    const LedColour colour =
        on ? LedColour{live.Red, live.Green, live.Blue, LightTables::BrightnessScale(live.Light)}
           : LedColour{0, 0, 0, 0};
    for (size_t i = 0; i < LedCount(); ++i)
        SetLedColour(i, colour);
    SendCustomPage(live.CustomGroup);
    StoreCustomColours(live.CustomGroup);
    SaveProfile();
}

}  // namespace omni
