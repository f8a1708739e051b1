/*
 * Drives real windows built from the source-tree skin: a small TestWindow made from a generated
 * layout, the program's MainWindow, and CMenuWnd menus. The tests feed synthetic mouse and key
 * input and pump the Qt event loop. They then check the message log that TestWindow keeps, widget
 * state, and what reaches the notification, message and command handlers. MakeWindow gives every
 * WindowTest case the same window, with a caption title bar and an "ok" button, and Count tallies
 * the logged messages of one kind.
 */
#include "shell/ui/WindowImplBase.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "shell/ui/MainWindow.h"
#include "shell/ui/MenuWnd.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/WindowMessage.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

using test::Item;
using test::Prop;
using test::UiFile;
using test::WaitFor;

class WindowTest : public test::SkinTest {
protected:
    std::unique_ptr<test::TestWindow> MakeWindow() {
        // The dynamic bool caption marks title_bar, and the dragging test relies on that mark; its
        // minimum height of 40 gives it room to grab.
        auto window = std::make_unique<test::TestWindow>(WriteLayout(
            "window.xml", UiFile(Item("QWidget", "title_bar",
                                      "<property name=\"caption\" stdset=\"0\"><bool>true"
                                      "</bool></property>"
                                      "<property name=\"minimumSize\"><size><width>0</width>"
                                      "<height>40</height></size></property>") +
                                 Item("QPushButton", "ok"))));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(window->Create(nullptr, "test", 100, 100, 300, 200));
        return window;
    }
    static int Count(const test::TestWindow& w, uint32_t msg) {
        int n = 0;
        for (auto& m : w.messages)
            n += m.first == msg ? 1 : 0;
        return n;
    }
};

TEST_F(WindowTest, CloseEndsTheModalLoopWithItsResultUnlessRefused) {
    auto window = MakeWindow();
    window->refuseClose = true;
    // The closes have to happen inside the modal loop, so they are queued as a 10 ms single-shot
    // that ShowModal's loop runs.
    QTimer::singleShot(10, [&] {
        window->Close(5);  // refused: the window stays
        EXPECT_TRUE(window->IsWindowVisible());
        window->refuseClose = false;
        window->Close(7);
    });
    // ShowModal returns the value given to the accepted Close, 7, not the refused 5.
    EXPECT_EQ(window->ShowModal(), 7);
    EXPECT_FALSE(window->IsWindowVisible());
    // Both closes are logged, but only the accepted one destroys the window and reaches
    // OnFinalMessage, exactly once.
    EXPECT_EQ(Count(*window, WindowMessage::kClose), 2);
    EXPECT_EQ(Count(*window, WindowMessage::kDestroy), 1);
    EXPECT_EQ(window->finalMessages, 1);
}

TEST_F(WindowTest, TheWindowManagersCloseIsTheSystemMenusClose) {
    auto window = MakeWindow();
    window->ShowWindow(true);
    // Closing the widget directly, as a window manager would, must take the system-command path
    // and destroy the window once.
    window->GetWidget()->close();
    EXPECT_EQ(Count(*window, WindowMessage::kSysCommand), 1);
    EXPECT_EQ(Count(*window, WindowMessage::kDestroy), 1);
    EXPECT_FALSE(window->IsWindowVisible());
}

TEST_F(WindowTest, WindowTimersRepeatUntilKilledAndDieWithTheWindow) {
    auto window = MakeWindow();
    window->SetTimer(1011, 5);
    // Wait for at least three firings of the 5 ms timer.
    ASSERT_TRUE(WaitFor([&] { return Count(*window, WindowMessage::kTimer) >= 3; }));
    window->KillTimer(1011);
    const int fired = Count(*window, WindowMessage::kTimer);
    WaitFor([] { return false; }, 40);
    // No further firings may arrive in the 40 ms after KillTimer.
    EXPECT_EQ(Count(*window, WindowMessage::kTimer), fired);
    // The last logged message has wParam 1011, the timer's id.
    EXPECT_EQ(window->messages.back().second, 1011u);

    // A timer still armed, and a message still queued, when the window goes.
    window->SetTimer(1032, 5);
    // This timer is keyed to a control rather than to the window.
    window->SetTimer(window->FindControl("ok"), 3, 5);
    window->PostMessage(0x0C11, 1);
    window.reset();
    WaitFor([] { return false; }, 40);  // nothing runs against the dead window
}

