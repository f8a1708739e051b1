/*
 * Checks that user actions on skin controls reach the window as notifications with the right type
 * and sender. SetUp builds one window holding a control of each notifying kind, fills the combo
 * and list with three rows, shows it, lets events settle and clears the recorder, so each test
 * starts with nothing seen. Further tests cover a single WindowInit from the root, the indices
 * carried by selection changes, that changes made by code raise nothing, and that a page
 * registered as a virtual window receives its own controls' notifications.
 */
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

#include "platform/UiColorPalette.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"
#include "shell/ui/QtControl.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

using test::BoolProp;
using test::Item;
using test::Prop;
using test::UiFile;

// Builds a .ui geometry property; for example, Geometry(10, 10, 20, 20) places the panel's key at
// 10,10 with size 20 by 20.
std::string Geometry(int x, int y, int w, int h) {
    return "<property name=\"geometry\"><rect><x>" + std::to_string(x) + "</x><y>" +
           std::to_string(y) + "</y><width>" + std::to_string(w) + "</width><height>" +
           std::to_string(h) + "</height></rect></property>";
}

// A window with one control of every kind that notifies.
class NotificationTest : public test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        const std::string layout = UiFile(
            Item("QPushButton", "btn") +
            Item("QPushButton", "opt", BoolProp("checkable", true, false)) +
            Item("QComboBox", "combo") + Item("SkinList", "list") +
            Item("QSlider", "slider",
                 "<property name=\"orientation\"><enum>Qt::Horizontal</enum>"
                 "</property>") +
            Item("QLineEdit", "edit") + Item("QLineEdit", "other_edit") +
            Item("ColorPalette", "palette") + Item("CDeviceKeyButtonUI", "key") +
            Item("CHandImgButtonUI", "hand") +
            Item("CSelectPanelUI", "panel",
                 "<property name=\"minimumSize\"><size><width>200</width><height>100</height>"
                 "</size></property><widget class=\"CDeviceKeyButtonUI\" name=\"panel_key\">" +
                     Geometry(10, 10, 20, 20) + "</widget>") +
            Item("QWidget", "page",
                 Prop("virtualwnd", "lightpage") + "<layout class=\"QVBoxLayout\">" +
                     Item("QPushButton", "page_btn") + "</layout>"));
        window_ = std::make_unique<test::TestWindow>(WriteLayout("all.xml", layout));
        ASSERT_TRUE(window_->Create(nullptr, "test", 0, 0, 400, 700));
        auto* combo = AsList(Find("combo"));
        auto* list = AsList(Find("list"));
        for (const char* text : {"a", "b", "c"}) {
            // Three rows "a", "b" and "c" in both the combo and the list.
            combo->AddListItem({text, "", false, true, 30});
            list->AddListItem({text, "", false, true, 30});
        }
        window_->ShowWindow(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_->GetWidget()));
        // A predicate that never holds makes WaitFor just run events for its whole limit, so
        // start-up notifications land before the clear.
        test::WaitFor([] { return false; }, 20);
        window_->recorder.seen.clear();
    }
    void TearDown() override {
        // The window goes before the base fixture's teardown.
        window_.reset();
        SkinTest::TearDown();
    }

    UiControl* Find(const char* name) { return window_->FindControl(name); }
    // The Qt widget behind a named control.
    QWidget* W(const char* name) { return QtControl::WidgetOf(Find(name)); }

    std::unique_ptr<test::TestWindow> window_;
};

TEST_F(NotificationTest, EachUserActionReachesTheWindowWithItsSender) {
    struct Case {
        NotifyType type;
        const char* sender;
        std::function<void()> act;
    };
    // Order matters: SetFocus moves focus to other_edit, so the next case's move back to edit
    // gives KillFocus from other_edit.
    const Case cases[] = {
        {NotifyType::Click, "btn", [&] { QTest::mouseClick(W("btn"), Qt::LeftButton); }},
        {NotifyType::SelectChanged, "opt", [&] { QTest::mouseClick(W("opt"), Qt::LeftButton); }},
        {NotifyType::ItemSelect, "combo", [&] { QTest::keyClick(W("combo"), Qt::Key_Down); }},
        {NotifyType::ItemSelect, "list", [&] { QTest::keyClick(W("list"), Qt::Key_Down); }},
        {NotifyType::ItemClick, "",
         [&] {
             // Clicking the list's third row; rows carry no name, hence the empty sender expected.
             QWidget* row = QtControl::WidgetOf(Find("list")->GetItemAt(2));
             QTest::mouseClick(row, Qt::LeftButton);
         }},
        {NotifyType::ItemActivate, "", [&] { QTest::keyClick(W("list"), Qt::Key_Return); }},
        {NotifyType::ValueChanged, "slider", [&] { QTest::keyClick(W("slider"), Qt::Key_Right); }},
        {NotifyType::MoveValueChanged, "slider",
         [&] {
             auto* slider = static_cast<QAbstractSlider*>(W("slider"));
             slider->setSliderDown(true);  // what a drag of the handle does
             slider->setSliderPosition(40);
             slider->setSliderDown(false);
         }},
        {NotifyType::TextChanged, "edit", [&] { QTest::keyClicks(W("edit"), "12"); }},
        {NotifyType::Return, "edit", [&] { QTest::keyClick(W("edit"), Qt::Key_Return); }},
        {NotifyType::SetFocus, "other_edit", [&] { W("other_edit")->setFocus(); }},
        {NotifyType::KillFocus, "other_edit", [&] { W("edit")->setFocus(); }},
        {NotifyType::Menu, "btn",
         [&] {
             // A mouse-type context menu event at 2,2 on the button, sent directly.
             QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                     W("btn")->mapToGlobal(QPoint(2, 2)));
             QApplication::sendEvent(W("btn"), &event);
         }},
        {NotifyType::Timer, "key", [&] { window_->SetTimer(Find("key"), 5, 5); }},
        {NotifyType::WindowSize, "root", [&] { window_->GetWidget()->resize(420, 700); }},
        {NotifyType::DbClick, "key", [&] { QTest::mouseDClick(W("key"), Qt::LeftButton); }},
        {NotifyType::ColorChanged, "palette", [&] { QTest::keyClick(W("palette"), Qt::Key_Left); }},
        {NotifyType::SelectEnd, "panel",
         [&] {
             // A drag inside the panel from 60,60 to 5,5 ends the selection.
             test::Press(W("panel"), {60, 60});
             test::Move(W("panel"), {5, 5});
             test::Release(W("panel"), {5, 5});
         }},
        {NotifyType::MouseEnter, "hand",
         [&] {
             QEnterEvent event(QPointF(3, 3), QPointF(3, 3),
                               QPointF(W("hand")->mapToGlobal(QPoint(3, 3))));
             QApplication::sendEvent(W("hand"), &event);
         }},
        {NotifyType::MouseLeave, "hand",
         [&] {
             QEvent event(QEvent::Leave);
             QApplication::sendEvent(W("hand"), &event);
         }},
    };
    // The window must be active for key and focus events to reach its controls.
    window_->GetWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_->GetWidget()));
    for (const Case& c : cases) {
        // Cleared per case, so only this action's notifications are inspected.
        window_->recorder.seen.clear();
        c.act();
        const bool arrived =
            test::WaitFor([&] { return window_->recorder.Count(c.type) > 0; }, 1000);
        EXPECT_TRUE(arrived) << NotifyTypeText(c.type) << " from " << c.sender;
        if (!arrived) continue;
        // Only the first notification of the expected type has its sender checked.
        for (const test::Seen& seen : window_->recorder.seen) {
            if (seen.type == c.type) {
                EXPECT_EQ(seen.sender, c.sender) << NotifyTypeText(c.type);
                break;
            }
        }
    }
    window_->KillTimer(Find("key"), 5);
}

