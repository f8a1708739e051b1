/*
 * Tests list rows built from a generated skin layout holding a macro row and a cloud share row in
 * one TestWindow. Build must run first, because it writes the layout, shows the window and looks
 * up both rows. The tests check that a row keeps its sub-parts and class, and how clicks,
 * Ctrl-clicks, Return, double-clicks and right-clicks turn into window notifications. They also
 * check that the control factory can make each class name used at start-up.
 */
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "shell/ui/ControlFactory.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/controls/CComboEditContainerElementUI.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

class ListElementTest : public test::SkinTest {
protected:
    // A window holding one row of each kind, as the skin would.
    void Build() {
        // Writes a layout with one item of each row class under the given names, then builds the
        // window from that file.
        const std::string file = WriteLayout(
            "rows.xml", test::UiFile(test::Item("CComboEditContainerElementUI", "macro_row") +
                                     test::Item("CCloudShareListItemUI", "shared_row")));
        window_ = std::make_unique<test::TestWindow>(file);
        ASSERT_TRUE(window_->Create(nullptr, "rows", 0, 0, 400, 200));
        window_->ShowWindow(true);
        // qobject_cast gives null if the macro row was built as another class, which the assertion
        // below catches.
        row_ = qobject_cast<CComboEditContainerElementUI*>(
            QtControl::WidgetOf(window_->FindControl("macro_row")));
        shared_ = QtControl::WidgetOf(window_->FindControl("shared_row"));
        ASSERT_NE(row_, nullptr);
        ASSERT_NE(shared_, nullptr);
    }
    std::unique_ptr<test::TestWindow> window_;
    CComboEditContainerElementUI* row_ = nullptr;
    QWidget* shared_ = nullptr;
};

TEST_F(ListElementTest, ARowIsBuiltFromItsLayoutAndKeepsItsParts) {
    Build();
    EXPECT_NE(row_->Text1(), nullptr);
    EXPECT_NE(row_->Text2(), nullptr);
    EXPECT_NE(row_->DelayEdit(), nullptr);
    EXPECT_EQ(QtControl::Of(row_)->GetClass(), "ComboEditContainerElement");
}

TEST_F(ListElementTest, ClicksSelectOrToggleAndReturnActivates) {
    Build();
    // A plain click selects and a second keeps the selection; only a Ctrl-click toggles it off.
    // All three count as ItemClick.
    QTest::mouseClick(row_, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(row_->IsSelected());
    QTest::mouseClick(row_, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(row_->IsSelected()) << "a plain click keeps it selected";
    QTest::mouseClick(row_, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_FALSE(row_->IsSelected()) << "Ctrl toggles";
    EXPECT_EQ(window_->recorder.Count(NotifyType::ItemClick), 3);

    row_->setFocus();
    // Focus arrives through the event loop, so the test waits for it before sending keys.
    ASSERT_TRUE(test::WaitFor([&] { return row_->hasFocus(); }));
    QTest::keyClick(row_, Qt::Key_Return);
    EXPECT_EQ(window_->recorder.Count(NotifyType::Return), 1);
    // Once the row is disabled, Return must add no second notification.
    row_->setEnabled(false);
    QTest::keyClick(row_, Qt::Key_Return);
    EXPECT_EQ(window_->recorder.Count(NotifyType::Return), 1) << "a disabled row does nothing";
}

TEST_F(ListElementTest, ASharedRowActivatesOnDoubleClickAndOpensItsMenuOnRightClick) {
    Build();
    // A double-click gives ItemActivate and a right-click gives Menu, each once.
    QTest::mouseDClick(shared_, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(shared_, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(window_->recorder.Count(NotifyType::ItemActivate), 1);
    EXPECT_EQ(window_->recorder.Count(NotifyType::Menu), 1);
}

TEST_F(ListElementTest, EveryClassNameOfStartUpIsInTheFactory) {
    const char* names[] = {
        "CCircleProgressUI",
        "CChartViewUI",
        "CWndUI",
        "CSelectPanelUI",
        "CDeviceKeyButtonUI",
        "CCloudShareListItemUI",
        "CUpdateInfoListItemUI",
        "CDeviceOptionUI",
        "CMpDevicePowerUI",
        "CComboEditContainerElementUI",
        "CHandImgButtonUI",
        "CHandImgSelectButtonUI",
        "CRedioMacroButtonUI",
        "CAudioRecordUI",
        "CLightControlUI",
        "CMacroControlUI",
        "CKeySetControlUI",
        "CDeviceProfileUI",
        "CShootControlUI",
        "CMagicControlUI",
        "CVoice6533ControlUI",
        "CQelvanorUSBDevice",
        "CQelvanorMousePadDevice",
        "CQelvanorHS6533Device",
    };
    // Each name is made without a parent and freed at once; null means the factory lacks that
    // name.
    for (const char* name : names) {
        std::unique_ptr<QWidget> made(CControlFactory::GetInstance().CreateControl(name, nullptr));
        EXPECT_NE(made, nullptr) << name;
    }
}

}  // namespace
}  // namespace omni