TEST_F(WindowTest, DraggingTheTitleBarMovesTheWindow) {
    auto window = MakeWindow();
    window->ShowWindow(true);
    QWidget* bar = QtControl::WidgetOf(window->FindControl("title_bar"));
    ASSERT_TRUE(bar);
    const QPoint start = window->GetWidget()->pos();
    // Grab at local (20,10) on the bar, kept as a global point so it stays fixed while the window
    // moves.
    const QPoint grab = bar->mapToGlobal(QPoint(20, 10));
    auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        // Each local position is recomputed from the global one against the bar's current place,
        // as a real drag would report it once the window has moved.
        QMouseEvent e(type, QPointF(bar->mapFromGlobal(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    send(QEvent::MouseMove, grab + QPoint(40, 30), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grab + QPoint(40, 30), Qt::NoButton);
    // A drag of 40,30 must move the window by exactly 40,30.
    EXPECT_EQ(window->GetWidget()->pos(), start + QPoint(40, 30));
}

class MainWndTest : public test::SkinTest {};

TEST_F(MainWndTest, BuildsTheMainLayoutWithItsTitleBarAndNotice) {
    MainWindow window;
    ASSERT_TRUE(window.Create(nullptr, "Omnivar512", 0, 0, 800, 572));
    for (const char* name : MainWindow::kTitleButtons)
        EXPECT_TRUE(window.FindControl(name)) << name;
    EXPECT_EQ(window.GetWidget()->size(), QSize(800, 572));
    // The text of the notice's button comes from the skin.
    EXPECT_EQ(window.FindControl("nodevice_ok_btn")->GetText(), "确定");

    // The notice follows whether any device tab is visible.
    UiControl* notice = window.FindControl("No_device_Link");
    EXPECT_TRUE(notice->IsVisible());
    // A device tab is built from the skin's DeviceOption layout with no parent, and adding it to
    // device_select_layout makes a visible tab.
    UiControl* tab = window.Builder().Create("XML\\CustomControlXML\\DeviceOption.xml", nullptr);
    ASSERT_TRUE(window.FindControl("device_select_layout")->Add(tab));
    // Called after each change; it recomputes the notice from the tabs' visibility.
    window.UpdateNoDeviceNotice();
    EXPECT_FALSE(notice->IsVisible());
    tab->SetVisible(false);
    window.UpdateNoDeviceNotice();
    EXPECT_TRUE(notice->IsVisible());
}

TEST_F(MainWndTest, TitleBarButtonsMinimiseRestoreAndClose) {
    MainWindow window;
    ASSERT_TRUE(window.Create(nullptr, "Omnivar512", 0, 0, 800, 572));
    window.ShowWindow(true);
    QWidget* w = window.GetWidget();
    QTest::mouseClick(QtControl::WidgetOf(window.FindControl("minbtn")), Qt::LeftButton);
    EXPECT_TRUE(w->isMinimized());
    // restorebtn is shown by hand before it is clicked.
    window.FindControl("restorebtn")->SetVisible(true);
    QTest::mouseClick(QtControl::WidgetOf(window.FindControl("restorebtn")), Qt::LeftButton);
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());

    // Without a notification area, closing minimises instead of hiding the
    // window where nobody could get it back.
    ASSERT_FALSE(window.HasTray());
    QTest::mouseClick(QtControl::WidgetOf(window.FindControl("closebtn")), Qt::LeftButton);
    EXPECT_TRUE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());

    // Quitting closes the window and ends the program's loop.
    window.Quit();
    EXPECT_FALSE(w->isVisible());
    QEventLoop loop;  // ended by the program's exit, or after 2 s with 99
    QTimer::singleShot(2000, &loop, [&] { loop.exit(99); });
    // Quit's request to end the program's loop ends this nested loop with 0.
    EXPECT_EQ(loop.exec(), 0);
}

TEST_F(MainWndTest, OnceTheLogicRunsItGetsTheEventsInstead) {
    MainWindow window;
    ASSERT_TRUE(window.Create(nullptr, "Omnivar512", 0, 0, 800, 572));
    window.ShowWindow(true);
    test::Recorder logic;
    std::vector<uint32_t> messages;
    // With handlers set, the window passes notifications and messages to them instead of acting
    // itself, so minbtn no longer minimises.
    window.SetNotifyHandler(&logic);
    window.SetMessageHandler([&](uint32_t msg, uintptr_t, intptr_t) {
        messages.push_back(msg);
        // The handler claims only 0x0C12; other messages, timers among them, are only recorded.
        return msg == 0x0C12;
    });
    QTest::mouseClick(QtControl::WidgetOf(window.FindControl("minbtn")), Qt::LeftButton);
    EXPECT_FALSE(window.GetWidget()->isMinimized());
    ASSERT_EQ(logic.seen.size(), 1u);
    EXPECT_EQ(logic.seen[0].sender, "minbtn");
    // A SendMessage that the handler claims returns 0 here.
    EXPECT_EQ(window.SendMessage(0x0C12, 3), 0);
    window.SetTimer(1011, 5);
    ASSERT_TRUE(WaitFor([&] {
        return std::find(messages.begin(), messages.end(), WindowMessage::kTimer) != messages.end();
    }));
    window.KillTimer(1011);
    // The sent message is recorded first, ahead of any timer message.
    EXPECT_EQ(messages.front(), 0x0C12u);
}

TEST_F(MainWndTest, EveryButtonIsReachedByTabAndPressedByKey) {
    MainWindow window;
    ASSERT_TRUE(window.Create(nullptr, "Omnivar512", 0, 0, 800, 572));
    window.ShowWindow(true);
    window.GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.GetWidget()));
    std::vector<std::string> reached;
    // At most 20 Tab presses. The loop stops when focus is lost or comes back to the first widget
    // it reached.
    for (int i = 0; i < 20; ++i) {
        // Tab goes to the focused widget, or to the window while nothing has focus.
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : window.GetWidget(),
            Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (!reached.empty() && reached.front() == focus->objectName().toStdString())) {
            break;
        }
        reached.push_back(focus->objectName().toStdString());
    }
    for (const char* name : {"control_light_status", "gamemodebtn", "cloudbtn", "smarteyesbtn",
                             "skinbtn", "setbtn", "minbtn", "closebtn", "nodevice_ok_btn"}) {
        EXPECT_NE(std::find(reached.begin(), reached.end(), name), reached.end()) << name;
    }
    // Return on the notice's button dismisses it (there is no tray here).
    QWidget* ok = QtControl::WidgetOf(window.FindControl("nodevice_ok_btn"));
    // Focus is given with the tab reason, the way a keyboard user reaches the button.
    ok->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_FALSE(window.FindControl("No_device_Link")->IsVisible());
}

