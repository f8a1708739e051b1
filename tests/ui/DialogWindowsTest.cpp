/*
 * Drives the real dialogs through their Qt widgets: message boxes from MsgWndHost and MsgBox, the
 * about window, and the settings window CSetWnd. MsgBox does not return until its box closes, so
 * each test queues its action on a zero-delay timer. That action finds the box among the top-level
 * widgets by object name, then clicks or closes it, and a five-second guard closes any box left
 * open. Texts are checked against lan_cn.xml, loaded in SetUp, unless a test loads another file.
 * SettingsWindowTest connects the settings window's outgoing message to an InterfaceLanguage, so a
 * combo choice applies the language and sends WM_LANGUAGE_CHANGED back.
 */
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/UiSelectable.h"
#include "shell/AppMessages.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/dialogs/CAboutWnd.h"
#include "shell/ui/dialogs/CMsgWnd.h"
#include "shell/ui/dialogs/CSetWnd.h"
#include "shell/ui/dialogs/InterfaceLanguage.h"
#include "shell/ui/dialogs/MsgWndHost.h"
#include "tests/ui/DialogShots.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

const std::filesystem::path kFactoryLanguages =
    std::filesystem::path(OMNI_SKIN_DIR) / ".." / "data" / "DefaultData" / "Language.config";

// Only visible windows match, so a box that has been closed reads as nullptr.
QWidget* ShownWindow(const char* className) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(className) && w->isVisible()) return w;
    }
    return nullptr;
}

// Returns <missing> instead of dereferencing null, so an absent child shows up in the comparison
// rather than crashing.
std::string TextOf(QWidget* window, const char* name) {
    auto* widget = window->findChild<QWidget*>(name);
    return widget ? QtControl::Of(widget)->GetText() : "<missing>";
}

class DialogTest : public test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_cn.xml"));
    }

    // Shows a message box and runs `act` on its window once it is up.
    int RunMsgBox(const std::function<void(QWidget*)>& act, const std::string& title,
                  const std::string& text, bool textIsKey = true, int buttons = 1, int dpi = 96) {
        // The timer fires only once an event loop runs, which happens inside MsgBox while the box
        // is open.
        QTimer::singleShot(0, [act] {
            QWidget* window = ShownWindow("MsgWnd");
            // An ASSERT here only leaves the lambda; the guard then closes the still-open box.
            ASSERT_NE(window, nullptr);
            act(window);
        });
        // Never hang the suite on a box nobody closed.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* window = ShownWindow("MsgWnd")) {
                ADD_FAILURE() << "the message box is still open";
                window->close();
            }
        });
        // The timer lives on this stack frame and is destroyed, and so stopped, when RunMsgBox
        // returns.
        guard.start(5000);
        MsgWndHost host;
        // Returns 1 when confirmed and 0 otherwise, as the first test below checks.
        return host.MsgBox(title, text, dpi, textIsKey, buttons);
    }

    static void Click(QWidget* window, const char* button) {
        auto* b = window->findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        // A hidden button fails here rather than being clicked from code, since a user could not
        // press it.
        ASSERT_TRUE(b->isVisible()) << button;
        b->click();
    }
};

TEST_F(DialogTest, OnlyTheConfirmButtonConfirmsAMessageBox) {
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
        int expected;
    };
    // Only confirm_btn returns 1; cancel, the title-bar close button, a window-system close and
    // Escape all return 0.
    const Case cases[] = {
        {"confirm_btn", [](QWidget* w) { Click(w, "confirm_btn"); }, 1},
        {"cancel_btn", [](QWidget* w) { Click(w, "cancel_btn"); }, 0},
        {"closebtn", [](QWidget* w) { Click(w, "closebtn"); }, 0},
        {"system close", [](QWidget* w) { w->close(); }, 0},
        {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunMsgBox(c.act, "tips_text", "message_text_27"), c.expected) << c.what;
        // After MsgBox returns, no visible box may remain.
        EXPECT_EQ(ShownWindow("MsgWnd"), nullptr) << c.what;
    }
}

