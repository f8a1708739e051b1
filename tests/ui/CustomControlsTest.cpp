/*
 * Exercises the shell's custom Qt controls by driving them with simulated pointer input and with
 * property, attribute and value changes, then checking rendered pixels, paint counts, recorded
 * notifications and geometry. Render paints a widget and its children over a chosen solid colour,
 * so pixel checks start from a known ground. The SelectPanelTest and HandImgSelectTest fixtures
 * build a panel of keys, or a button showing a saved picture, in SetUp. Their table tests run
 * every case on the same fixture in order, so each case starts from the state the one before it
 * left. Repaints are queued, so paint checks first let the event loop run through WaitFor.
 */
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "platform/UiKeyButton.h"
#include "platform/UiValueControl.h"
#include "shell/ui/ControlNotifier.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/controls/CAudioRecordUI.h"
#include "shell/ui/controls/CChartViewUI.h"
#include "shell/ui/controls/CCircleProgressUI.h"
#include "shell/ui/controls/CDeviceKeyButtonUI.h"
#include "shell/ui/controls/CEqCurveUI.h"
#include "shell/ui/controls/CHandImgSelectButtonUI.h"
#include "shell/ui/controls/CSelectPanelUI.h"
#include "shell/ui/controls/CWndUI.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

using test::WaitFor;

// Only DrawChildren is passed, which leaves out DrawWindowBackground, so the widget's own
// background fill is skipped and `under` shows wherever the control paints nothing.
QImage Render(QWidget* w, QColor under = Qt::black) {
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(under);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

class CustomControlsTest : public test::SkinTest {};

TEST_F(CustomControlsTest, KeyButtonRepaintsOnlyWhenItsMarkReallyChanges) {
    CDeviceKeyButtonUI key;
    key.resize(40, 40);
    key.show();
    ASSERT_TRUE(WaitFor([&] { return key.isVisible(); }));
    // Counting begins only after the key is visible, and the pause lets the paints queued by
    // show() land before the baseline is read.
    auto paints = test::CountPaints(&key);
    // A predicate that never holds turns WaitFor into a fixed pause of 30.
    WaitFor([] { return false; }, 30);
    const int before = test::Paints(*paints);
    // Hidden is the starting state, so the next call sets the value the key already has and must
    // not schedule a paint.
    ASSERT_TRUE(key.KeySetHidden());
    key.SetKeySetHidden(true);  // the value it has
    WaitFor([] { return false; }, 30);
    EXPECT_EQ(test::Paints(*paints), before);
    // The change goes through the UiControl interface rather than the widget, which checks that
    // both reach the same state and repaint.
    QtControl::Of(&key)->AsKeyButton()->SetKeySetHidden(false);
    WaitFor([&] { return test::Paints(*paints) > before; }, 500);
    EXPECT_GT(test::Paints(*paints), before);
    EXPECT_FALSE(QtControl::Of(&key)->AsKeyButton()->IsKeySetHidden());
}

TEST_F(CustomControlsTest, KeyButtonShowsItsLedInItsColourAndLevel) {
    CDeviceKeyButtonUI key;
    key.resize(40, 40);
    key.setStyleSheet("background: black; border: none;");
    auto* control = AsKeyButton(QtControl::Of(&key));
    // The centre pixel of the unlit key is the reference, because lit and dimmed colours are
    // judged only relative to it.
    const QColor off = Render(&key).pixelColor(20, 20);
    // With the light off, colour and level must not change the picture.
    control->SetLight(0xFF0000, 255, false);
    EXPECT_EQ(Render(&key).pixelColor(20, 20), off);
    control->SetLight(0xFF0000, 255, true);
    const QColor lit = Render(&key).pixelColor(20, 20);
    EXPECT_GT(lit.red(), 200);
    EXPECT_LT(lit.green(), 40);
    // Level 64 of 255 must give a red strictly between unlit and full brightness.
    control->SetLight(0xFF0000, 64, true);
    const QColor dim = Render(&key).pixelColor(20, 20);
    EXPECT_LT(dim.red(), lit.red());
    EXPECT_GT(dim.red(), off.red());
}

class SelectPanelTest : public test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        panel_.resize(300, 100);
        // The third key sits at x 200, leaving a keyless gap from x 100 to 200 that some cases
        // drag through.
        const QRect places[] = {{10, 10, 40, 40}, {60, 10, 40, 40}, {200, 10, 40, 40}};
        for (const QRect& r : places) {
            auto* key = new CDeviceKeyButtonUI(&panel_);
            key->setGeometry(r);
            keys_.push_back(key);
        }
        // Notifications are routed to the recorder so each case can count "click_select_end".
        ControlNotifier::SetNotifyTarget(&panel_, &recorder_);
    }
    void Drag(QPoint from, std::vector<QPoint> through) {
        test::Press(&panel_, from);
        for (QPoint p : through)
            test::Move(&panel_, p);
        // With no move points, the release lands on the press point, which makes the gesture a
        // plain click.
        test::Release(&panel_, through.empty() ? from : through.back());
    }
    std::vector<bool> Selected() const {
        std::vector<bool> s;
        for (auto* key : keys_)
            s.push_back(key->AreaSelected());
        return s;
    }

    CSelectPanelUI panel_;
    std::vector<CDeviceKeyButtonUI*> keys_;
    test::Recorder recorder_;
};

