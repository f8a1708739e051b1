#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "devices/DevicePage.h"
#include "devices/DevicePages.h"
#include "devices/ShootFile.h"

namespace omni {

class ShootingDownload;

// The mouse's shooting page ("ShootControlItem"): four guns of 30 bullets,
// edited one bullet at a time.
//
// Contract: runs on the user-interface thread. All lasting state is in the
// four files of the model folder: a committed edit (an edit losing the
// focus) stores the shown bullet at once; a direction switch alone stores
// nothing. The page sends nothing by itself: "shootdate_save_btn" has the
// device send the four files on its worker. Import and export clicks are
// left to the main window, which asks for the path and calls Import() or
// Export(). Guns and bullets are held to their ranges.
class CShootControlUI final : public DevicePage, public IShootPage {
public:
    static constexpr int kGuns = ShootFile::kGuns;
    static constexpr int kBullets = ShootFile::kBullets;
    static constexpr std::array<std::string_view, 15> kControlNames = {
        "shoot_gun_op_",        "shootdate_import_btn", "shootdate_export_btn",
        "shootdate_save_btn",   "shootdate_reset_btn",  "shoot_image_display_switch",
        "bullet_select_index",  "bullet_selected_prev", "bullet_selected_next",
        "bullet_op_",           "bullet_x_check",       "bullet_y_check",
        "bullet_x_eidt",        "bullet_y_eidt",        "bullet_delay_eidt",
    };

    explicit CShootControlUI(ShootingDownload& device) : device_(device) {}

    void SetShootDataFolder(std::filesystem::path folder) { modelFolder_ = std::move(folder); }
    void SetShootFactoryFolder(std::filesystem::path folder) { factoryFolder_ = std::move(folder); }
    // Binds the controls under root and replaces every model file that is
    // missing or unreadable by the factory's.
    void BindShootControls(UiControl* root);

    // DevicePage.
    UiControl* Root() const override { return root_; }
    bool Notify(const TNotifyUI& msg) override;
    std::span<const std::string_view> ControlNames() const override { return kControlNames; }
    void Refresh() override { LoadBullet(); }

    // IShootPage (the main window's file dialogs).
    void Import(const std::string& path) override { ImportGun(path); }
    void Export(const std::string& path) override { ExportGun(path); }

    void SelectGun(int gun);
    void SelectBullet(int bullet);
    void LoadBullet();
    void SaveBullet();
    // Each returns what the copy did; the shown bullet follows the file.
    ShootCopyResult ResetGun(int gun);
    ShootCopyResult ImportGun(const std::filesystem::path& path);
    ShootCopyResult ExportGun(const std::filesystem::path& path) const;

    int CurrentGun() const { return gun_; }
    int CurrentBullet() const { return bullet_; }
    std::filesystem::path ModelFile(int gun) const;

private:
    UiControl* Control(std::string_view name) const;
    UiControl* Numbered(std::string_view prefix, int index) const;
    void ShowAxisText(bool vertical);
    void SetEdit(std::string_view name, int32_t value);
    int32_t EditNumber(std::string_view name) const;

    ShootingDownload& device_;
    UiControl* root_ = nullptr;
    std::map<std::string, UiControl*, std::less<>> controls_;
    std::filesystem::path modelFolder_;
    std::filesystem::path factoryFolder_;
    int gun_ = 0;
    int bullet_ = -1;
};

}  // namespace omni
