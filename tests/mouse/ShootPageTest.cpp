/*
 * Tests the shooting page through a fixture that adds its fake controls and binds the panel again.
 * The page has four gun options, 30 bullet options, direction checks and edits for x, y and delay.
 * Edits reach the current gun's file only when an edit loses focus, while reset, import and export
 * copy whole files. Saving sends all four files to the simulated mouse as scripts of four-byte
 * events, and an image too large for its size field is refused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "profiles/JsonFile.h"
#include "sim/SimImage.h"
#include "tests/mouse/MouseFixture.h"

namespace omni::test {
namespace {

// The mouse with a shooting page of fake controls.
class ShootPageFixture : public MouseFixture {
protected:
    // The base fixture has already attached the panel, so AttachPanel runs again to bind these
    // controls.
    ShootPageFixture() {
        FakeControl* page = panel.AddChild("ShootControlItem", "HorizontalLayout");
        for (int n = 0; n < 4; ++n) page->AddChild("shoot_gun_op_" + std::to_string(n), "Option");
        FakeControl* pictures = page->AddChild("shoot_image_display_switch", "TabLayout");
        for (int n = 0; n < 4; ++n) pictures->AddChild("shoot_gun_picture_" + std::to_string(n));
        for (const char* button : {"shootdate_import_btn", "shootdate_export_btn",
                                   "shootdate_save_btn", "shootdate_reset_btn",
                                   "bullet_selected_prev", "bullet_selected_next"})
            page->AddChild(button, "Button");
        page->AddChild("bullet_select_index", "Label");
        // Bullet option k is shown to the user as k + 1 in bullet_select_index.
        for (int k = 0; k < 30; ++k) page->AddChild("bullet_op_" + std::to_string(k), "Option");
        page->AddChild("bullet_x_check", "CheckBox");
        page->AddChild("bullet_y_check", "CheckBox");
        for (const char* edit : {"bullet_x_eidt", "bullet_y_eidt", "bullet_delay_eidt"})
            page->AddChild(edit, "Edit");
        mouse->AttachPanel();
    }

    CShootControlUI& Page() { return mouse->ShootControl(); }
    // A gun's user file and its factory file share a name, which lets tests compare them byte for
    // byte.
    std::filesystem::path GunFile(int gun) { return UserFolder() / ShootFile::FileName(gun); }
    std::filesystem::path FactoryFile(int gun) {
        return folders.GetDefaultDataFolder() / ShootFile::FileName(gun);
    }
    std::string Text(const std::string& name) { return Control(name)->GetText(); }
    void Select(const std::string& option) {
        Control(option)->SetSelected(true);
        // The control's state is set before notifying, since the page reads the control while
        // handling the notification.
        Notify(NotifyType::SelectChanged, option);
    }
    // Types into an edit and leaves it.
    void Type(const std::string& edit, const std::string& text) {
        Control(edit)->SetText(text);
        Notify(NotifyType::KillFocus, edit);
    }
    void Switch(const std::string& check, bool on) {
        Control(check)->SetSelected(on);
        Notify(NotifyType::SelectChanged, check);
    }
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    static std::string Bytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// Binding copies each factory file into the user folder and shows gun 0 and bullet 0. The y
// check's text key follows the bullet's up flag.
TEST_F(ShootPageFixture, BindingGivesEveryGunAFileAndShowsTheFirstBullet) {
    for (int gun = 0; gun < 4; ++gun)
        EXPECT_EQ(Bytes(GunFile(gun)), Bytes(FactoryFile(gun))) << gun;
    EXPECT_EQ(Page().CurrentGun(), 0);
    EXPECT_EQ(Page().CurrentBullet(), 0);
    EXPECT_TRUE(Control("shoot_gun_op_0")->IsSelected());
    EXPECT_TRUE(Control("bullet_op_0")->IsSelected());
    EXPECT_EQ(Text("bullet_select_index"), "1");
    const ShootBullet first = ShootFile::LoadBullet(FactoryFile(0), 0);
    EXPECT_EQ(Text("bullet_y_eidt"), std::to_string(first.y));
    EXPECT_EQ(Text("bullet_delay_eidt"), std::to_string(first.delay));
    EXPECT_EQ(Control("bullet_y_check")->GetTextKey(),
              first.up ? "mouse_move_to_up_text" : "mouse_move_to_down_text");

    // A file the user broke is replaced the next time the panel is bound; a
    // good one is kept.
    std::ofstream(GunFile(1), std::ios::trunc) << "{ broken";
    // Gun 2's file is made to differ from the factory file, and the second bind must keep it. Gun
    // 1's unreadable file is copied from the factory again.
    ASSERT_TRUE(ShootFile::SaveBullet(GunFile(2), 3, {true, 8, true, 9, 10}));
    const std::string edited = Bytes(GunFile(2));
    mouse->AttachPanel();
    EXPECT_EQ(Bytes(GunFile(1)), Bytes(FactoryFile(1)));
    EXPECT_EQ(Bytes(GunFile(2)), edited);
}

// The checks and the x and y edits change without a commit; only leaving the delay edit writes the
// bullet. The file indices fit six events per bullet: bullet 5 starts at 30, so its moves are
// entries 32 and 33.
TEST_F(ShootPageFixture, ACommittedEditStoresTheShownBullet) {
    Select("bullet_op_5");
    Switch("bullet_x_check", true);
    EXPECT_EQ(Control("bullet_x_check")->GetTextKey(), "mouse_move_to_left_text");
    Switch("bullet_y_check", true);
    Control("bullet_x_eidt")->SetText("3");
    Control("bullet_y_eidt")->SetText("12");
    Type("bullet_delay_eidt", "90");

    const Json::Value events = ReadJsonFile(GunFile(0))["Events"];
    const Json::Value& horizontal = events[32];
    const Json::Value& vertical = events[33];
    EXPECT_EQ(horizontal["Action"], "down");
    EXPECT_EQ(horizontal["Button"].asInt(), 3);
    EXPECT_EQ(vertical["Action"], "down");
    EXPECT_EQ(vertical["Button"].asInt(), 12);
    EXPECT_EQ(vertical["Delay"].asInt(), 90);

    // Text that is no number is stored as 0.
    Type("bullet_delay_eidt", "abc");
    EXPECT_EQ(ReadJsonFile(GunFile(0))["Events"][33]["Delay"].asInt(), 0);
    EXPECT_EQ(Bytes(GunFile(1)), Bytes(FactoryFile(1))) << "only the current gun's file";
}

// Prev at bullet 0 and next at bullet 29 both leave the index where it is. Prev from 29 moves to
// 28 and clears option 29's selection.
TEST_F(ShootPageFixture, NavigationStopsAtTheEndsAndAGunShowsTheSameBullet) {
    Notify(NotifyType::Click, "bullet_selected_prev");
    EXPECT_EQ(Text("bullet_select_index"), "1");
    Select("bullet_op_29");
    Notify(NotifyType::Click, "bullet_selected_next");
    EXPECT_EQ(Text("bullet_select_index"), "30");
    EXPECT_TRUE(Control("bullet_op_29")->IsSelected());
    Notify(NotifyType::Click, "bullet_selected_prev");
    EXPECT_EQ(Page().CurrentBullet(), 28);
    EXPECT_FALSE(Control("bullet_op_29")->IsSelected());

    // Gun 2's bullet 6 gets y 77 and delay 55 first, so switching guns while bullet 6 is shown
    // must read those values from gun 2's file.
    ASSERT_TRUE(ShootFile::SaveBullet(GunFile(2), 6, {false, 0, false, 77, 55}));
    Select("bullet_op_6");
    Select("shoot_gun_op_2");
    EXPECT_EQ(Page().CurrentGun(), 2);
    EXPECT_EQ(Control("shoot_image_display_switch")->GetCurSel(), 2);
    EXPECT_FALSE(Control("shoot_gun_op_0")->IsSelected());
    EXPECT_EQ(Text("bullet_select_index"), "7");
    EXPECT_EQ(Text("bullet_y_eidt"), "77");
    EXPECT_EQ(Text("bullet_delay_eidt"), "55");

    // The option that lost its selection reports too: it changes nothing.
    Control("shoot_gun_op_0")->SetSelected(false);
    Notify(NotifyType::SelectChanged, "shoot_gun_op_0");
    EXPECT_EQ(Page().CurrentGun(), 2);
}

// Toggling the x check is not a commit, so moving to bullet 5 and back reloads the stored
// direction.
TEST_F(ShootPageFixture, ADirectionIsStoredOnlyWithTheNextCommit) {
    Select("bullet_op_4");
    const bool stored = Control("bullet_x_check")->IsSelected();
    Switch("bullet_x_check", !stored);
    Select("bullet_op_5");
    Select("bullet_op_4");
    EXPECT_EQ(Control("bullet_x_check")->IsSelected(), stored);
}

// Resetting gun 3 while gun 0 is shown keeps the edit's 41. Resetting gun 0 restores its factory
// file and reloads bullet 2 from it.
TEST_F(ShootPageFixture, ResetImportAndExportCopyWholeFiles) {
    TempDir outside;
    Select("bullet_op_2");
    Type("bullet_y_eidt", "41");
    // Resetting another gun leaves the shown values.
    Page().ResetGun(3);
    EXPECT_EQ(Text("bullet_y_eidt"), "41");
    EXPECT_EQ(Page().ResetGun(0), ShootCopyResult::Ok);
    EXPECT_EQ(Bytes(GunFile(0)), Bytes(FactoryFile(0)));
    EXPECT_EQ(Text("bullet_y_eidt"),
              std::to_string(ShootFile::LoadBullet(FactoryFile(0), 2).y));

    // Export writes exactly the typed name; import shows the imported bullet.
    Type("bullet_y_eidt", "63");
    // Importing while gun 1 is selected copies the exported file into gun 1's file and shows
    // bullet 2 with y 63.
    const auto exported = outside / "recoil";
    EXPECT_EQ(Page().ExportGun(exported), ShootCopyResult::Ok);
    EXPECT_EQ(Bytes(exported), Bytes(GunFile(0)));
    Select("shoot_gun_op_1");
    Page().Import(exported.string());
    EXPECT_EQ(Bytes(GunFile(1)), Bytes(exported));
    EXPECT_EQ(Text("bullet_y_eidt"), "63");

    // Content that is no JSON is copied as it is and shows empty bullets.
    std::ofstream(outside / "junk.shoot") << "junk";
    // Non-JSON content is copied unchanged, and the page then shows y 0 with the down direction.
    Page().Import((outside / "junk.shoot").string());
    EXPECT_EQ(Bytes(GunFile(1)), "junk");
    EXPECT_EQ(Text("bullet_y_eidt"), "0");
    EXPECT_EQ(Control("bullet_y_check")->GetTextKey(), "mouse_move_to_down_text");
}

// With the factory folder pointed at a missing path, ResetGun reports SourceUnreadable and leaves
// the user's file unchanged.
TEST_F(ShootPageFixture, AResetWithoutTheFactoryFileKeepsTheUsersFile) {
    Page().SetShootFactoryFolder(dir / "nowhere");
    ASSERT_TRUE(ShootFile::SaveBullet(GunFile(0), 0, {true, 5, true, 6, 7}));
    const std::string mine = Bytes(GunFile(0));
    EXPECT_EQ(Page().ResetGun(0), ShootCopyResult::SourceUnreadable);
    EXPECT_EQ(Bytes(GunFile(0)), mine);
}

// Edits bullet 5 of gun 0 and bullet 29 of gun 3, then saves. The send runs through the loop, so
// RunPending is needed before the simulated mouse holds four scripts, each with one entry per file
// event.
TEST_F(ShootPageFixture, SaveSendsTheFourFilesToTheMouse) {
    Connect();
    Select("bullet_op_5");
    Switch("bullet_x_check", true);
    Switch("bullet_y_check", true);
    Control("bullet_x_eidt")->SetText("3");
    Control("bullet_y_eidt")->SetText("12");
    Type("bullet_delay_eidt", "90");
    Select("shoot_gun_op_3");
    Select("bullet_op_29");
    Switch("bullet_y_check", false);
    Control("bullet_y_eidt")->SetText("7");
    Type("bullet_delay_eidt", "300");
    ASSERT_TRUE(Notify(NotifyType::Click, "shootdate_save_btn"));
    loop.RunPending();

    ASSERT_FALSE(Requests(0x17).empty());
    const SimMouse::Scripts scripts = Firmware().ShootScripts();
    ASSERT_EQ(scripts.size(), 4u);
    for (int gun = 0; gun < 4; ++gun)
        EXPECT_EQ(scripts[gun].size(), ReadJsonFile(GunFile(gun))["Events"].size()) << gun;
    using Event = std::array<uint8_t, 4>;
    // Each event is four bytes, starting with the delay's low and high byte. For 300 ms these are
    // 300 & 0xFF = 44 and 300 >> 8 = 1. Bullet 29's vertical move is event 6 * 29 + 3 = 177.
    EXPECT_EQ(scripts[0][30], (Event{10, 0, 0x81, 1})) << "left button down, 10 ms";
    EXPECT_EQ(scripts[0][31], (Event{0, 0, 0x01, 1}));
    EXPECT_EQ(scripts[0][32], (Event{5, 0, 0x84, 3})) << "left by 3";
    EXPECT_EQ(scripts[0][33], (Event{90, 0, 0x85, 12})) << "up by 12, then 90 ms";
    EXPECT_EQ(scripts[3][177], (Event{300 & 0xFF, 300 >> 8, 0x05, 7})) << "down by 7, then 300 ms";
}

// Gun 1 starts as an empty event array and only bullet 29 is saved. Its script must still hold 180
// events, six for each of 30 bullets, with entry 100 sent as four zero bytes.
TEST_F(ShootPageFixture, NullEntriesGoToTheMouseAsZeroEvents) {
    Connect();
    Json::Value gun;
    gun["Events"] = Json::Value(Json::arrayValue);
    ASSERT_TRUE(WriteJsonFile(GunFile(1), gun));
    ASSERT_TRUE(ShootFile::SaveBullet(GunFile(1), 29, {false, 1, false, 2, 3}));
    // A value of -99 marks the callback as not yet called.
    int done = -99;
    ASSERT_EQ(mouse->WriteShootData([&](int r) { done = r; }), kResultOk);
    loop.RunPending();
    EXPECT_EQ(done, kResultOk);
    const SimMouse::Scripts scripts = Firmware().ShootScripts();
    ASSERT_EQ(scripts.size(), 4u);
    ASSERT_EQ(scripts[1].size(), 180u);
    EXPECT_EQ(scripts[1][100], (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

// 16400 events at four bytes each are 65600 bytes, past the 65535 that the size field holds, so no
// request with that command may be queued.
TEST_F(ShootPageFixture, AnImageTooLargeForItsSizeFieldIsNotSent) {
    Connect();
    Json::Value gun;
    gun["Events"] = Json::Value(Json::arrayValue);
    gun["Events"].resize(16400);  // 4 bytes each: past 65535
    ASSERT_TRUE(WriteJsonFile(GunFile(2), gun));
    EXPECT_EQ(mouse->WriteShootData(), kResultRefused);
    loop.RunPending();
    EXPECT_TRUE(Requests(0x17).empty());
}

// kShootFunctionMode shows function page 2 and hides the picture; mode 1 returns to page 0 with
// the picture shown.
TEST_F(ShootPageFixture, TheShootingModeShowsItsPageInThePictureRoom) {
    mouse->SetFunctionMode(CQelvanorMouseDevice::kShootFunctionMode);
    EXPECT_EQ(Control("device_function_switch")->GetCurSel(), 2);
    EXPECT_FALSE(Control("mouse_device_key_light")->IsVisible());
    mouse->SetFunctionMode(1);
    EXPECT_EQ(Control("device_function_switch")->GetCurSel(), 0);
    EXPECT_TRUE(Control("mouse_device_key_light")->IsVisible());
}

}  // namespace
}  // namespace omni::test