TEST_F(DialogTest, AMessageBoxShowsItsTextsOrKeepsTheSkins) {
    struct Case {
        const char* what;
        std::string title, text;
        bool isKey;
        std::string shownTitle, shownText;
    };
    // With isKey true, title and text are keys looked up in lan_cn.xml, and with false they are
    // shown as given. An empty title or text leaves what the skin already shows, whose text label
    // is empty.
    const Case cases[] = {
        {"keys", "tips_text", "message_text_29", true, "提示",
         "确定要删除当前配置文件吗？此操作无法撤销。"},
        {"plain texts", "Heads up", "tips_text", false, "Heads up", "tips_text"},
        {"empty title keeps the skin's", "", "message_text_27", true, "提示",
         "确定要新建一个配置文件吗？"},
        {"empty text keeps the skin's", "message_text_5", "", true,
         "已有同名的配置文件，请换一个名称。", ""},
    };
    for (const Case& c : cases) {
        std::string title, text;
        RunMsgBox(
            [&](QWidget* w) {
                title = TextOf(w, "MessageTitle");
                text = TextOf(w, "MessageText");
                Click(w, "confirm_btn");
            },
            c.title, c.text, c.isKey);
        EXPECT_EQ(title, c.shownTitle) << c.what;
        EXPECT_EQ(text, c.shownText) << c.what;
    }
}

TEST_F(DialogTest, TheButtonsArgumentChoosesWhetherCancelIsOffered) {
    struct Case {
        int buttons;
        bool cancelShown;
    };
    // 0 hides cancel, while 1 and a larger value such as 5 show it; confirm is shown in every
    // case.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{5, true}}) {
        bool cancel = false, confirm = false;
        RunMsgBox(
            [&](QWidget* w) {
                cancel = w->findChild<QPushButton*>("cancel_btn")->isVisible();
                confirm = w->findChild<QPushButton*>("confirm_btn")->isVisible();
                // Saves a picture only for the single-button case.
                if (c.buttons == 0) test::SaveShotIfAsked(w, "msgbox");
                Click(w, "confirm_btn");
            },
            "tips_text", "message_text_32", true, c.buttons);
        EXPECT_EQ(cancel, c.cancelShown) << c.buttons;
        EXPECT_TRUE(confirm) << c.buttons;
    }
}

TEST_F(DialogTest, ALongMessageGrowsTheBoxAndItSitsOverItsOwner) {
    test::TestWindow owner("XML_MAIN");
    ASSERT_TRUE(owner.Create(nullptr, "owner", 100, 80, 800, 572));
    owner.ShowWindow();
    // Forty characters without a space, then twelve sentences, far wider than one line.
    std::string text(40, 'x');
    for (int i = 0; i < 12; ++i)
        text += " a rather long sentence that wraps";
    QRect box;
    QTimer::singleShot(0, [&] {
        QWidget* w = ShownWindow("MsgWnd");
        ASSERT_NE(w, nullptr);
        box = w->frameGeometry();
        w->findChild<QPushButton*>("confirm_btn")->click();
    });
    // The free MsgBox with an owner, plain text and no cancel; the box must grow to at least 400
    // by more than 220 and be centred on the owner within one pixel.
    EXPECT_EQ(MsgBox(&owner, "", text, 96, false, 0), 1);
    EXPECT_GE(box.width(), 400);
    EXPECT_GT(box.height(), 220);
    EXPECT_LE(std::abs(box.center().x() - owner.GetWidget()->frameGeometry().center().x()), 1);
    EXPECT_LE(std::abs(box.center().y() - owner.GetWidget()->frameGeometry().center().y()), 1);
}

