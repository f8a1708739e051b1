/*
 * Edits a mouse's shooting data one bullet at a time. Each gun's data lives in its own file in the
 * model folder, and a second folder holds the factory copies. BindShootControls needs the folders
 * set first: it caches every named control under the root and restores, from the factory folder,
 * any gun file that reads as null. Notify sends clicks, option changes and edits losing focus to
 * SelectGun, SelectBullet, LoadBullet and SaveBullet, which move values between the controls and
 * the current gun's file through ShootFile. Every method shares gun_ and bullet_, both clamped on
 * each selection, and bullet_ stays -1 until the first SelectBullet.
 */
#include "devices/CShootControlUI.h"

#include <algorithm>
#include <system_error>

#include "devices/capabilities/ShootingDownload.h"
#include "platform/ControlName.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"
#include "profiles/JsonFile.h"

namespace omni {
namespace {

// A numbered option name is this prefix plus a zero-based index, so gun 2's option is
// "shoot_gun_op_2".
constexpr std::string_view kGunPrefix = "shoot_gun_op_";
constexpr std::string_view kBulletPrefix = "bullet_op_";
// These are the edits whose loss of focus stores the shown bullet; Notify matches sender names
// against this list.
constexpr std::string_view kEdits[] = {"bullet_x_eidt", "bullet_y_eidt", "bullet_delay_eidt"};

std::string NumberedName(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

}  // namespace

// An empty path means the gun has no file, either because ShootFile gives no name for it or
// because no model folder is set; callers check for it before reading or copying.
std::filesystem::path CShootControlUI::ModelFile(int gun) const {
    const std::string name = ShootFile::FileName(gun);
    return name.empty() || modelFolder_.empty() ? std::filesystem::path() : modelFolder_ / name;
}

// Only names bound in BindShootControls are in the map, and a control the skin lacks is stored as
// whatever FindSubControl returned, so callers null-check. The transparent comparator lets a
// string_view be looked up without building a string.
UiControl* CShootControlUI::Control(std::string_view name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

UiControl* CShootControlUI::Numbered(std::string_view prefix, int index) const {
    return Control(NumberedName(prefix, index));
}

void CShootControlUI::BindShootControls(UiControl* root) {
    root_ = root;
    // Rebinding drops every pointer from the previous root; with a null root the map stays empty
    // and every lookup yields null.
    controls_.clear();
    if (root_) {
        for (std::string_view name : kControlNames) {
            // The two bare prefixes are not controls themselves; the loops below bind their
            // numbered options instead.
            if (name == kGunPrefix || name == kBulletPrefix) continue;
            controls_[std::string(name)] = root_->FindSubControl(name);
        }
        for (int n = 0; n < kGuns; ++n) {
            const std::string name = NumberedName(kGunPrefix, n);
            controls_[name] = root_->FindSubControl(name);
        }
        for (int k = 0; k < kBullets; ++k) {
            const std::string name = NumberedName(kBulletPrefix, k);
            controls_[name] = root_->FindSubControl(name);
        }
    }
    if (modelFolder_.empty()) return;
    std::error_code error;
    // Errors go into error instead of being thrown, and binding carries on regardless.
    std::filesystem::create_directories(modelFolder_, error);
    for (int gun = 0; gun < kGuns; ++gun) {
        // If no bullet has been selected yet, bullet_ is still -1, so ResetGun only copies files
        // and leaves the page unfilled.
        if (ReadJsonFile(ModelFile(gun)).isNull()) ResetGun(gun);
    }
}

bool CShootControlUI::Notify(const TNotifyUI& msg) {
    // Messages from controls outside this page's root, or arriving before binding, are left for
    // other handlers.
    if (!msg.pSender || !root_ || !IsUnder(msg.pSender, root_)) return false;
    const std::string name = msg.pSender->GetName();
    if (msg.type == NotifyType::Click) {
        if (NameEquals(name, "shootdate_save_btn")) {
            device_.WriteShootData();
        } else if (NameEquals(name, "shootdate_reset_btn")) {
            ResetGun(gun_);
        } else if (NameEquals(name, "bullet_selected_prev")) {
            // SelectBullet clamps, so prev on the first bullet stays there and next from the
            // initial -1 lands on bullet 0.
            SelectBullet(bullet_ - 1);
        } else if (NameEquals(name, "bullet_selected_next")) {
            SelectBullet(bullet_ + 1);
        } else {
            return false;  // import and export ask for a path: the main window's
        }
        return true;
    }
    if (msg.type == NotifyType::SelectChanged) {
        if (NameEquals(name, "bullet_x_check") || NameEquals(name, "bullet_y_check")) {
            // Only the check's label changes here; the new direction reaches the file when one of
            // the edits next loses focus.
            ShowAxisText(NameEquals(name, "bullet_y_check"));
            return true;
        }
        const auto split = SplitControlName(name);
        if (!split) return false;
        // For example, "shoot_gun_op_3" splits into prefix "shoot_gun_op_" and index 3; names with
        // any other prefix are not this page's.
        const bool gun = NameEquals(split->prefix, kGunPrefix);
        if (!gun && !NameEquals(split->prefix, kBulletPrefix)) return false;
        // An option group also reports the option that lost its selection.
        if (UiSelectable* option = AsSelectable(msg.pSender); !option || !option->IsSelected())
            return true;
        if (gun) {
            // SelectGun does not load a bullet itself, so the shown bullet is reloaded here from
            // the newly chosen gun's file.
            SelectGun(split->index);
            LoadBullet();
        } else {
            SelectBullet(split->index);
        }
        return true;
    }
    if (msg.type == NotifyType::KillFocus &&
        std::any_of(std::begin(kEdits), std::end(kEdits),
                    [&](std::string_view edit) { return NameEquals(name, edit); })) {
        SaveBullet();
        return true;
    }
    return false;
}

void CShootControlUI::SelectGun(int gun) {
    for (int n = 0; n < kGuns; ++n) {
        // All options are cleared before the chosen one is set, so only one stays selected.
        if (auto* option = AsSelectable(Numbered(kGunPrefix, n))) option->SetSelected(false, false);
    }
    // Out-of-range input is pulled to the nearest end: -1 becomes 0 and kGuns becomes kGuns - 1.
    gun_ = std::clamp(gun, 0, kGuns - 1);
    if (auto* option = AsSelectable(Numbered(kGunPrefix, gun_))) option->SetSelected(true, false);
    // The picture list is indexed by gun, so item gun_ shows the chosen gun.
    if (auto* pictures = AsList(Control("shoot_image_display_switch"))) pictures->SelectItem(gun_);
}

void CShootControlUI::SelectBullet(int bullet) {
    for (int k = 0; k < kBullets; ++k) {
        if (auto* option = AsSelectable(Numbered(kBulletPrefix, k)))
            option->SetSelected(false, false);
    }
    bullet_ = std::clamp(bullet, 0, kBullets - 1);
    if (auto* option = AsSelectable(Numbered(kBulletPrefix, bullet_)))
        option->SetSelected(true, false);
    // The index is shown counting from one, so bullet_ 0 displays "1".
    if (UiControl* index = Control("bullet_select_index")) index->SetText(std::to_string(bullet_ + 1));
    LoadBullet();
}

void CShootControlUI::ShowAxisText(bool vertical) {
    // The label follows the check's state: a checked y check reads as up and an unchecked one as
    // down; a checked x check reads as left and an unchecked one as right. This matches
    // LoadBullet, which sets the x check from left and the y check from up.
    auto* check = AsSelectable(Control(vertical ? "bullet_y_check" : "bullet_x_check"));
    if (!check) return;
    const bool on = check->IsSelected();
    if (vertical) {
        check->SetTextKey(on ? "mouse_move_to_up_text" : "mouse_move_to_down_text");
    } else {
        check->SetTextKey(on ? "mouse_move_to_left_text" : "mouse_move_to_right_text");
    }
}

void CShootControlUI::SetEdit(std::string_view name, int32_t value) {
    if (UiControl* edit = Control(name)) edit->SetText(std::to_string(value));
}

int32_t CShootControlUI::EditNumber(std::string_view name) const {
    const UiControl* edit = Control(name);
    // An edit the skin lacks reads as 0.
    return edit ? ShootFile::ParseNumber(edit->GetText()) : 0;
}

void CShootControlUI::LoadBullet() {
    const ShootBullet values = ShootFile::LoadBullet(ModelFile(gun_), bullet_);
    for (const auto& [checkName, on] :
         {std::pair{"bullet_x_check", values.left}, std::pair{"bullet_y_check", values.up}}) {
        if (auto* check = AsSelectable(Control(checkName))) check->SetSelected(on, false);
    }
    // The labels are redone explicitly so they show the direction just loaded into the checks.
    ShowAxisText(false);
    ShowAxisText(true);
    SetEdit("bullet_x_eidt", values.x);
    SetEdit("bullet_y_eidt", values.y);
    SetEdit("bullet_delay_eidt", values.delay);
}

void CShootControlUI::SaveBullet() {
    const std::filesystem::path file = ModelFile(gun_);
    // Without a file for the current gun, the edit is not stored anywhere.
    if (file.empty()) return;
    const auto* x = AsSelectable(Control("bullet_x_check"));
    const auto* y = AsSelectable(Control("bullet_y_check"));
    // A missing check counts as unchecked and a missing edit as 0, so the stored bullet always has
    // all five values.
    const ShootBullet values{x && x->IsSelected(), EditNumber("bullet_x_eidt"),
                             y && y->IsSelected(), EditNumber("bullet_y_eidt"),
                             EditNumber("bullet_delay_eidt")};
    ShootFile::SaveBullet(file, bullet_, values);
}

ShootCopyResult CShootControlUI::ResetGun(int gun) {
    const std::string name = ShootFile::FileName(gun);
    // Without a file name or either folder, nothing is copied and the result reads as an
    // unreadable source.
    if (name.empty() || modelFolder_.empty() || factoryFolder_.empty())
        return ShootCopyResult::SourceUnreadable;
    // A factory file that cannot be read leaves the user's file as it is.
    const ShootCopyResult result = ShootFile::Copy(factoryFolder_ / name, modelFolder_ / name);
    // This reloads the current gun's shown bullet, which need not be the reset gun's; it is
    // skipped while no bullet has been selected.
    if (bullet_ >= 0) SelectBullet(bullet_);
    return result;
}

ShootCopyResult CShootControlUI::ImportGun(const std::filesystem::path& path) {
    const std::filesystem::path file = ModelFile(gun_);
    // Import writes into the current gun's file, so the gun must be chosen before the main window
    // calls Import.
    if (file.empty() || path.empty()) return ShootCopyResult::SourceUnreadable;
    const ShootCopyResult result = ShootFile::Copy(path, file);
    if (bullet_ >= 0) SelectBullet(bullet_);
    return result;
}

ShootCopyResult CShootControlUI::ExportGun(const std::filesystem::path& path) const {
    const std::filesystem::path file = ModelFile(gun_);
    // Export reports a missing current file or destination as a failed write rather than an
    // unreadable source.
    if (file.empty() || path.empty()) return ShootCopyResult::WriteFailed;
    return ShootFile::Copy(file, path);
}

}  // namespace omni
