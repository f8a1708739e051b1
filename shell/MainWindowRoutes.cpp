// The main window's route table: which control, menu item or hook message
// does what. Every action that needs a device acts on the current one.

#include <array>

#include "devices/capabilities/DeviceParameters.h"
#include "devices/capabilities/DpiStages.h"
#include "devices/capabilities/KeyAssignments.h"
#include "devices/capabilities/MacroDownload.h"
#include "devices/capabilities/ShootingDownload.h"
#include "lighting/CLightControlUI.h"
#include "lighting/LightPageActions.h"
#include "platform/DebugOutput.h"
#include "platform/MsgBox.h"
#include "platform/Translator.h"
#include "platform/UiListControl.h"
#include "platform/UiValueControl.h"
#include "profiles/CDeviceProfileUI.h"
#include "shell/AppMessages.h"
#include "shell/CMainWnd.h"

namespace omni {
namespace {

// The pages of capabilities the device may lack: null without it.
IKeySetPage* KeySetPageOf(CQelvanorUSBDevice& device) {
    // Each helper gives null both for a device without the capability and for a capability without
    // the page, and every caller below checks for null before using the page.
    auto* keys = device.Capability<KeyAssignments>();
    return keys ? keys->KeySetPage() : nullptr;
}
IMacroPage* MacroPageOf(CQelvanorUSBDevice& device) {
    auto* macros = device.Capability<MacroDownload>();
    return macros ? macros->MacroPage() : nullptr;
}
IShootPage* ShootPageOf(CQelvanorUSBDevice& device) {
    auto* shooting = device.Capability<ShootingDownload>();
    return shooting ? shooting->ShootPage() : nullptr;
}

// Delay of the kTimerProfileSwitch timer that the profile combo arms; until SwitchProfile runs,
// profileSwitchDevice_ holds the device the choice was made in.
constexpr int kProfileSwitchDelayMs = 400;
// Filter and pattern pairs handed to the host's OpenFileDialog and SaveFileDialog, one pair per
// kind of file.
constexpr const char* kProfileFilter = "Profile Files(*.json)";
constexpr const char* kProfilePattern = "*.json;";
constexpr const char* kMacroFilter = "Macro Files(*.mac)";
constexpr const char* kMacroPattern = "*.mac;";
constexpr const char* kShootFilter = "Shoot Files(*.shoot)";
constexpr const char* kShootPattern = "*.shoot;";

// Replaces the first "%d" of a language text by a number; the text is never
// used as a format, so a translation cannot make it read arguments.
std::string InsertCount(std::string text, int n) {
    // Only the first "%d" is replaced: "Stored %d" with 5 gives "Stored 5". A text without it gets
    // the number appended after a space, so "Done" gives "Done 5", and a second "%d" stays as
    // written.
    const size_t at = text.find("%d");
    if (at == std::string::npos) return text + " " + std::to_string(n);
    return text.replace(at, 2, std::to_string(n));
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

void CMainWnd::AddDeviceRoute(NotifyType type, NameRule rule,
                              std::function<void(CQelvanorUSBDevice&, const RouteHit&)> action,
                              RoutePass pass) {
    // The current device is looked up at dispatch time, not when the route is added, so one route
    // serves whichever device is current. With no device the action is skipped, yet Dispatch still
    // counts the route as run because its wrapper was called.
    router_.Add(type, std::move(rule), pass,
                [this, action = std::move(action)](const RouteHit& hit) {
                    if (CQelvanorUSBDevice* device = devices_->CurrentDevice())
                        action(*device, hit);
                });
}

void CMainWnd::AddDeviceRoute(NotifyType type, NameRule rule,
                              std::function<void(CQelvanorUSBDevice&, const RouteHit&)> action) {
    // Chooses the default pass the same way ControlRouter::Add does, so device routes and plain
    // routes sort alike.
    const RoutePass pass =
        rule.kind == NameRule::Kind::Indexed ? RoutePass::Indexed : RoutePass::Exact;
    AddDeviceRoute(type, std::move(rule), std::move(action), pass);
}

void CMainWnd::WithLightPage(const std::function<void(LightPageActions&)>& action) {
    CQelvanorUSBDevice* device = devices_->CurrentDevice();
    // The dynamic_cast makes a device whose light page is not a CLightControlUI behave as if it
    // had no light page, so the action is silently skipped.
    auto* page = device ? dynamic_cast<CLightControlUI*>(device->LightPage()) : nullptr;
    if (!page) return;
    // Built anew for each action with the screen size as it is now, so a display change is seen by
    // the next action.
    LightPageActions actions(*device, *page, screenWidth_, screenHeight_);
    // Only LightPageError is caught and written to debug output; any other exception leaves the
    // action and goes on out of Dispatch.
    try {
        action(actions);
    } catch (const LightPageError& error) {
        DebugOutput::Write(error.what());  // the page lacks the music controls
    }
}

void CMainWnd::AddLightRoute(NotifyType type, NameRule rule,
                             std::function<void(LightPageActions&, const RouteHit&)> action) {
    // Uses the three-argument Add, so a light route always sits in its rule's default pass. The
    // inner lambda takes hit by reference, which holds because WithLightPage calls it before
    // returning.
    router_.Add(type, std::move(rule), [this, action = std::move(action)](const RouteHit& hit) {
        WithLightPage([&](LightPageActions& actions) { action(actions, hit); });
    });
}

bool CMainWnd::Confirm(const char* key) {
    MsgBoxHost* box = services_.device.msgBox;
    // Without a message box host this returns false, so every action guarded by Confirm does
    // nothing; only the answer 1 counts as yes.
    return box && box->MsgBox("", key, windowDpi_, true, 1) == 1;
}

void CMainWnd::Message(const char* key) {
    // Shows nothing when there is no message box host.
    if (MsgBoxHost* box = services_.device.msgBox) box->MsgBox("", key, windowDpi_, true, 0);
}

std::string CMainWnd::LanguageText(const std::string& key) {
    return TextOf(services_.device.translator, key);
}

void CMainWnd::ShowOpenFailure(int option, HidOpenError error) {
    // openFailures_ keeps at most one error per option: None clears the option's entry, and any
    // other error replaces it.
    if (error == HidOpenError::None) {
        openFailures_.erase(option);
    } else {
        openFailures_[option] = error;
    }
    // The map is updated before the controls are looked for, so a window without the notice still
    // keeps the failures for a later call.
    UiControl* notice = Find("device_open_notice");
    UiControl* text = Find("device_open_notice_text");
    if (!notice || !text) return;
    static const char* const kNameKeys[] = {"ms_device_name_text", "kb_device_name_text",
                                            "hard_mp_device_name_text", "hd_device_name_text"};
    std::string lines;
    // The whole text is rebuilt from every stored failure on each call, not appended to, so a
    // cleared option disappears from the notice.
    for (const auto& [failed, why] : openFailures_) {
        // Guards the index into the four entries of kNameKeys; a failure stored for any other
        // option is kept but never shown.
        if (failed < 0 || failed > 3) continue;
        // Any error other than the three named ones is reported with the general
        // "open_error_failed" text.
        const char* reason = why == HidOpenError::PermissionDenied ? "open_error_permission"
                             : why == HidOpenError::Busy           ? "open_error_busy"
                             : why == HidOpenError::NotThisDevice  ? "open_error_other_device"
                                                                   : "open_error_failed";
        // Example: option 1 with Busy fills %1 with the text of "kb_device_name_text" and %2 with
        // that of "open_error_busy"; only the first of each placeholder is replaced.
        std::string line = LanguageText("device_open_failed_text");
        // Placeholders are replaced, never used as a format.
        if (const size_t at = line.find("%1"); at != std::string::npos)
            line.replace(at, 2, LanguageText(kNameKeys[failed]));
        if (const size_t at = line.find("%2"); at != std::string::npos)
            line.replace(at, 2, LanguageText(reason));
        lines += line + "\n";
    }
    // The help text follows only when at least one failure line was written.
    if (!lines.empty()) lines += LanguageText("device_open_help_text");
    text->SetText(lines);
    // With no failures the text is emptied and the notice hidden, so clearing the last error hides
    // it.
    notice->SetVisible(!lines.empty());
}

UiControl* CMainWnd::FindNear(UiControl* from, std::string_view name) const {
    // Every device panel has its own copy of a page, so look around the
    // sender before looking in the whole window.
    for (UiControl* scope = from ? from->GetParent() : nullptr; scope; scope = scope->GetParent()) {
        // The search starts at the sender's parent and widens one ancestor at a time, so the copy
        // nearest the sender wins over copies in other panels.
        if (UiControl* found = scope->FindSubControl(name)) return found;
    }
    // Reached with a null sender or when no ancestor holds the name; with no root_ the result is
    // null.
    return root_ ? root_->FindSubControl(name) : nullptr;
}

void CMainWnd::SelectTabOf(UiControl* sender) {
    if (CDeviceOptionUI* tab = devices_->TabOfControl(sender)) {
        // A tab that is not present or has no device is ignored, so picking it changes nothing.
        if (tab->IsPresent() && tab->Device()) {
            devices_->ShowTab(tab->Device()->OptionIndex(), true, true);
        }
    }
}

void CMainWnd::ShowDevicePage(CQelvanorUSBDevice& device, int page) {
    // The mode is set before the profile page switches; page numbers start at 1, the number the
    // page-tab routes pass in.
    device.SetFunctionMode(page);
    if (CDeviceProfileUI* profiles = device.ProfilePage()) profiles->ShowPage(page);
}

// ---------------------------------------------------------------------------
// Storing and the profile switch

void CMainWnd::ReportMacroResult(int result) {
    // -1 shows "message_text_7", a positive count shows "message_text_16" with the count inserted,
    // and 0 or any other negative value shows nothing.
    if (result == -1) {
        Message("message_text_7");
    } else if (result > 0) {
        if (MsgBoxHost* box = services_.device.msgBox) {
            box->MsgBox("", InsertCount(LanguageText("message_text_16"), result), windowDpi_, false,
                        0);
        }
    }
}

void CMainWnd::StoreKeysAndMacros(CQelvanorUSBDevice& device) {
    // Writes to the device first; the key page is told the profile was applied and the pages
    // refreshed only afterwards.
    SendMacrosAndKeys(device);
    if (IKeySetPage* page = KeySetPageOf(device)) page->ProfileApplied();
    device.RefreshPages();
}

void CMainWnd::SendMacrosAndKeys(CQelvanorUSBDevice& device) {
    auto* keys = device.Capability<KeyAssignments>();
    // Without KeyAssignments nothing is sent, not even macros, because the macros to write are the
    // ones the key assignment uses.
    if (!keys) return;
    // Macros are written before the key assignment, and their result is reported through
    // ReportMacroResult.
    if (auto* macros = device.Capability<MacroDownload>())
        macros->WriteMacros(keys->UsedMacros(), [this](int result) { ReportMacroResult(result); });
    keys->WriteKeyAssignment(0);
}

void CMainWnd::SendParameters(CQelvanorUSBDevice& device) {
    // A device without DeviceParameters gets nothing; the screen size is the one stored in
    // screenWidth_ and screenHeight_.
    if (auto* parameters = device.Capability<DeviceParameters>())
        parameters->WriteDeviceParameters(0, 0, 1, screenWidth_, screenHeight_);
}

void CMainWnd::LoadAndSendProfile(CQelvanorUSBDevice& device) {
    // Order: load, check the macro keys, refresh the pages, then send parameters, macros and keys.
    // Unlike StoreKeysAndMacros, the key page is not told a profile was applied.
    device.LoadProfile();
    if (auto* keys = device.Capability<KeyAssignments>()) keys->CheckMacroKeys();
    device.RefreshPages();
    SendParameters(device);
    SendMacrosAndKeys(device);
}

void CMainWnd::SwitchProfile() {
    // The device chosen in keeps the choice even if another tab was selected
    // within the 400 ms.
    CQelvanorUSBDevice* device = profileSwitchDevice_;
    // Cleared before any early return, so a second run with no new choice finds no device and does
    // nothing.
    profileSwitchDevice_ = nullptr;
    CDeviceProfileUI* profiles = device ? device->ProfilePage() : nullptr;
    if (!profiles) return;
    const int index = profiles->GetSelectedProfile();
    // No selected profile (a negative index) leaves the device as it is.
    if (index < 0) return;
    profiles->SelectProfile(index, false);
    // The profile id is set before LoadAndSendProfile runs, so the load works on the newly
    // selected profile.
    device->SetProfileBaseName(profiles->GetCurrentProfileId());
    LoadAndSendProfile(*device);
}

void CMainWnd::RenameProfile(CQelvanorUSBDevice& device) {
    CDeviceProfileUI* profiles = device.ProfilePage();
    if (!profiles) return;
    UiControl* panel = device.Panel();
    UiControl* edit = panel ? panel->FindSubControl("device_profile_name_edit") : nullptr;
    auto* combo = AsList(panel ? panel->FindSubControl("device_profile_combo") : nullptr);
    // Puts the text of the combo's selected item back into the rename box; used whenever a rename
    // is refused, and gives an empty text without a combo or item.
    auto restoreName = [&] {
        UiControl* item = combo ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
        profiles->SetRenameText(item ? item->GetText() : std::string());
    };
    // Read from the edit control before GetRenameText, so the "&" case is known when the returned
    // name is empty.
    const bool ampersand = edit && edit->GetText().find('&') != std::string::npos;
    const std::string name = profiles->GetRenameText();
    if (name.empty()) {
        // GetRenameText has already said why a name with "&" is refused.
        if (!ampersand) Message("message_text_5_1");
        restoreName();
        return;
    }
    const int result = profiles->RenameProfile(name);
    // Result 0 shows "message_text_5", 2 shows "message_text_25", and both restore the old name;
    // any other result keeps the new name.
    if (result == 0 || result == 2) {
        Message(result == 0 ? "message_text_5" : "message_text_25");
        restoreName();
    }
}

// ---------------------------------------------------------------------------
// The table

void CMainWnd::AddRoutes() {
    // Order matters: within a pass the first matching route added wins, so a name registered by
    // two of these groups runs only the earlier group's action.
    AddWindowRoutes();
    AddProfileRoutes();
    AddLightingRoutes();
    AddKeyAndMacroRoutes();
    AddDeviceSettingRoutes();
}

void CMainWnd::AddWindowRoutes() {
    // Each click here is an exact, case-insensitive rule in the exact pass whose action ignores
    // the hit.
    const auto click = [this](const char* name, std::function<void()> action) {
        router_.Add(NotifyType::Click, NameRule::Exact(name),
                    [action = std::move(action)](const RouteHit&) { action(); });
    };
    click("closebtn", [this] {
        // Child windows are closed before the main window is hidden or minimised.
        host_.CloseChildWindows();
        // Without a notification area the window could not come back.
        if (host_.HasTray()) {
            host_.Hide();
        } else {
            host_.Minimize();
        }
        // Marked hidden in both branches, including when the window was only minimised.
        devices_->SetWindowHidden(true);
    });
    click("nodevice_ok_btn", [this] { host_.Hide(); });
    click("control_light_status", [this] { SetLightControl(!lightControlEnabled_, true); });
    click("minbtn", [this] { host_.Minimize(); });
    click("maxbtn", [this] { host_.Maximize(); });
    click("restorebtn", [this] { host_.Restore(); });
    click("setbtn", [this] { host_.OpenSettings(false); });
    click("skinbtn", [this] { host_.OpenSkinChooser(); });
    click("device_select_prev", [this] { devices_->SelectPreviousTab(); });
    click("device_select_next", [this] { devices_->SelectNextTab(); });
    click("music_setting_btn", [this] { OpenMusicStyles(); });
    click("logo_btn", [this] { host_.OpenWebSite(); });
    click("WebLink_btn", [this] { host_.OpenWebSite(); });
    router_.Add(NotifyType::Click, NameRule::Indexed("windowdeviceset_"),
                [this](const RouteHit& hit) {
                    // Only indexes 0 (keyboard) and 1 (mouse) open settings; any other index does
                    // nothing.
                    if (hit.index == 0 || hit.index == 1) host_.OpenInputSettings(hit.index);
                });

    router_.Add(NotifyType::WindowSize, NameRule::Exact("root"), [this](const RouteHit&) {
        // The flag is used up here, so RunDpiRule runs once per display change and not on every
        // resize.
        if (!displayChanged_) return;
        // Cleared before RunDpiRule, so a resize that RunDpiRule itself causes does not run it
        // again.
        displayChanged_ = false;
        RunDpiRule();
    });
    for (const char* name : {"device_select", "synchro_device_select"}) {
        // Both selectors find the tab from the sender, so the same action serves either one.
        router_.Add(NotifyType::SelectChanged, NameRule::Exact(name),
                    [this](const RouteHit& hit) { SelectTabOf(hit.sender); });
    }
    for (size_t i = 0; i < CDeviceProfileUI::kPageTabs.size(); ++i) {
        // Tab i of kPageTabs shows page i + 1, so the first tab shows page 1.
        AddDeviceRoute(
            NotifyType::SelectChanged, NameRule::Exact(CDeviceProfileUI::kPageTabs[i]),
            [this, page = static_cast<int>(i) + 1](CQelvanorUSBDevice& device, const RouteHit&) {
                ShowDevicePage(device, page);
            });
    }

    router_.Add(NotifyType::MenuCommand, NameRule::Exact("exit"), [this](const RouteHit&) {
        // Child windows are closed before Quit ends the loop.
        host_.CloseChildWindows();
        host_.Quit();
    });
    router_.Add(NotifyType::MenuCommand, NameRule::Exact("about_menu"),
                [this](const RouteHit&) { host_.OpenAbout(); });
    router_.Add(NotifyType::MenuCommand, NameRule::Exact("setwnd_menu"),
                [this](const RouteHit&) { host_.OpenSettings(false); });
}

void CMainWnd::AddProfileRoutes() {
    const auto profileClick =
        [this](const char* name, const char* confirm,
               std::function<void(CQelvanorUSBDevice&, CDeviceProfileUI&)> action) {
            AddDeviceRoute(NotifyType::Click, NameRule::Exact(name),
                           [this, confirm, action = std::move(action)](CQelvanorUSBDevice& device,
                                                                       const RouteHit&) {
                               // A device without a profile page skips the action and its
                               // confirmation.
                               CDeviceProfileUI* profiles = device.ProfilePage();
                               if (!profiles) return;
                               // A null key means no question is asked; otherwise a refused or
                               // unanswerable confirmation stops the action.
                               if (confirm && !Confirm(confirm)) return;
                               action(device, *profiles);
                           });
        };
    profileClick("device_add_btn", "message_text_27",
                 [](CQelvanorUSBDevice&, CDeviceProfileUI& p) { p.NewProfile(); });
    profileClick("device_sub_btn", "message_text_29",
                 [](CQelvanorUSBDevice&, CDeviceProfileUI& p) { p.DeleteProfile(); });
    profileClick("device_copy_btn", "message_text_26",
                 [](CQelvanorUSBDevice&, CDeviceProfileUI& p) { p.CopyProfile(); });
    profileClick("device_reset_btn", "message_text_22",
                 [this](CQelvanorUSBDevice& device, CDeviceProfileUI& p) {
                     // The profile is reloaded and sent only when the reset succeeded.
                     if (p.ResetProfile()) LoadAndSendProfile(device);
                     // The music styles are reset whether or not ResetProfile succeeded.
                     if (musicStyles_) musicStyles_->Reset();
                 });
    profileClick("device_import_btn", nullptr, [this](CQelvanorUSBDevice&, CDeviceProfileUI& p) {
        // Without a selected profile no file dialog opens.
        if (p.GetSelectedProfile() < 0) return;
        // The profile list refuses a file that is not a profile.
        const std::string path = host_.OpenFileDialog(kProfileFilter, kProfilePattern);
        if (!path.empty()) p.ImportProfile(path);
    });
    profileClick("device_export_btn", nullptr, [this](CQelvanorUSBDevice&, CDeviceProfileUI& p) {
        // Same rule as import: no selected profile, no dialog.
        if (p.GetSelectedProfile() < 0) return;
        const std::string path = host_.SaveFileDialog(kProfileFilter, kProfilePattern);
        if (!path.empty()) p.ExportProfile(path);
    });
    profileClick("device_profile_edit_save_btn", nullptr,
                 [this](CQelvanorUSBDevice& device, CDeviceProfileUI&) { RenameProfile(device); });
    // Written exactly so: another spelling is not the profile bar's button.
    AddDeviceRoute(NotifyType::Click, NameRule::ExactCase("profile_fun_spread_btn"),
                   [](CQelvanorUSBDevice& device, const RouteHit&) {
                       // Toggles the profile menu from its current visibility.
                       if (CDeviceProfileUI* p = device.ProfilePage())
                           p->ShowProfileMenu(!p->IsProfileMenuVisible());
                   });
    AddDeviceRoute(NotifyType::ItemSelect, NameRule::Exact("device_profile_combo"),
                   [this](CQelvanorUSBDevice& device, const RouteHit&) {
                       // Choosing again within the wait starts it over.
                       profileSwitchDevice_ = &device;
                       // The device pointer is stored before the timer is set, and OnTimer with
                       // kTimerProfileSwitch is what the wait leads to.
                       loop_.SetTimer(this, kTimerProfileSwitch, kProfileSwitchDelayMs,
                                      [this] { OnTimer(kTimerProfileSwitch); });
                   });
    AddDeviceRoute(NotifyType::Click, NameRule::Exact("default_btn"),
                   [this](CQelvanorUSBDevice& device, const RouteHit&) {
                       // Uses the same confirmation key as the profile reset.
                       if (!Confirm("message_text_22")) return;
                       if (auto* keys = device.Capability<KeyAssignments>()) {
                           // Reloads and writes only the key assignment; macros are not resent
                           // here.
                           keys->ReloadProfile();
                           keys->WriteKeyAssignment(0);
                       }
                       // Parameters are sent even when the device has no KeyAssignments.
                       SendParameters(device);
                   });
}

void CMainWnd::AddLightingRoutes() {
    // Every light route goes through WithLightPage, so without a current device or a
    // CLightControlUI page nothing happens.
    AddLightRoute(NotifyType::ItemSelect, NameRule::Exact("light_combo_modeSelect"),
                  [](LightPageActions& a, const RouteHit&) { a.ChooseMode(); });
    AddLightRoute(NotifyType::ItemSelect, NameRule::Exact("light_combo_custommodeSelect"),
                  [](LightPageActions& a, const RouteHit&) { a.ChooseCustomMode(); });
    AddLightRoute(NotifyType::ItemSelect, NameRule::Exact("light_combo_ZZCCmodeSelect"),
                  [](LightPageActions& a, const RouteHit&) { a.ChooseSubMode(); });
    AddLightRoute(NotifyType::ItemSelect, NameRule::Exact("light_combo_audiomodeSelect"),
                  [](LightPageActions& a, const RouteHit&) { a.ChooseMusicMode(); });
    AddLightRoute(NotifyType::ValueChanged, NameRule::Exact("deng_light_slider"),
                  [](LightPageActions& a, const RouteHit&) { a.ChangeBrightness(); });
    AddLightRoute(NotifyType::ValueChanged, NameRule::Exact("deng_speed_slider"),
                  [](LightPageActions& a, const RouteHit&) { a.ChangeSpeed(); });
    // The left box passes 1 and the right box passes 0 to ChangeDirection.
    AddLightRoute(NotifyType::SelectChanged, NameRule::Exact("deng_FXL_check"),
                  [](LightPageActions& a, const RouteHit&) { a.ChangeDirection(1); });
    AddLightRoute(NotifyType::SelectChanged, NameRule::Exact("deng_FXR_check"),
                  [](LightPageActions& a, const RouteHit&) { a.ChangeDirection(0); });
    AddLightRoute(NotifyType::SelectChanged, NameRule::Exact("deng_7color_check"),
                  [](LightPageActions& a, const RouteHit&) { a.ChangeSevenColour(); });
    // Ticking the music seven-colour box reruns the music mode choice rather than a separate
    // action.
    AddLightRoute(NotifyType::SelectChanged, NameRule::Exact("deng_7audiocolor_check"),
                  [](LightPageActions& a, const RouteHit&) { a.ChooseMusicMode(); });
    // Both colour boxes share one action.
    for (const char* name : {"audio_BkColor_check", "audio_FgColor_check"}) {
        AddLightRoute(NotifyType::SelectChanged, NameRule::Exact(name),
                      [](LightPageActions& a, const RouteHit&) { a.ChooseMusicEditedColour(); });
    }
    for (int c = 0; c < 3; ++c) {
        // Components 0 to 2 each get a commit on losing focus, for both the lighting and the music
        // edits.
        AddLightRoute(NotifyType::KillFocus, NameRule::Exact(CLightControlUI::kColourEdits[c]),
                      [c](LightPageActions& a, const RouteHit&) { a.CommitColourEdit(c); });
        AddLightRoute(NotifyType::KillFocus, NameRule::Exact(CLightControlUI::kAudioEdits[c]),
                      [c](LightPageActions& a, const RouteHit&) { a.CommitMusicEdit(c); });
    }
    AddLightRoute(NotifyType::ColorChanged, NameRule::Exact("deng_Color_Pallet"),
                  [](LightPageActions& a, const RouteHit&) { a.ChoosePaletteColour(); });
    AddLightRoute(NotifyType::ColorChanged, NameRule::Exact("deng_audioColor_Pallet"),
                  [](LightPageActions& a, const RouteHit&) { a.ChooseMusicPaletteColour(); });
    // The swatch number is the index the router split from the control's name.
    AddLightRoute(NotifyType::Click, NameRule::Indexed("color_option_"),
                  [](LightPageActions& a, const RouteHit& hit) { a.ChooseSwatch(hit.index); });
    AddLightRoute(NotifyType::Click, NameRule::Indexed("audiocolor_option_"),
                  [](LightPageActions& a, const RouteHit& hit) { a.ChooseMusicSwatch(hit.index); });
    AddLightRoute(NotifyType::Click, NameRule::Exact("Close_bkColor_btn"),
                  [](LightPageActions& a, const RouteHit&) { a.CloseMusicBackground(); });
    AddLightRoute(NotifyType::Click, NameRule::Exact("custom_bright_color_btn"),
                  [](LightPageActions& a, const RouteHit&) { a.FillCustomColours(true); });
    AddLightRoute(NotifyType::Click, NameRule::Exact("custom_off_color_btn"),
                  [](LightPageActions& a, const RouteHit&) { a.FillCustomColours(false); });
    // Synchronised lighting arrives with its own thread; until then the
    // button changes nothing (a device would stop animating and nothing
    // would paint it).
    AddDeviceRoute(NotifyType::Click, NameRule::Exact("deng_same_mode"),
                   [](CQelvanorUSBDevice&, const RouteHit&) {});
    // A colour slider names its value and, let go, sets the component: a
    // slider that moved without changing the colour would mislead.
    const char* labels[] = {"R", "G", "B"};
    // Plain routes, not light routes, so the label is updated even when no light page can take the
    // colour.
    for (int c = 0; c < 3; ++c) {
        const std::string label = labels[c];
        router_.Add(NotifyType::ValueChanged, NameRule::Exact(label + "_light_slider"),
                    [this, label, c](const RouteHit& hit) {
                        // A sender that AsValue does not give a value control for stops the route
                        // before the label or colour changes.
                        UiValueControl* slider = AsValue(hit.sender);
                        if (!slider) return;
                        // Example: "G_light_slider" at 128 shows "G 128" in the nearest
                        // "G_light_label", then commits component 1.
                        if (UiControl* text = FindNear(hit.sender, label + "_light_label"))
                            text->SetText(label + " " + std::to_string(slider->GetValue()));
                        WithLightPage([c](LightPageActions& a) { a.CommitColourSlider(c); });
                    });
    }
}

void CMainWnd::AddKeyAndMacroRoutes() {
    // The key number is the index the router split from the name.
    AddDeviceRoute(NotifyType::Click, NameRule::Indexed("key_"),
                   [this](CQelvanorUSBDevice& device, const RouteHit& hit) {
                       // A mouse keeps one key that clicks.
                       auto* keys = device.Capability<KeyAssignments>();
                       // When the key is the only left click, a message is shown and the key is
                       // not selected.
                       if (keys && keys->IsSoleLeftClick(hit.index)) {
                           Message("message_text_6");
                           return;
                       }
                       device.SelectKey(hit.index);
                   });
    // The key page owns its controls; a key the window captured for it
    // arrives as a hook message.
    AddDeviceRoute(NotifyType::Hook, NameRule::Exact("WM_HOOK_KEY_SINGLEKEY_MSG"),
                   [](CQelvanorUSBDevice& device, const RouteHit& hit) {
                       IKeySetPage* page = KeySetPageOf(device);
                       // The assignment is applied only when the page accepts the captured key.
                       if (page && page->TakeCapturedKey(hit.wParam, hit.lParam))
                           page->ApplyAssignment();
                   });
    AddDeviceRoute(
        NotifyType::Click, NameRule::Exact("key_butt_prosave"),
        [this](CQelvanorUSBDevice& device, const RouteHit&) { StoreKeysAndMacros(device); });
    AddDeviceRoute(
        NotifyType::Click, NameRule::Exact("reset_repeat_btn"),
        [](CQelvanorUSBDevice& device, const RouteHit&) {
            // Only keyboards clear the repeat box; any other kind of device finds no panel here.
            UiControl* panel = device.Kind() == ProductKind::Keyboard ? device.Panel() : nullptr;
            if (UiControl* box = panel ? panel->FindSubControl("repeat_input_richedit") : nullptr)
                box->SetText("");
        });
    // Shows the menu whether or not a device is current.
    router_.Add(NotifyType::ItemActivate, NameRule::Exact("macro_action"),
                [this](const RouteHit&) { host_.ShowMenu("XML\\Menus\\macro_action_menu.xml"); });

    // The macro editor. Edits of the macro list are stored at once.
    struct MacroClick {
        // Control name the entry's route matches exactly.
        const char* name;
        // What the click does on the macro page.
        std::function<void(IMacroPage&)> action;
        // True for edits of the action list and for stopping recording: after the action the keys
        // and macros are sent to the device.
        bool store;
    };
    const MacroClick macroClicks[] = {
        {"macro_btn_starredio", [](IMacroPage& p) { p.StartRecording(); }, false},
        {"macro_btn_stopredio", [](IMacroPage& p) { p.StopRecording(); }, true},
        {"macro_btn_name_add", [](IMacroPage& p) { p.NewMacro(); }, false},
        {"macro_btn_name_sub", [](IMacroPage& p) { p.DeleteMacro(); }, false},
        {"macro_btn_name_edit", [](IMacroPage& p) { p.RenameMacro(); }, false},
        {"macro_btn_save", [](IMacroPage& p) { p.SaveMacro(); }, false},
        {"macro_btn_cancel", [](IMacroPage& p) { p.DiscardMacro(); }, false},
        {"macro_btn_up", [](IMacroPage& p) { p.MoveAction(MacroMove::Up); }, true},
        {"macro_btn_down", [](IMacroPage& p) { p.MoveAction(MacroMove::Down); }, true},
        {"macro_btn_uptop", [](IMacroPage& p) { p.MoveAction(MacroMove::Top); }, true},
        {"macro_btn_downbottom", [](IMacroPage& p) { p.MoveAction(MacroMove::Bottom); }, true},
        {"macro_btn_delete", [](IMacroPage& p) { p.DeleteAction(); }, true},
        {"macro_btn_deleteall", [](IMacroPage& p) { p.DeleteAllActions(); }, true},
        {"macro_btn_export",
         [this](IMacroPage& p) {
             const std::string path = host_.SaveFileDialog(kMacroFilter, kMacroPattern);
             if (!path.empty()) p.ExportMacro(path);
         },
         false},
        {"macro_btn_import",
         [this](IMacroPage& p) {
             const std::string path = host_.OpenFileDialog(kMacroFilter, kMacroPattern);
             if (!path.empty()) p.ImportMacro(path);
         },
         false},
    };
    // Action and store are copied into each route, because macroClicks is a local array that ends
    // with this function.
    for (const MacroClick& click : macroClicks) {
        AddDeviceRoute(NotifyType::Click, NameRule::Exact(click.name),
                       [this, action = click.action, store = click.store](
                           CQelvanorUSBDevice& device, const RouteHit&) {
                           IMacroPage* page = MacroPageOf(device);
                           // Without a macro page neither the action nor the storing happens.
                           if (!page) return;
                           action(*page);
                           // Storing follows the action, so the device receives the edited list.
                           if (store) StoreKeysAndMacros(device);
                       });
    }
    const std::pair<const char*, MouseMoveDirection> moves[] = {
        {"macro_inset_moveleftkey_btn", MouseMoveDirection::Left},
        {"macro_inset_moverightkey_btn", MouseMoveDirection::Right},
        {"macro_inset_moveupkey_btn", MouseMoveDirection::Up},
        {"macro_inset_movedownkey_btn", MouseMoveDirection::Down},
    };
    // These four names must match exactly as written, case included.
    for (const auto& [name, direction] : moves) {
        AddDeviceRoute(NotifyType::Click, NameRule::ExactCase(name),
                       [direction](CQelvanorUSBDevice& device, const RouteHit&) {
                           if (IMacroPage* page = MacroPageOf(device))
                               page->InsertMouseMove(direction);
                       });
    }
    AddDeviceRoute(NotifyType::KillFocus, NameRule::Exact("macro_delay"),
                   [](CQelvanorUSBDevice& device, const RouteHit&) {
                       // The delay is committed when its box loses focus.
                       if (IMacroPage* page = MacroPageOf(device)) page->CommitDelay();
                   });
    AddDeviceRoute(NotifyType::ItemSelect, NameRule::Exact("macro_name_list"),
                   [](CQelvanorUSBDevice& device, const RouteHit&) {
                       // Tells the page a macro was chosen in the list.
                       if (IMacroPage* page = MacroPageOf(device)) page->MacroChosen();
                   });

    // Menu items of the macro editor.
    const char* delayItems[] = {"record_time", "constant_time", "ignore_time"};
    // Six names in all; for example "redio_later_constant_time" gives SetDelayMode(true, 1).
    for (int mode = 0; mode < 3; ++mode) {
        for (bool after : {false, true}) {
            const std::string name =
                std::string(after ? "redio_later_" : "redio_previous_") + delayItems[mode];
            AddDeviceRoute(NotifyType::MenuCommand, NameRule::Exact(name),
                           [after, mode](CQelvanorUSBDevice& device, const RouteHit&) {
                               if (IMacroPage* page = MacroPageOf(device))
                                   page->SetDelayMode(after, mode);
                           });
        }
    }
    const char* buttons[] = {"left", "middle", "right", "forward", "back"};
    const std::pair<const char*, MouseButtonAction> actions[] = {
        {"_down", MouseButtonAction::Down},
        {"_up", MouseButtonAction::Up},
        {"_click", MouseButtonAction::Click},
    };
    // Fifteen names in all; for example "middle_up" gives InsertMouseButton(1,
    // MouseButtonAction::Up).
    for (int button = 0; button < 5; ++button) {
        for (const auto& [suffix, action] : actions) {
            AddDeviceRoute(NotifyType::MenuCommand,
                           NameRule::Exact(std::string(buttons[button]) + suffix),
                           [button, action](CQelvanorUSBDevice& device, const RouteHit&) {
                               if (IMacroPage* page = MacroPageOf(device))
                                   page->InsertMouseButton(button, action);
                           });
        }
    }
    AddDeviceRoute(NotifyType::MenuCommand, NameRule::Exact("macro_action_edit"),
                   [](CQelvanorUSBDevice& device, const RouteHit&) {
                       // Edits the action selected in the macro list.
                       if (IMacroPage* page = MacroPageOf(device)) page->EditSelectedAction();
                   });
    for (const char* hook : {"WM_HOOK_KEY_KBMACRO_MSG", "WM_HOOK_KEY_KBMACROPREVIOUS_MSG",
                             "WM_HOOK_KEY_KBMACROLATER_MSG", "WM_HOOK_KEY_KBMACROSINGLE_MSG",
                             "WM_HOOK_KEY_MSMACRO_MSG", "WM_HOOK_KEY_MSMACROPREVIOUS_MSG",
                             "WM_HOOK_KEY_MSMACROLATER_MSG", "WM_HOOK_KEY_MSMACROSINGLE_MSG"}) {
        // Eight hooks share one action and pass their own name on, so the page can tell them
        // apart.
        AddDeviceRoute(NotifyType::Hook, NameRule::Exact(hook),
                       [hook](CQelvanorUSBDevice& device, const RouteHit& hit) {
                           if (IMacroPage* page = MacroPageOf(device))
                               page->TakeHookEvent(hook, hit.wParam, hit.lParam);
                       });
    }
}

void CMainWnd::AddDeviceSettingRoutes() {
    // The DPI stage colours are chosen in the palette window.
    AddDeviceRoute(NotifyType::Click, NameRule::Indexed("DPI_color_option_"),
                   [this](CQelvanorUSBDevice& device, const RouteHit& hit) {
                       // Starts from the sender's background colour, or 0xFF000000 when there is
                       // no sender.
                       const Argb start = hit.sender ? hit.sender->GetBkColor() : 0xFF000000u;
                       Argb chosen = start;
                       auto* stages = device.Capability<DpiStages>();
                       // The capability is checked first, so a device without DpiStages opens no
                       // palette; a host without a palette returns false and nothing changes.
                       if (stages && host_.ChooseColour(start, chosen))
                           stages->SetDpiStageColour(hit.index, chosen);
                   });
    // "tilvo_" DPI controls only mirror each other.
    router_.Add(NotifyType::MoveValueChanged, NameRule::Indexed("tilvo_DPI_slider_"),
                [this](const RouteHit& hit) {
                    // Example: "tilvo_DPI_slider_2" at 1600 shows "1600" in the nearest
                    // "tilvo_DPI_edit_2"; no device is involved.
                    const std::string edit = "tilvo_DPI_edit_" + std::to_string(hit.index);
                    UiValueControl* slider = AsValue(hit.sender);
                    if (UiControl* text = FindNear(hit.sender, edit); text && slider)
                        text->SetText(std::to_string(slider->GetValue()));
                });
    router_.Add(NotifyType::KillFocus, NameRule::Indexed("tilvo_DPI_edit_"),
                [this](const RouteHit& hit) {
                    const std::string slider = "tilvo_DPI_slider_" + std::to_string(hit.index);
                    // Text that does not start with a number gives atoi's 0.
                    if (auto* bar = AsValue(FindNear(hit.sender, slider)); bar && hit.sender)
                        bar->SetValue(std::atoi(hit.sender->GetText().c_str()));
                });

    // Shooting data: the page answers its own controls; the files of an
    // import or export are asked for here.
    AddDeviceRoute(NotifyType::Click, NameRule::Exact("shootdate_import_btn"),
                   [this](CQelvanorUSBDevice& device, const RouteHit&) {
                       IShootPage* page = ShootPageOf(device);
                       if (!page) return;
                       // Without a shooting page no dialog opens, and an empty path (no choice)
                       // imports nothing.
                       const std::string path = host_.OpenFileDialog(kShootFilter, kShootPattern);
                       if (!path.empty()) page->Import(path);
                   });
    AddDeviceRoute(NotifyType::Click, NameRule::Exact("shootdate_export_btn"),
                   [this](CQelvanorUSBDevice& device, const RouteHit&) {
                       IShootPage* page = ShootPageOf(device);
                       if (!page) return;
                       // Same rule as import: no page, no dialog; no path, no export.
                       const std::string path = host_.SaveFileDialog(kShootFilter, kShootPattern);
                       if (!path.empty()) page->Export(path);
                   });

    // The keys a drag selected on the keyboard or mouse picture.
    for (const char* picture :
         {"device_key_light", "keyboard_device_key_light", "mouse_device_key_light"}) {
        // All three pictures share the same selection action.
        AddDeviceRoute(NotifyType::SelectEnd, NameRule::Exact(picture),
                       [](CQelvanorUSBDevice& device, const RouteHit&) {
                           if (auto* keys = device.Capability<KeyAssignments>())
                               keys->SelectAreaKeys();
                       });
    }
}

}  // namespace omni