TEST_F(DialogTest, DpiValuesOutsideTheListFallBackTo96WithTheWindowsErrorText) {
    struct Case {
        int dpi;
        int used;
        bool error;
    };
    // 48, 96, 144 and 192 are kept as given, while 100 and 0 become 96 and log the settings
    // window's error line.
    const Case cases[] = {{100, 96, true}, {0, 96, true},     {144, 144, false},
                          {48, 48, false}, {192, 192, false}, {96, 96, false}};
    for (const Case& c : cases) {
        CSetWnd settings({}, 0);
        test::DebugCapture debug;
        settings.SetDpi(c.dpi);
        EXPECT_EQ(settings.GetDpi(), c.used) << c.dpi;
        EXPECT_EQ(debug.Contains("SET_WND DPI SET ERROR"), c.error) << c.dpi;
    }
    // A message box given 100 logs its own error line, not the settings window's.
    test::DebugCapture debug;
    RunMsgBox([](QWidget* w) { Click(w, "confirm_btn"); }, "tips_text", "message_text_27", true, 1,
              100);
    EXPECT_TRUE(debug.Contains("MSG_WND DPI SET ERROR"));
    EXPECT_FALSE(debug.Contains("SET_WND DPI SET ERROR"));
}

TEST_F(DialogTest, TheAboutWindowShowsTheVersionInTheCurrentLanguage) {
    for (const auto& [file, expected] : {std::pair{"lan_cn.xml", "软件版本：V0102"},
                                         std::pair{"lan_en.xml", "Software version: V0102"}}) {
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage(file));
        CAboutWnd about;
        ASSERT_TRUE(about.Create(nullptr));
        // The version is joined to a label from the current language file, so the prefix follows
        // whichever file was loaded.
        about.SetVersionText(kApplicationVersionText);
        EXPECT_EQ(about.FindControl("software_ver_label")->GetText(), expected);
        EXPECT_EQ(about.GetWidget()->size(), QSize(800, 572));
        about.ShowWindow();
        test::SaveShotIfAsked(about.GetWidget(), QString("about_") + file);
    }
}

// Alt+F4 reaches a window as the window system's close request.
TEST_F(DialogTest, SystemCloseEndsTheProgramWhileTheCloseButtonOnlyClosesTheWindow) {
    // Closing the widget directly is the window system's close request and must call the quit
    // handler exactly once; closebtn then only hides the window and calls it no more.
    struct Maker {
        const char* what;
        std::function<std::unique_ptr<CChildWnd>()> make;
    };
    const Maker makers[] = {
        {"about",
         [] {
             auto w = std::make_unique<CAboutWnd>();
             EXPECT_TRUE(w->Create(nullptr));
             // Returned through the common base so that both windows are driven the same way.
             return std::unique_ptr<CChildWnd>(std::move(w));
         }},
        {"settings",
         [] {
             auto w = std::make_unique<CSetWnd>(ReadLanguageList(kFactoryLanguages), 0);
             EXPECT_TRUE(w->Create(nullptr));
             return std::unique_ptr<CChildWnd>(std::move(w));
         }},
    };
    for (const Maker& m : makers) {
        auto window = m.make();
        int quits = 0;
        window->SetQuitHandler([&] { ++quits; });
        window->ShowWindow();
        window->GetWidget()->close();
        EXPECT_EQ(quits, 1) << m.what;

        window->GetWidget()->findChild<QPushButton*>("closebtn")->click();
        EXPECT_FALSE(window->IsWindowVisible()) << m.what;
        EXPECT_EQ(quits, 1) << m.what;
    }
}

class SettingsWindowTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Applies position 0 first, so the window opens with the first language current.
        language_ = std::make_unique<InterfaceLanguage>(kFactoryLanguages,
                                                        SettingsFile(dir_ / "settings.json"));
        language_->ApplyLanguage(0);
        window_ = std::make_unique<CSetWnd>(language_->Languages(), language_->CurrentIndex());
        // What the main window does with the message: apply, then tell the window.
        window_->SetSendToMainWindow([this](uint32_t msg, uintptr_t wParam, intptr_t lParam) {
            sent_.push_back({msg, wParam, lParam});
            language_->ApplyLanguage(static_cast<int>(wParam));
            window_->SendMessage(WM_LANGUAGE_CHANGED, wParam, 0);
        });
        ASSERT_TRUE(window_->Create(nullptr));
        window_->ShowWindow();
        combo_ = window_->GetWidget()->findChild<QComboBox*>("Language_combox_info");
        ASSERT_NE(combo_, nullptr);
    }

    std::string Text(const char* name) { return window_->FindControl(name)->GetText(); }

    std::unique_ptr<InterfaceLanguage> language_;
    std::unique_ptr<CSetWnd> window_;
    QComboBox* combo_ = nullptr;
    // Every message the window sent to the main window, in order.
    std::vector<std::tuple<uint32_t, uintptr_t, intptr_t>> sent_;
};

TEST_F(SettingsWindowTest, ListsTheLanguagesWithTheCurrentOneSelectedSilently) {
    ASSERT_EQ(combo_->count(), 2);
    EXPECT_EQ(combo_->itemText(0).toStdString(), "简体中文");
    EXPECT_EQ(combo_->itemText(1).toStdString(), "English");
    // Selecting the current language while the window is built sends nothing, as the empty sent_
    // shows.
    EXPECT_EQ(combo_->currentIndex(), 0);
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(window_->GetWidget()->size(), QSize(CSetWnd::kWidth, CSetWnd::kHeight));
    UiControl* updates = window_->FindControl("device_update_list_info");
    ASSERT_NE(updates, nullptr);
    EXPECT_EQ(updates->GetCount(), 0);
    test::SaveShotIfAsked(window_->GetWidget(), "settings_cn");
}

TEST_F(SettingsWindowTest, ChoosingALanguageTellsTheMainWindowAndTheTextsFollowAtOnce) {
    EXPECT_EQ(Text("set_title_bar_text"), "设置");
    // setCurrentIndex emits the same change signal as a user's pick.
    combo_->setCurrentIndex(1);  // as the user picks it
    ASSERT_EQ(sent_.size(), 1u);
    // wParam carries the chosen position and lParam is 0.
    EXPECT_EQ(sent_[0], std::make_tuple(WM_LANGUAGE_CHANGED, uintptr_t{1}, intptr_t{0}));
    EXPECT_EQ(window_->LanguageIndex(), 1);
    // The texts have already switched, because the handler sent WM_LANGUAGE_CHANGED back before
    // setCurrentIndex returned.
    EXPECT_EQ(Text("set_title_bar_text"), "Settings");
    EXPECT_EQ(Text("set_language_label"), "Language");
    EXPECT_EQ(combo_->currentIndex(), 1);
    test::SaveShotIfAsked(window_->GetWidget(), "settings_en");

    // Selecting the update option with both arguments true switches the page list to page 1.
    window_->FindControl("set_update_option")->AsSelectable()->SetSelected(true, true);
    EXPECT_EQ(window_->FindControl("set_page_switch")->AsList()->GetCurSel(), 1);
    test::SaveShotIfAsked(window_->GetWidget(), "settings_updates_en");
}

TEST_F(SettingsWindowTest, OpensBesideTheSettingsButtonOfItsOwner) {
    test::TestWindow owner("XML_MAIN");
    ASSERT_TRUE(owner.Create(nullptr, "owner", 200, 100, 800, 572));
    owner.ShowWindow();
    CSetWnd settings(language_->Languages(), 0);
    ASSERT_TRUE(settings.Create(&owner));
    settings.PlaceBesideOwner();
    const QRect frame = owner.GetWidget()->frameGeometry();
    const QRect placed = settings.GetWidget()->frameGeometry();
    // Placed 85 pixels left of the owner's right edge and 60 below its top, beside the owner's
    // settings button.
    EXPECT_EQ(placed.right(), frame.right() - 85);
    EXPECT_EQ(placed.top(), frame.top() + 60);
}

}  // namespace
}  // namespace omni