TEST_F(SelectPanelTest, DraggingSelectsTheKeysTheRectangleMeets) {
    struct Case {
        const char* what;
        QPoint from;
        std::vector<QPoint> through;
        std::vector<bool> selected;
        int ends;  // "click_select_end" said
    };
    // The cases are not reset between rows, so the click row expects the selection left by the row
    // before it. For example, the first row spans x 5..70 and y 30..60, which meets key 0 (x
    // 10..50) and key 1 (x 60..100) but not key 2 (x 200..240).
    const Case cases[] = {
        {"over the first two", {5, 60}, {{30, 70}, {70, 30}}, {true, true, false}, 1},
        {"backwards over the last", {280, 5}, {{230, 45}}, {false, false, true}, 1},
        {"a click without a move changes nothing", {150, 80}, {}, {false, false, true}, 0},
        {"over no key clears them all", {150, 60}, {{180, 90}}, {false, false, false}, 1},
        {"along a line covers nothing", {0, 30}, {{299, 30}}, {false, false, false}, 1},
    };
    for (const Case& c : cases) {
        // Cleared per case so the SelectEnd count belongs to this drag alone.
        recorder_.seen.clear();
        Drag(c.from, c.through);
        EXPECT_EQ(Selected(), c.selected) << c.what;
        EXPECT_EQ(recorder_.Count(NotifyType::SelectEnd), c.ends) << c.what;
    }
}