TEST_F(MainWndTest, TheTrayMenuTellsWhatWasChosen) {
    // The English language file lets the chosen item's text be checked as "About".
    ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
    auto menu = CMenuWnd::Create("menu.xml");
    ASSERT_TRUE(menu);
    std::vector<std::string> names;
    // Separators are skipped, so the list holds only the named commands in menu order.
    for (QAction* action : menu->Menu()->actions()) {
        if (!action->isSeparator()) names.push_back(action->objectName().toStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"setwnd_menu", "about_menu", "exit"}));

    std::vector<MenuCmd> chosen;
    menu->SetCommandHandler([&](const MenuCmd& cmd) { chosen.push_back(cmd); });
    menu->Show(QPoint(100, 100));
    ASSERT_TRUE(WaitFor([&] { return menu->Menu()->isVisible(); }));
    // By keyboard: down to the second item and take it.
    QTest::keyClick(menu->Menu(), Qt::Key_Down);
    QTest::keyClick(menu->Menu(), Qt::Key_Down);
    QTest::keyClick(menu->Menu(), Qt::Key_Return);
    // Return triggers exactly one command and closes the menu.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].name, "about_menu");
    EXPECT_EQ(chosen[0].text, "About");
    EXPECT_FALSE(chosen[0].checked);
    EXPECT_FALSE(menu->Menu()->isVisible());
}

TEST_F(MainWndTest, MenusCarryDataAndCheckMarksAndRefuseBrokenFiles) {
    const std::string file =
        WriteLayout("m.xml",
                    "<Menu><MenuElement name=\"more\" text=\"More\">"
                    "<MenuElement name=\"rec\" text=\"Record\" userdata=\"7\" checkable=\"true\"/>"
                    "</MenuElement></Menu>");
    auto menu = CMenuWnd::Create(file);
    ASSERT_TRUE(menu);
    MenuCmd got;
    menu->SetCommandHandler([&](const MenuCmd& cmd) { got = cmd; });
    // The first top-level action, "more", owns the submenu.
    QMenu* sub = menu->Menu()->actions().front()->menu();
    ASSERT_TRUE(sub);
    // Triggering a checkable action toggles it on, so checked comes back true along with the
    // userdata string "7".
    sub->actions().front()->trigger();
    EXPECT_EQ(got.name, "rec");
    EXPECT_EQ(got.userData, "7");
    EXPECT_TRUE(got.checked);

    // A truncated file and a file whose root is not Menu must both fail, and the debug output must
    // name the file.
    for (const char* broken : {"<Menu><MenuElement name=", "<Window/>"}) {
        // A fresh capture for each broken file, so one file's message cannot satisfy the other's
        // check.
        test::DebugCapture debug;
        EXPECT_FALSE(CMenuWnd::Create(WriteLayout("bad.xml", broken))) << broken;
        EXPECT_TRUE(debug.Contains("bad.xml")) << broken;
    }
}

}  // namespace
}  // namespace omni
