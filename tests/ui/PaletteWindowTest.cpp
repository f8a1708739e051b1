// The palette window on the real skin: presets, the collection kept in the
// user's "color_option_info.config", the edits and the confirmation.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "profiles/DataFolders.h"
#include "profiles/JsonFile.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/dialogs/CColorSelectWnd.h"
#include "tests/ui/DialogShots.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

// Every test loads the Chinese texts and builds a DataFolders whose read-only side is the source
// data folder and whose data and tmp folders lie under the test's own folder. Both Run calls in
// one test share folders_, which is how a second window can see what the first one stored.
class PaletteWindowTest : public test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_cn.xml"));
        // The first path is where shipped data is read; the writable data and tmp folders start
        // empty for each test.
        folders_ = std::make_unique<DataFolders>(OMNI_SOURCE_DATA_DIR, dir_ / "data", dir_ / "tmp");
    }

    // Opens the window from `start`, runs `act` on it, and returns how it ended.
    int Run(uint32_t start, const std::function<void(CColorSelectWnd&)>& act,
            uint32_t* chosen = nullptr) {
        CColorSelectWnd window(start, *folders_);
        EXPECT_TRUE(window.Create(nullptr));
        // A zero-delay single shot runs only once ShowModal's event loop is running, so `act`
        // works on a shown window; when `act` leaves it open, Close(0) ends the modal loop so the
        // test cannot hang.
        QTimer::singleShot(0, [&] {
            act(window);
            if (window.GetWidget()->isVisible()) window.Close(0);
        });
        const int result = window.ShowModal();
        // The window still exists here, in this scope, so its final colour can be read after
        // ShowModal returns.
        if (chosen) *chosen = window.Colour();
        return result;
    }
    template <typename T>
    static T* Find(CColorSelectWnd& window, const std::string& name) {
        // Gives null when no control has the name or its widget is not a T.
        return qobject_cast<T*>(QtControl::WidgetOf(window.FindControl(name)));
    }
    static void Click(CColorSelectWnd& window, const std::string& name) {
        auto* button = Find<QPushButton>(window, name);
        // An ASSERT in a void helper returns only from the helper; the test is marked failed and
        // carries on.
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    static std::string Edit(CColorSelectWnd& window, const char* name) {
        return window.FindControl(name)->GetText();
    }

    std::unique_ptr<DataFolders> folders_;
};

TEST_F(PaletteWindowTest, APresetPickedIntoASelectedSlotIsThereWhenTheWindowOpensAgain) {
    uint32_t preset = 0;
    Run(0xFF102030u, [&](CColorSelectWnd& w) {
        EXPECT_EQ(Edit(w, "color_edit_r"), "16") << "the start colour";
        EXPECT_EQ(Edit(w, "color_edit_b"), "48");
        // Slot 5 starts empty, so the click only selects it and leaves the edits alone.
        Click(w, "collect_color_option_5");  // empty: only selected
        EXPECT_EQ(Edit(w, "color_edit_r"), "16") << "an empty slot changes nothing";
        // With slot 5 selected, picking preset 1 also stores the preset's colour in that slot.
        Click(w, "color_option_1");
        preset = w.FindControl("color_option_1")->GetBkColor();
        EXPECT_EQ(w.FindControl("collect_color_option_5")->GetBkColor(), preset);
        test::SaveShotIfAsked(w.GetWidget(), "palette");
        // The English shot is taken only when shots are asked for, and the Chinese texts are
        // loaded again afterwards so the rest of the test runs as it began.
        if (!qEnvironmentVariable("OMNIVAR512_TEST_SHOTS").isEmpty()) {
            ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
            CResourceManager::GetInstance().ReloadText();
            test::SaveShotIfAsked(w.GetWidget(), "palette_en");
            ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_cn.xml"));
            CResourceManager::GetInstance().ReloadText();
        }
    });
    ASSERT_NE(preset, 0u);

    uint32_t chosen = 0;
    // Opening on black means the green edit can show the preset's value only if slot 5 came back
    // from the stored collection.
    const int result = Run(0xFF000000u, [&](CColorSelectWnd& w) {
        UiControl* slot = w.FindControl("collect_color_option_5");
        EXPECT_EQ(slot->GetUserData(), "1");
        EXPECT_EQ(slot->GetBkColor(), preset);
        Click(w, "collect_color_option_5");
        // Colours are 0xAARRGGBB, as the start colour's red 16 and blue 48 show; green is the
        // second byte, so for 0xFF102030 it would be 0x20 = 32.
        EXPECT_EQ(Edit(w, "color_edit_g"), std::to_string((preset >> 8) & 0xFF));
        Click(w, "okbtn");
    }, &chosen);
    // okbtn ends the window with 1; closebtn, below, ends it with 0.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen, preset);
}

TEST_F(PaletteWindowTest, TypedComponentsMakeTheColourAndCloseCancels) {
    uint32_t chosen = 0;
    EXPECT_EQ(Run(0xFF000000u, [&](CColorSelectWnd& w) {
        w.FindControl("color_edit_r")->SetText("255");
        w.FindControl("color_edit_g")->SetText("300");  // clamped
        w.FindControl("color_edit_b")->SetText("x");    // counts as 0
        Click(w, "okbtn");
    }, &chosen), 1);
    // Red 255, green 300 clamped to 255 and blue "x" read as 0 give 0xFFFFFF00, with full alpha.
    EXPECT_EQ(chosen, 0xFFFFFF00u);
    EXPECT_EQ(Run(0xFF000000u, [&](CColorSelectWnd& w) { Click(w, "closebtn"); }), 0);
}

}  // namespace
}  // namespace omni