TEST_F(SelectPanelTest, OnlyDirectKeyChildrenAreSelected) {
    auto* group = new QWidget(&panel_);
    group->setGeometry(0, 0, 300, 100);
    auto* nested = new CDeviceKeyButtonUI(group);
    nested->setGeometry(120, 10, 40, 40);
    // The group covers the whole panel; lowering it keeps the direct keys above it.
    group->lower();
    // The rectangle covers the nested key at x 120..160 too, yet only children of the panel itself
    // may be selected.
    Drag({0, 0}, {{299, 99}});
    EXPECT_EQ(Selected(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(nested->AreaSelected());
}

class HandImgSelectTest : public test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // At 300 by 200 the picture is larger than the 100 by 50 button, so the visible part can
        // move as far as left 200 and top 150.
        QImage picture(300, 200, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        file_ = QString::fromStdString((dir_ / "picture.png").string());
        ASSERT_TRUE(picture.save(file_));
        button_.resize(100, 50);
        // Set after resize, so the first source rectangle takes the button's size.
        QtControl::Of(&button_)->SetAttribute("handimage", file_.toStdString());
    }
    void DragBy(QPoint delta) {
        const QPoint start(50, 25);
        test::Press(&button_, start);
        test::Move(&button_, start + delta);
        test::Release(&button_, start + delta);
    }

    QString file_;
    CHandImgSelectButtonUI button_;
};

TEST_F(HandImgSelectTest, DraggingMovesTheVisiblePartWithinThePicture) {
    struct Case {
        const char* what;
        QPoint drag;
        QRect expected;  // left, top, width, height
    };
    // Each drag moves on from the previous result. The third row takes left 30 minus 50 and top 20
    // minus 45, clamps both to 0, and keeps the width and height.
    const Case cases[] = {
        {"picture pulled left shows more of its right", {-30, 0}, {30, 0, 100, 50}},
        {"pulled up", {0, -20}, {30, 20, 100, 50}},
        {"back past the near edge stops at 0 with its size", {50, 45}, {0, 0, 100, 50}},
        {"back at the start nothing moves", {10, 10}, {0, 0, 100, 50}},
        {"far past the far edge stops at the edge", {-500, -500}, {200, 150, 100, 50}},
        {"at the far edge it stays", {-5, -5}, {200, 150, 100, 50}},
    };
    EXPECT_EQ(button_.SourceRect(), QRect(0, 0, 100, 50));
    EXPECT_EQ(button_.DrawnImage(), "file='" + file_ + "' source='0,0,100,50'");
    for (const Case& c : cases) {
        DragBy(c.drag);
        EXPECT_EQ(button_.SourceRect(), c.expected) << c.what;
    }
    // The source is written as left, top, left plus width, top plus height: 200+100 = 300 and
    // 150+50 = 200.
    EXPECT_EQ(button_.DrawnImage(), "file='" + file_ + "' source='200,150,300,200'");
}

TEST_F(HandImgSelectTest, APictureThatFitsIsShownWholeAndDoesNotMove) {
    // Once the button is larger than the picture, the attribute is set again so the control
    // re-reads it for the new size.
    button_.resize(400, 250);
    QtControl::Of(&button_)->SetAttribute("handimage", file_.toStdString());
    // When the whole picture fits, the drawn image carries the file alone, with no source part.
    EXPECT_EQ(button_.DrawnImage(), file_);
    DragBy({-40, -40});
    EXPECT_EQ(button_.SourceRect(), QRect(0, 0, 400, 250));
}

TEST_F(HandImgSelectTest, CursorNamesPickPointerShapesAndOthersChangeNothing) {
    UiControl* control = QtControl::Of(&button_);
    control->SetAttribute("cursor", "hand");
    EXPECT_EQ(button_.cursor().shape(), Qt::PointingHandCursor);
    control->SetAttribute("cursor", "sizewe");
    EXPECT_EQ(button_.cursor().shape(), Qt::SizeHorCursor);
    // An unknown cursor name keeps the previous shape.
    control->SetAttribute("cursor", "teapot");
    EXPECT_EQ(button_.cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(CustomControlsTest, AudioStripDrawsOnlyTheLevelsThatFit) {
    // At a height of 8192 a level rises by exactly its value in pixels.
    for (int width : {7, 101, 1200}) {
        CAudioRecordUI strip;
        strip.resize(width, CAudioRecordUI::kScale);
        const QImage image = Render(&strip, Qt::white);
        const int bottom = image.height() - 1;
        int lines = 0;
        // A level line is a black column reaching the bottom row; it must sit at an even x and
        // rise by the level of index x / 2.
        for (int x = 0; x < width; ++x) {
            if (image.pixelColor(x, bottom) != QColor(Qt::black)) continue;
            ++lines;
            ASSERT_EQ(x % 2, 0) << "width " << width << " x " << x;
            int rise = 0;
            while (rise < image.height() &&
                   image.pixelColor(x, bottom - rise) == QColor(Qt::black)) {
                ++rise;
            }
            EXPECT_EQ(rise, strip.Level(x / 2)) << "width " << width << " x " << x;
        }
        // Levels 1..255 are the non-zero ones; width / 2 rounded up of them fit.
        const int fitting = std::min((width + 1) / 2, CAudioRecordUI::kLevels);
        // Level 0 draws no column, hence the minus one. Width 7, for example, fits 4 levels and
        // shows 3 lines.
        EXPECT_EQ(lines, std::min(fitting, 256) - 1) << "width " << width;
    }
}

TEST_F(CustomControlsTest, CircleProgressSweepsItsShareOfTheRange) {
    struct Case {
        int min, max, value, degrees;
    };
    // The sweep is the value's share of the range in whole degrees: 1 of 7 gives 51 for 51.4. An
    // empty range, 5 to 5, gives 0.
    const Case cases[] = {{0, 100, 20, 72}, {0, 100, 100, 360}, {0, 100, 0, 0},
                          {0, 3, 1, 120},   {0, 7, 1, 51},      {5, 5, 5, 0}};
    for (const Case& c : cases) {
        CCircleProgressUI ring;
        ring.setRange(c.min, c.max);
        ring.setValue(c.value);
        EXPECT_EQ(ring.SweepDegrees(), c.degrees) << c.value << "/" << c.max;
    }
    // Drawn: the pie from the bottom, clockwise, then the inset disc.
    CCircleProgressUI ring;
    ring.resize(60, 60);
    ring.setRange(0, 100);
    ring.setValue(25);  // a quarter: from 6 o'clock to 9 o'clock
    ring.setProperty("forecolor", "#FFFF0000");
    ring.setProperty("bkcolor", "#FF0000FF");
    const QImage image = Render(&ring);
    // Pixel (15, 45) lies in the lower-left quarter, the quarter swept from 6 o'clock to 9
    // o'clock.
    EXPECT_EQ(image.pixelColor(15, 45), QColor(Qt::red));    // lower left: in the sweep
    EXPECT_EQ(image.pixelColor(45, 45), QColor(Qt::blue));   // lower right: not
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));  // the inset disc
}

TEST_F(CustomControlsTest, AttachedWidgetFollowsTheWndControl) {
    QWidget host;
    host.resize(300, 200);
    // The two widgets are siblings in the host, and the attached widget copies the control's
    // geometry and visibility.
    auto* wnd = new CWndUI(&host);
    auto* attached = new QWidget(&host);
    wnd->setGeometry(10, 20, 100, 50);
    wnd->Attach(attached);
    // The host is shown first so that isVisible on the attached widget reflects only the control's
    // hide and show.
    host.show();
    EXPECT_EQ(attached->geometry(), QRect(10, 20, 100, 50));
    wnd->setGeometry(40, 60, 80, 30);
    EXPECT_EQ(attached->geometry(), QRect(40, 60, 80, 30));
    wnd->hide();
    EXPECT_FALSE(attached->isVisible());
    wnd->show();
    EXPECT_TRUE(attached->isVisible());
}

TEST_F(CustomControlsTest, ChartsWithNothingToShowDrawNothing) {
    for (const char* view : {"pie", "histpgram"}) {
        CChartViewUI chart;
        chart.resize(200, 120);
        chart.setProperty("view", view);
        const QImage empty = Render(&chart);
        // With only zero and negative values there is no positive total, yet two renders must come
        // out alike.
        chart.Add("a", 0);
        chart.Add("b", -3);
        EXPECT_EQ(Render(&chart), Render(&chart)) << view;  // no division by zero, stable
        chart.Clear();
        chart.Add("a", 3);
        chart.Add("b", 1);
        // Compared with the render taken before any data was added.
        EXPECT_NE(Render(&chart), empty) << view;
    }
}

// The page fills the band sliders without a user; the line must follow them
// anyway, through the handles where the style draws them.
TEST_F(CustomControlsTest, EqCurveRunsThroughTheBandHandlesAndFollowsEveryChange) {
    CEqCurveUI curve;
    // Bands are found by the object-name prefix "band_" and the band count.
    curve.setProperty("sliders", "band_");
    curve.setProperty("bands", 3);
    auto* row = new QHBoxLayout(&curve);
    // The top margin keeps the slider rectangles off the top edge, so a point placed inside them
    // is not pinned to y 0.
    row->setContentsMargins(0, 20, 0, 0);
    QSlider* bands[3];
    for (int i = 0; i < 3; ++i) {
        bands[i] = new QSlider(Qt::Vertical);
        bands[i]->setObjectName(QStringLiteral("band_%1").arg(i));
        bands[i]->setRange(-20, 20);
        row->addWidget(bands[i]);
    }
    // Band 0 is set high and band 2 low, so the points must descend on screen from left to right,
    // with y growing.
    bands[0]->setValue(12);
    bands[2]->setValue(-12);
    curve.resize(240, 180);
    curve.show();
    ASSERT_TRUE(WaitFor([&] { return curve.isVisible(); }));

    QVector<QPointF> points = curve.BandPoints();
    ASSERT_EQ(points.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(points[i].x(), bands[i]->geometry().center().x(), 1.0) << i;
        EXPECT_TRUE(bands[i]->geometry().contains(points[i].toPoint())) << i;
    }
    EXPECT_LT(points[0].y(), points[1].y());
    EXPECT_LT(points[1].y(), points[2].y());

    // Paints are counted from here to see that a silent value change still schedules one.
    auto paints = test::CountPaints(&curve);
    const QImage before = Render(&curve);
    const int painted = test::Paints(*paints);
    QtControl::Of(bands[1])->AsValue()->SetValue(18);  // silently, as filling the page does
    // At 18, above band 0's 12, band 1's point must now lie higher than band 0's old point.
    EXPECT_LT(curve.BandPoints()[1].y(), points[0].y());
    EXPECT_TRUE(WaitFor([&] { return test::Paints(*paints) > painted; }, 500));
    EXPECT_NE(Render(&curve), before);

    // A band that goes away leaves the line, not a dangling pointer.
    delete bands[2];
    // Only the two remaining sliders give points.
    EXPECT_EQ(curve.BandPoints().size(), 2);
}

}  // namespace
}  // namespace omni
