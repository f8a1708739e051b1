/*
 * Runs the mouse device from the user-interface loop. It binds the mouse's panel controls and, on
 * connection, reads the device information and button table, from which it builds the button slots
 * and DPI scale before loading the profile and starting the light thread. All port traffic goes
 * through Worker().Run: the first lambda talks to the port, and the second applies the result on
 * the loop, so the profile, pages and cached tables are only changed there. The effect state is
 * shared with the light thread and notification threads under effectStateLock_, and each
 * BeginConfig on the port is paired with an EndConfig.
 */
#include "devices/CQelvanorMouseDevice.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "devices/KeyTableImage.h"
#include "devices/MacroImage.h"
#include "devices/effects/LightTables.h"
#include "platform/ControlName.h"
#include "profiles/CDeviceProfileUI.h"
#include "platform/DebugOutput.h"
#include "profiles/Identifier.h"
#include "profiles/JsonFile.h"

namespace omni {
namespace {

// Modes 0 to 9 are the mouse's own. A SelectItem above 9 is a user's custom mode, named by
// customLightNames[SelectItem - 10], so SelectItem 12 shows customLightNames[2].
constexpr int kLastOwnMode = 9;
// These numbers are the light mode values that RunModeStep switches on and that LightPass checks
// to find the modes that do not change by themselves.
constexpr uint8_t kModeWave = 0;
constexpr uint8_t kModeSpectrum = 1;
constexpr uint8_t kModeBreath = 2;
constexpr uint8_t kModeStatic = 3;
constexpr uint8_t kModeBlink = 4;
constexpr uint8_t kModeCycle = 5;
constexpr uint8_t kModeReactive = 6;
constexpr uint8_t kModeBreathFour = 7;
constexpr uint8_t kModeBlinkFour = 8;
constexpr uint8_t kModeOff = 9;
// The macro capacity is info[kInfoMacroPages] pages of this many bytes, so an info byte of 4
// allows 512 bytes of macro image.
constexpr size_t kMacroPageBytes = 128;
// This index into the device information holds the button count. Each button takes 3 bytes of the
// key table, so 6 buttons means an 18-byte table.
constexpr size_t kInfoButtonCount = 5;
constexpr size_t kInfoMacroPages = 6;
// How long the light thread sleeps on a mode that cannot change by itself.
constexpr int kStillWaitMs = 1000;
constexpr int kTopSpeed = 4;

// Packs the colour as 0x00RRGGBB and leaves brightness out, so red 0x12, green 0x34 and blue 0x56
// give 0x123456.
uint32_t Rgb(const LedColour& c) {
    return static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
}

// Everything one settings write needs, taken from the profile on the loop.
MouseSettingsBlock::Inputs SettingsOf(CMouseProfiledata& data, const NameLists& names) {
    // Only the profile-derived fields are filled here. The caller sets byte0, byte59 and the
    // screen size before Build.
    MouseSettingsBlock::Inputs in;
    in.light = data.GetLightInfo();
    in.effectCodes = names.lightModeValues;
    in.pollingIndex = data.GetMouseSystemStages().ReportStage;
    in.activeStage = data.GetActiveDpiStage();
    in.stages = data.GetDpiStages();
    in.corrections = data.GetCorrectInfo();
    return in;
}

}  // namespace

CQelvanorMouseDevice::CQelvanorMouseDevice(const DeviceContext& context)
    : CQelvanorUSBDevice(context, ProductOf(ProductKind::Mouse),
                         std::make_unique<CMouseProfiledata>()),
      dpiPage_(*this),
      pointerPage_(*this),
      shootPage_(*this),
      keySetPage_(*this),
      macroPage_(*this, context) {
    // Every slot starts absent, so ShowButtonTexts disables all buttons until a connection has
    // read the button table and mapped the slots.
    slots_.fill(MouseButtons::kAbsent);
    ProfileData().SetDeviceIndex(0);
    Provide<KeyAssignments>(this);
    Provide<MacroDownload>(this);
    Provide<DeviceParameters>(this);
    Provide<DpiStages>(this);
    Provide<ShootingDownload>(this);
    AddPage(&dpiPage_);
    AddPage(&pointerPage_);
    AddPage(&shootPage_);
    AddPage(&keySetPage_);
    AddPage(&macroPage_);
}

// StopThreads runs first, before any of this class's members are destroyed.
CQelvanorMouseDevice::~CQelvanorMouseDevice() {
    StopThreads();
}

// The downcast relies on the constructor having given the base a CMouseProfiledata.
CMouseProfiledata& CQelvanorMouseDevice::MouseData() {
    return static_cast<CMouseProfiledata&>(ProfileData());
}

UiControl* CQelvanorMouseDevice::Find(const std::string& name) const {
    // Returns null when no panel is attached, and every caller checks for that.
    return panel_ ? panel_->FindSubControl(name) : nullptr;
}

void CQelvanorMouseDevice::SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

// ---------------------------------------------------------------------------
// Panel

void CQelvanorMouseDevice::AttachPanel() {
    BindMousePanel();
}

void CQelvanorMouseDevice::BindMousePanel() {
    // With no panel name, the button lists and LED colours are emptied, so the frame pump has no
    // mirrors to paint.
    if (PanelName().empty()) {
        keyButtons_.clear();
        ledButtons_.clear();
        ledColours_.Resize(0);
        return;
    }
    selectPanel_ = Find("mouse_device_key_light");
    BindKeyButtons(selectPanel_, true);
    // The mirrors are sized to the LED count, so a control named light_0_3 fills slot 3 with four
    // LEDs, while light_0_7 is ignored.
    ledMirrors_.assign(LedCount(), nullptr);
    logo_ = nullptr;
    for (int i = 0; selectPanel_ && i < selectPanel_->GetCount(); ++i) {
        UiKeyButton* child = AsKeyButton(selectPanel_->GetItemAt(i));
        if (!child) continue;
        if (NameEquals(child->GetName(), "logo")) logo_ = child;
        const auto name = SplitControlName(child->GetName());
        if (name && NameEquals(name->prefix, "light_0_") &&
            static_cast<size_t>(name->index) < ledMirrors_.size())
            ledMirrors_[static_cast<size_t>(name->index)] = child;
    }
    BindProfilePage();
    BindLightPage();
    dpiPage_.Bind(Find("mouse_dpi_page"));
    pointerPage_.Bind(Find("mouse_pointer_page"));
    // The folders are set before the controls are bound, and gun 0 and bullet 0 are selected so
    // the page opens on a defined script. With no shooting control, the page is bound to null.
    if (UiControl* shoot = Find("ShootControlItem")) {
        shootPage_.SetShootDataFolder(UserFolder());
        shootPage_.SetShootFactoryFolder(FactoryFolder());
        shootPage_.BindShootControls(shoot);
        shootPage_.SelectGun(0);
        shootPage_.SelectBullet(0);
    } else {
        shootPage_.BindShootControls(nullptr);
    }
    keySetPage_.SetDeviceKind(2);
    keySetPage_.Bind(Find("KeySetControlItem"));
    keyFunctionSwitch_ = AsList(Find("device_key_function_switch"));
    // Binding the lighting page loads the name lists. Without that page they are loaded here,
    // because SetMacroNames below needs them.
    if (!LightPage()) LoadNameLists();  // binding the lighting page read them
    keySetPage_.SetMacroNames(Names().macroNames);
    macroPage_.Bind(Find("MacroControlItem"));
    macroPage_.SetMacroFolder(UserFolder());
    macroPage_.LoadMacroList();
    // Once everything is bound, the panel opens on function mode 1.
    SetFunctionMode(1);
}

void CQelvanorMouseDevice::SetFunctionMode(int mode) {
    CQelvanorUSBDevice::SetFunctionMode(mode);
    if (UiControl* hint = Find("device_tishi_info")) hint->SetVisible(false);
    // The function pages sit on the first page of the key switch: a mode
    // that picks one of them brings that page back, or the key page would
    // stay over the chosen function.
    const bool functionPage = mode == 3 || mode == 5 || mode == 8 ||
                              (mode == 4 && DeviceType() == kMouseCable);
    if (functionPage && keyFunctionSwitch_) keyFunctionSwitch_->SelectItem(0);
    // The macros, settings and shooting pages are about no button or LED:
    // the picture gives them its room.
    const bool wide = mode == 3 || mode == 8 || mode == kShootFunctionMode ||
                      (mode == 4 && DeviceType() == kMouseCable);
    if (UiControl* picture = SelectPanel()) picture->SetVisible(!wide);
}

void CQelvanorMouseDevice::SelectKey(int key) {
    CQelvanorUSBDevice::SelectKey(key);
    ShowSelectedButton();
    // A key outside the mouse's buttons, such as -1, still refreshes the key page (which hides it)
    // but does not change the function mode or the profile page.
    if (key < 0 || key >= static_cast<int>(MouseButtons::kCount)) return;
    SetFunctionMode(2);
    if (CDeviceProfileUI* profiles = ProfilePage()) profiles->ShowPage(2);
}

void CQelvanorMouseDevice::ShowSelectedButton() {
    const int key = SelectedKey();
    const std::vector<KeyAssignment> buttons = ProfileData().GetKeyList();
    // The key page is hidden when the key is out of range or the profile's key list is shorter
    // than the button index.
    if (key < 0 || key >= static_cast<int>(MouseButtons::kCount) ||
        static_cast<size_t>(key) >= buttons.size()) {
        keySetPage_.ShowPage(false);
        return;
    }
    keySetPage_.ShowKeyAssignment(buttons[static_cast<size_t>(key)]);
}

void CQelvanorMouseDevice::KeyAssignmentStored() {
    ShowButtonTexts();
}

std::string CQelvanorMouseDevice::ButtonAssignmentText(size_t button) const {
    // ProfileData has no const overload, so the const method casts constness away to read the
    // list.
    const std::vector<KeyAssignment> buttons = const_cast<CQelvanorMouseDevice*>(this)
                                                   ->ProfileData()
                                                   .GetKeyList();
    if (button >= buttons.size()) return {};
    const KeyCode code = buttons[button].Current;
    // The checks run in order. An all-zero code shows the close text, a factory code shows that
    // button's name, and a macro code with a known index shows the macro's name. Anything else
    // falls through to raw hex.
    if (code.Type == 0 && code.Value1 == 0 && code.Value2 == 0) return LanguageText("close_text");
    for (const MouseButtons::Button& b : MouseButtons::All()) {
        if (b.factoryCode == std::array<uint8_t, 3>{code.Type, code.Value1, code.Value2})
            return LanguageText(std::string(b.nameKey));
    }
    if (IsMacroCode(code) && code.Value1 < Names().macroNames.size())
        return Names().macroNames[code.Value1];
    // Three bytes print as eight characters, so Type 1, Value1 0x20 and Value2 0 give "01 20 00",
    // which fits the 16-byte buffer.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%02X %02X %02X", code.Type, code.Value1, code.Value2);
    return hex;
}

void CQelvanorMouseDevice::ShowButtonTexts() {
    for (size_t j = 0; j < MouseButtons::kCount; ++j) {
        UiControl* button = KeyButton(j);
        if (!button) continue;
        const std::string name = LanguageText(std::string(MouseButtons::All()[j].nameKey));
        // A button the mouse lacks has nothing to assign.
        const bool present = slots_[j] != MouseButtons::kAbsent;
        button->SetEnabled(present);
        button->SetToolTip(present ? name + "\n" + ButtonAssignmentText(j) : name);
    }
    if (logo_) {
        const LightInfo live = LightParameters();
        std::string mode;
        const size_t index = live.SelectItem;
        // The index is unsigned and above 9 here, so index - 10 cannot wrap. A custom mode with no
        // stored name, or an unknown own mode, leaves the mode text empty.
        if (index > kLastOwnMode) {
            if (index - 10 < Names().customLightNames.size())
                mode = Names().customLightNames[index - 10];
        } else if (index < Names().lightModeNames.size()) {
            mode = LanguageText(Names().lightModeNames[index]);
        }
        logo_->SetToolTip("Logo\n" + LanguageText("Light_Set") + "\n" +
                          LanguageText("Overall_Light_Set") + mode);
    }
}

// ---------------------------------------------------------------------------
// Connection

void CQelvanorMouseDevice::OnConnected() {
    CommandPort& port = Port();
    // The shared Read outlives the worker lambda so the result lambda can see what was read. The
    // port is captured by reference.
    struct Read {
        std::array<uint8_t, kDeviceInfoSize> info{};
        std::array<uint8_t, MouseButtons::kTableLimit> table{};
        size_t bytes = 0;
        bool infoRead = false;
    };
    auto read = std::make_shared<Read>();
    Worker().Run(
        [&port, read] {
            // A closed port or a missing receiver link returns before BeginConfig, so no
            // configuration is left open.
            if (!port.IsOpen() || !port.QueryReceiverLink()) return int{kResultNotOpen};
            port.BeginConfig();
            if (const int r = port.ReadDeviceInfo(read->info.data()); r != kResultOk) {
                port.EndConfig();
                return r;
            }
            // The information is flagged as soon as it is read, so the loop keeps it even when the
            // table read fails afterwards.
            read->infoRead = true;
            // For example, a button-count byte of 8 asks for a 24-byte table.
            const size_t bytes = size_t{3} * read->info[kInfoButtonCount];
            // A table the mouse says is longer than its memory is not read.
            if (bytes > MouseButtons::kTableLimit || !port.SetTableSize(static_cast<uint16_t>(bytes))) {
                port.EndConfig();
                return int{kResultRefused};
            }
            const int result = port.ReadKeyTable(read->table.data());
            port.EndConfig();
            if (result != kResultOk) return result;
            read->bytes = bytes;
            return int{kResultOk};
        },
        [this, read](int result) {
            // On any other failure, the previous table, slots and scale are kept, but the profile
            // is still loaded and the light thread is started.
            if (result == kResultDropped) return;  // lost meanwhile: the next arrival connects
            if (read->infoRead) deviceInfo_ = read->info;
            if (result == kResultOk) {
                buttonTable_ = read->table;
                buttonTableBytes_ = read->bytes;
                // Only the bytes the mouse reported are mapped, not the whole buffer, whose tail
                // may hold an older, longer table.
                slots_ = MouseButtons::MapSlots(std::span(buttonTable_).first(read->bytes));
                dpiScale_ = DpiScale::FromDeviceInfo(deviceInfo_);
                dpiPage_.SetScale(dpiScale_);
            }
            LoadProfile();
            RefreshPages();
            StartLightThread();
        });
}

void CQelvanorMouseDevice::OnResync() {
    ReadDeviceState();
    RefreshPages();
}

bool CQelvanorMouseDevice::ReadDeviceState() {
    CommandPort& port = Port();
    // Sync lighting is turned off before the open check, so it happens even when nothing is read.
    port.SetSyncLighting(false);
    if (!port.IsOpen()) return false;
    auto block = std::make_shared<std::array<uint8_t, MouseSettingsBlock::kReadSize>>();
    auto profile = std::make_shared<uint8_t>(0);
    const int queued = Worker().Run(
        [&port, block, profile] {
            if (!port.QueryReceiverLink()) return int{kResultReceiverNoLink};
            if (const int r = port.ReadParameters(profile.get(), 1, 0); r != kResultOk) return r;
            // The low nibble of the profile byte picks the block. For example, a profile byte of
            // 0x23 reads the block at 3 * kProfileStride.
            const auto base =
                static_cast<uint16_t>(MouseSettingsBlock::kProfileStride * (*profile & 0x0F));
            return port.ReadParameters(block->data(), block->size(), base);
        },
        [this, block, profile](int result) {
            // Nothing is applied unless both reads succeeded. The return value below only says
            // whether the work was accepted.
            if (result != kResultOk) return;
            activeDeviceProfile_ = *profile & 0x0F;
            ApplyDeviceState(*block);
            RefreshPages();
        });
    return queued == kResultOk || queued == kResultQueued;
}

void CQelvanorMouseDevice::ApplyDeviceState(std::span<const uint8_t> block) {
    // The block is decoded against the current live lighting and the name lists, and the result
    // becomes the live lighting before ApplyProfile runs.
    const LightInfo live = MouseSettingsBlock::LightingOf(block, LightParameters(), Names());
    SetLightParameters(live);
    ApplyProfile();
    // The active DPI stage is taken from the block and saved with the profile.
    MouseData().SetActiveDpiStage(block[MouseSettingsBlock::kActiveStage]);
    SaveProfile();
}

// ---------------------------------------------------------------------------
// Notifications (notification threads)

void CQelvanorMouseDevice::OnNotification(uint16_t code, bool receiverSide) {
    // The base handles the code first, and this method then handles only the click code and the
    // profile and stage reports.
    CQelvanorUSBDevice::OnNotification(code, receiverSide);
    if (code == 0x0403) {
        // Clicks light the mouse only while it is on its cable in mode 6.
        if (receiverSide || LightParameters().SelectItem != kReactiveMode) return;
        {
            // The lock is held only for Trigger, and the light thread is woken after it is
            // released.
            std::lock_guard lock(effectStateLock_);
            effects_.Trigger();
        }
        WakeLightThread();
        return;
    }
    // The high byte gives the kind and the low nibble gives the profile. Kind 0x11 also carries
    // the stage in bits 4 to 7, so 0x1123 means profile 3, stage 2, while 0x1005 means profile 5
    // with no stage.
    const uint8_t kind = code >> 8;
    if (code <= 0x0401 || (kind != 0x10 && kind != 0x11)) return;
    const int profile = code & 0x0F;
    const int stage = kind == 0x11 ? (code >> 4) & 0x0F : -1;
    // The profile and the page belong to the user-interface thread.
    PostToLoop([this, profile, stage] {
        activeDeviceProfile_ = profile;
        if (stage >= 0) {
            MouseData().SetActiveDpiStage(stage);
            SaveProfile();
        }
        RefreshPages();
    });
}

// ---------------------------------------------------------------------------
// Profile

int CQelvanorMouseDevice::LoadProfile() {
    SetProfilePaths();
    CMouseProfiledata& data = MouseData();
    // Returns 0 when no profile path is known, without touching the live lighting. Otherwise it
    // returns 1.
    if (data.GetProfilePath().empty()) return 0;
    data.LoadProfile(data.GetProfilePath());
    // The live lighting is taken from the profile before the light config loads and before
    // ApplyProfile compares modes.
    lightParameters_.Store(data.GetLightInfo());
    data.LoadLightConfig(data.GetLightConfigPath());
    SetPointerSettings(data.GetMouseSystemStages());
    ApplyProfile();
    return 1;
}

void CQelvanorMouseDevice::ReloadProfile() {
    const std::filesystem::path factory = FactoryProfilePath();
    std::error_code error;
    // Without a factory profile there is nothing to go back to.
    if (factory.empty() || !std::filesystem::is_regular_file(factory, error)) return;
    SetProfilePaths();
    CMouseProfiledata& data = MouseData();
    data.LoadProfile(factory);
    lightParameters_.Store(data.GetLightInfo());
    SetPointerSettings(data.GetMouseSystemStages());
    ApplyProfile();
    SaveProfile();
    RefreshPages();
}

int CQelvanorMouseDevice::ApplyProfile() {
    const LightInfo light = MouseData().GetLightInfo();
    lightParameters_.Store(light);
    // The effects are reset only when the mode changes, so reapplying the same mode keeps its
    // animation where it was. The light thread is woken either way.
    if (light.SelectItem != appliedMode_) {
        std::lock_guard lock(effectStateLock_);
        effects_.Reset(reaction_);
        appliedMode_ = light.SelectItem;
    }
    WakeLightThread();
    return 1;
}

void CQelvanorMouseDevice::SetPointerSettings(const MouseSystemStages& s) {
    // Each word packs two fields, the first in the high 16 bits and the second in the low 16 bits.
    // For example, speed 10 and double-click time 500 give 0x000A01F4.
    pointerWords_[0] = static_cast<uint32_t>(s.MouseSpeed) << 16 | s.DoubleClickTime;
    pointerWords_[1] = static_cast<uint32_t>(s.ScrollPage) << 16 | s.PointerPrecision;
    pointerWords_[2] = static_cast<uint32_t>(s.ReportStage) << 16 | s.WheelScrollLines;
}

std::array<uint32_t, 3> CQelvanorMouseDevice::PointerWords() const {
    // Each word is loaded atomically on its own.
    return {pointerWords_[0].load(), pointerWords_[1].load(), pointerWords_[2].load()};
}

void CQelvanorMouseDevice::RefreshPages() {
    // The name lists are reloaded first, because the button texts, the light page and the macro
    // names all read them.
    LoadNameLists();
    ShowButtonTexts();
    ShowLightPage();
    dpiPage_.Refresh();
    pointerPage_.Refresh();
    keySetPage_.SetMacroNames(Names().macroNames);
    if (SelectedKey() >= 0) ShowSelectedButton();
}

void CQelvanorMouseDevice::StoreSelectedAssignment(const KeyAssignment& assignment) {
    const int key = SelectedKey();
    // A key out of range, or one past the profile's list, stores nothing.
    if (key < 0 || key >= static_cast<int>(MouseButtons::kCount)) return;
    std::vector<KeyAssignment> buttons = ProfileData().GetKeyList();
    if (static_cast<size_t>(key) >= buttons.size()) return;
    buttons[static_cast<size_t>(key)] = assignment;
    ProfileData().SetKeyAssignments(buttons);
    SaveProfile();
    ShowButtonTexts();
}

// ---------------------------------------------------------------------------
// Settings block

int CQelvanorMouseDevice::WriteDeviceParameters(int profile, int byte0, int byte59, int screenWidth,
                                                int screenHeight) {
    // Only profiles 0 to 15 are accepted, matching the nibble the device reports for its profile.
    if (profile < 0 || profile > 0x0F) return kResultRefused;
    CommandPort& port = Port();
    if (!port.IsOpen()) return kResultNotOpen;
    MouseSettingsBlock::Inputs in = SettingsOf(MouseData(), Names());
    in.byte0 = static_cast<uint8_t>(byte0);
    in.byte59 = static_cast<uint8_t>(byte59);
    // A page's own write keeps the screen size the last apply sent.
    if (screenWidth > 0 && screenHeight > 0) SetScreenSize(screenWidth, screenHeight);
    in.screenWidth = static_cast<uint16_t>(screenWidth_);
    in.screenHeight = static_cast<uint16_t>(screenHeight_);
    const auto block = MouseSettingsBlock::Build(in);
    // For example, profile 2 writes at 2 * kProfileStride, the same offset ReadDeviceState reads
    // for profile 2.
    const auto base = static_cast<uint16_t>(MouseSettingsBlock::kProfileStride * profile);
    // The block is captured by value, so later profile changes do not alter a queued write. The
    // caller gets the worker's result, which is either inline or kResultQueued.
    return Worker().Run([&port, block, base] {
        if (!port.QueryReceiverLink()) return int{kResultNotOpen};
        port.BeginConfig();
        const int result = port.WriteParameters(block.data(), block.size(), base);
        port.EndConfig();
        return result;
    });
}

void CQelvanorMouseDevice::SetDpiStageColour(int stage, uint32_t argb) {
    // A stage outside the page's range is ignored. A stage past the stored list grows the list
    // with default stages up to it.
    if (stage < 0 || stage >= MouseDpiPage::kStages) return;
    std::vector<DpiStage> stages = MouseData().GetDpiStages();
    if (static_cast<size_t>(stage) >= stages.size()) stages.resize(static_cast<size_t>(stage) + 1);
    DpiStage& s = stages[static_cast<size_t>(stage)];
    // The alpha byte is dropped, so 0xFF102030 stores red 0x10, green 0x20 and blue 0x30.
    s.Red = static_cast<uint8_t>(argb >> 16);
    s.Green = static_cast<uint8_t>(argb >> 8);
    s.Blue = static_cast<uint8_t>(argb);
    MouseData().SetDpiStages(stages);
    SaveProfile();
    dpiPage_.Refresh();
    // The colour is saved and shown, then sent to the mouse as profile 0's block with byte0 set to
    // 0.
    WriteDeviceParameters(0, 0);
}

// ---------------------------------------------------------------------------
// Buttons and macros

size_t CQelvanorMouseDevice::MacroCount() const {
    // Counts the MacroInfo entries in the user's macro list, and returns 0 when there is no user
    // folder.
    const std::filesystem::path user = UserFolder();
    if (user.empty()) return 0;
    return JsonRead::Array(ReadJsonFile(user / Product().macroListFile), "MacroInfo").size();
}

std::vector<int> CQelvanorMouseDevice::UsedMacros() {
    // Builds the same plan as WriteKeyAssignments but returns only the macros it would use.
    return MouseButtonDownload::Plan(ProfileData().GetKeyList(), slots_,
                                     std::span(buttonTable_).first(buttonTableBytes_), MacroCount())
        .macros;
}

int CQelvanorMouseDevice::WriteKeyAssignment(int bank) {
    return WriteKeyAssignments(bank);
}

int CQelvanorMouseDevice::WriteKeyAssignments(int bank) {
    CommandPort& port = Port();
    if (!port.IsOpen()) return kResultNotOpen;
    // Only bank 0 is accepted.
    if (bank != 0) return kResultRefused;
    const MouseButtonDownload plan =
        MouseButtonDownload::Plan(ProfileData().GetKeyList(), slots_,
                                  std::span(buttonTable_).first(buttonTableBytes_), MacroCount());
    auto info = std::make_shared<std::optional<std::array<uint8_t, kDeviceInfoSize>>>();
    const size_t bytes = buttonTableBytes_;
    return Worker().Run(
        [&port, table = plan.table, bytes, info] {
            std::array<uint8_t, kDeviceInfoSize> read{};
            // The device information is read again first, and the loop takes it even if the table
            // write fails afterwards.
            if (port.ReadDeviceInfo(read.data()) != kResultOk) return int{kResultNotOpen};
            *info = read;
            if (!port.QueryReceiverLink()) return int{kResultNotOpen};
            // A table that was never read (0 bytes) or a size the mouse refuses stops the write
            // before BeginConfig.
            if (bytes == 0 || !port.SetTableSize(static_cast<uint16_t>(bytes)))
                return int{kResultNotOpen};
            port.BeginConfig();
            const int result = port.WriteKeyTable(table.data(), 0);
            port.EndConfig();
            return result;
        },
        [this, table = plan.table, info](int result) {
            if (*info) deviceInfo_ = **info;
            // Only a successful write updates the cached table, so the next plan starts from what
            // the mouse holds.
            if (result == kResultOk) std::copy(table.begin(), table.end(), buttonTable_.begin());
        });
}

// Returns true only when the key is a present button holding the left-click factory code and no
// other present button holds it. If buttons 0 and 3 both left-click, both give false.
bool CQelvanorMouseDevice::IsSoleLeftClick(int key) const {
    const std::vector<KeyAssignment> buttons =
        const_cast<CQelvanorMouseDevice*>(this)->ProfileData().GetKeyList();
    const auto& left = MouseButtons::All()[0].factoryCode;
    auto isLeft = [&](size_t j) {
        const KeyCode& c = buttons[j].Current;
        return slots_[j] != MouseButtons::kAbsent &&
               std::array<uint8_t, 3>{c.Type, c.Value1, c.Value2} == left;
    };
    const size_t count = std::min(buttons.size(), MouseButtons::kCount);
    if (key < 0 || static_cast<size_t>(key) >= count || !isLeft(static_cast<size_t>(key)))
        return false;
    for (size_t j = 0; j < count; ++j) {
        if (j != static_cast<size_t>(key) && isLeft(j)) return false;
    }
    return true;
}

void CQelvanorMouseDevice::CheckMacroKeys() {
    LoadNameLists();
    std::vector<KeyAssignment> buttons = ProfileData().GetKeyList();
    bool changed = false;
    for (KeyAssignment& button : buttons) {
        // A macro assignment past the macro list falls back to the button's default. For example,
        // with three macros a Value1 of 5 is reset.
        if (IsMacroCode(button.Current) && button.Current.Value1 >= Names().macroNames.size()) {
            button.Current = button.Default;
            changed = true;
        }
    }
    if (!changed) return;
    ProfileData().SetKeyAssignments(buttons);
    ShowButtonTexts();
}

int CQelvanorMouseDevice::WriteMacros(const std::vector<int>& macros,
                                      std::function<void(int)> reported) {
    // The macro files are read here; the mouse's capacity and the image go
    // through the worker, and the result is reported after the download.
    const std::filesystem::path folder = UserFolder();
    const Json::Value config =
        folder.empty() ? Json::Value() : ReadJsonFile(folder / Product().macroListFile);
    // No image is built when there are no macros or the list has no MacroInfo, and the worker then
    // reports 0.
    std::optional<std::vector<uint8_t>> image;
    if (config.isMember("MacroInfo") && !macros.empty())
        image = MacroImage::Build(MacroImage::ReadEvents(folder, config, macros));
    CommandPort& port = Port();
    auto info = std::make_shared<std::optional<std::array<uint8_t, kDeviceInfoSize>>>();
    return Worker().Run(
        [&port, image = std::move(image), info, known = deviceInfo_] {
            if (port.IsOpen()) {
                std::array<uint8_t, kDeviceInfoSize> read{};
                if (port.ReadDeviceInfo(read.data()) == kResultOk) *info = read;
                if (!port.QueryReceiverLink()) return 0;
            }
            if (!image) return 0;
            // Prefers the freshly read information over the copy taken at call time.
            const size_t capacity = size_t{(*info ? **info : known)[kInfoMacroPages]} * kMacroPageBytes;
            // The overflow is reported as (excess / 4) + 1 before any port check. For example, a
            // 300-byte image against 256 bytes of capacity gives 12.
            if (image->size() > capacity) return static_cast<int>((image->size() - capacity) / 4 + 1);
            // With the port closed, a fitting image is reported as 0 and nothing is sent.
            if (!port.IsOpen()) return 0;
            if (!port.QueryReceiverLink()) return -1;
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

int CQelvanorMouseDevice::WriteShootData(std::function<void(int)> done) {
    const std::filesystem::path folder = UserFolder();
    std::vector<Json::Value> scripts;
    // Each gun script is read from its own file. A missing user folder gives empty event arrays.
    for (int gun = 0; gun < kShootScripts; ++gun) {
        scripts.push_back(
            folder.empty()
                ? Json::Value(Json::arrayValue)
                : JsonRead::Array(
                      ReadJsonFile(folder / ("ShootData_" + std::to_string(gun) + ".Shoot")),
                      "Events"));
    }
    std::vector<size_t> counts;
    for (const Json::Value& events : scripts) counts.push_back(events.size());
    // An imported file may hold any number of events; the image states its
    // size in 16 bits, so a larger one would reach the mouse mislabelled.
    if (MacroImage::Size(counts) > 0xFFFF) return kResultRefused;
    CommandPort& port = Port();
    if (!port.IsOpen()) return kResultNotOpen;
    return Worker().Run(
        [&port, image = MacroImage::Build(scripts)] {
            std::array<uint8_t, kDeviceInfoSize> read{};
            // This read's result is not checked, and only the link check and the write decide the
            // outcome.
            port.ReadDeviceInfo(read.data());
            if (!port.QueryReceiverLink()) return int{kResultNotOpen};
            port.BeginConfig();
            const int result = port.WriteShootData(image.data(), image.size());
            port.EndConfig();
            return result;
        },
        std::move(done));
}

// ---------------------------------------------------------------------------
// Light thread and frame pump

int CQelvanorMouseDevice::EffectMouseWave() {
    // Each effect writes every LED's colour and returns the LED count.
    effects_.EffectMouseWave(ledColours_, LightParameters());
    return static_cast<int>(LedCount());
}

int CQelvanorMouseDevice::EffectMouseCycle() {
    effects_.EffectMouseCycle(ledColours_, LightParameters(), reaction_);
    return static_cast<int>(LedCount());
}

int CQelvanorMouseDevice::EffectMouseReactive() {
    effects_.EffectMouseReactive(ledColours_, LightParameters());
    return static_cast<int>(LedCount());
}

void CQelvanorMouseDevice::RunModeStep(uint8_t mode) {
    // The step holds effectStateLock_, so a click Trigger or an ApplyProfile Reset cannot
    // interleave with it.
    std::lock_guard lock(effectStateLock_);
    switch (mode) {
        case kModeWave: EffectMouseWave(); break;
        case kModeSpectrum: EffectSpectrum(); break;
        case kModeBreath: EffectBreathCycle(); break;
        case kModeStatic: EffectStatic(); break;
        case kModeBlink: EffectBlink(); break;
        case kModeCycle: EffectMouseCycle(); break;
        case kModeReactive: EffectMouseReactive(); break;
        case kModeBreathFour: EffectBreathFourColours(); break;
        case kModeBlinkFour: EffectBlinkFourColours(); break;
        case kModeOff: EffectOff(); break;
        default: break;  // the user's custom modes are played by the lighting page's player
    }
}

int CQelvanorMouseDevice::LightPass(uint32_t& count, uint64_t msSinceTick) {
    const LightInfo live = LightParameters();
    // The step period comes from the speed level's blink half period.
    const uint32_t threshold = LightTables::kBlinkHalfPeriod[LightTables::Level(live.Speed)];
    // Once count reaches the threshold, the counter restarts and one step runs.
    if (count >= threshold) {
        count = 0;
        RunModeStep(live.SelectItem);
        // Static, off and the custom modes change only when the lighting does.
        if (live.SelectItem == kModeStatic || live.SelectItem == kModeOff ||
            live.SelectItem > kLastOwnMode)
            return kStillWaitMs;
    }
    // Each remaining tick counts as 2 ms, less the time already gone, with at least 1 ms. For
    // example, threshold 10, count 4 and 3 ms since the tick give 2 * 6 - 3 = 9 ms.
    const int ticksLeft = static_cast<int>(threshold - count);
    return std::max(1, 2 * ticksLeft - static_cast<int>(msSinceTick));
}

void CQelvanorMouseDevice::PaintMirrors() {
    for (size_t i = 0; i < ledMirrors_.size(); ++i) {
        UiKeyButton* mirror = ledMirrors_[i];
        // Missing or hidden mirrors are skipped.
        if (!mirror || !mirror->IsVisible()) continue;
        const LedColour c = ledColours_.Get(i);
        mirror->SetLight(Rgb(c), c.brightness, true);
    }
    if (logo_ && logo_->IsVisible() && LedCount() > 0) {
        // The logo sits under the group at the palm.
        const LedColour c = ledColours_.Get(LedCount() - 1);
        logo_->SetLight(Rgb(c), c.brightness, true);
    }
}

void CQelvanorMouseDevice::SendLightFrame() {
    // The mirrors are repainted only when the colours have a new generation and lighting control
    // is on. The base frame send runs on every call.
    const uint64_t generation = ledColours_.Generation();
    if (LightingControl() && generation != mirroredGeneration_ && (!ledMirrors_.empty() || logo_)) {
        mirroredGeneration_ = generation;
        PaintMirrors();
    }
    CQelvanorUSBDevice::SendLightFrame();
}

}  // namespace omni