TEST_F(NotificationTest, WindowInitComesOnceFromTheRootAfterTheFirstShow) {
    test::TestWindow window(WriteLayout("small.xml", UiFile(Item("QPushButton", "b"))));
    ASSERT_TRUE(window.Create(nullptr, "w", 0, 0, 100, 100));
    test::WaitFor([] { return false; }, 20);
    // Create alone raises no WindowInit.
    EXPECT_EQ(window.recorder.Count(NotifyType::WindowInit), 0);
    window.ShowWindow(true);
    window.ShowWindow(false);
    window.ShowWindow(true);
    ASSERT_TRUE(test::WaitFor([&] { return window.recorder.Count(NotifyType::WindowInit) > 0; }));
    // Waits on after the first arrival, so a late duplicate from the second show would be counted.
    test::WaitFor([] { return false; }, 20);
    EXPECT_EQ(window.recorder.Count(NotifyType::WindowInit), 1);
    // The first notification seen at all is from the root.
    EXPECT_EQ(window.recorder.seen.front().sender, "root");
}

TEST_F(NotificationTest, SelectionChangesTellTheirIndices) {
    QTest::keyClick(W("combo"), Qt::Key_Down);
    QTest::keyClick(W("combo"), Qt::Key_Down);
    std::vector<std::pair<uintptr_t, intptr_t>> moves;
    for (const test::Seen& s : window_->recorder.seen) {
        if (s.type == NotifyType::ItemSelect) moves.emplace_back(s.wParam, s.lParam);
    }
    // Each ItemSelect carries the new index in wParam and the old one in lParam: starting at row
    // 0, two Down keys give {1, 0} then {2, 1}.
    EXPECT_EQ(moves, (std::vector<std::pair<uintptr_t, intptr_t>>{{1, 0}, {2, 1}}));
}

TEST_F(NotificationTest, CodeThatChangesControlsRaisesNothing) {
    Find("opt")->AsSelectable()->SetSelected(true);
    Find("combo")->AsList()->SelectItem(2);
    Find("list")->AsList()->SelectItem(1);
    Find("slider")->AsValue()->SetValue(30);
    Find("edit")->SetText("x");
    Find("palette")->AsPalette()->SetSelectColor(0xFF112233);
    Find("edit")->SetFocus();
    Find("btn")->SetText("renamed");
    // Gives any queued notification time to arrive before asserting none did.
    test::WaitFor([] { return false; }, 20);
    EXPECT_EQ(window_->recorder.Types(), std::vector<NotifyType>{});
}

TEST_F(NotificationTest, PagesAddedAsVirtualWindowsGetTheirControlsNotifications) {
    test::Recorder page;
    // Registered as "LightPage" while the layout names the page "lightpage"; the page still
    // receives its button's click, so the names match regardless of case.
    window_->AddVirtualWnd("LightPage", &page);
    QTest::mouseClick(W("page_btn"), Qt::LeftButton);
    QTest::mouseClick(W("btn"), Qt::LeftButton);
    // The click on btn, which lies outside the page, is not forwarded to it.
    ASSERT_EQ(page.seen.size(), 1u);
    EXPECT_EQ(page.seen[0].sender, "page_btn");
    // The window sees everything.
    EXPECT_EQ(window_->recorder.Count(NotifyType::Click), 2);
    window_->RemoveVirtualWnd("lightpage");
    QTest::mouseClick(W("page_btn"), Qt::LeftButton);
    // After removal, the page receives nothing more.
    EXPECT_EQ(page.seen.size(), 1u);
}

}  // namespace
}  // namespace omni
