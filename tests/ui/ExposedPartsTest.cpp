/*
 * Checks ExposedRegion and PaintExposedParts from inside a real paint. A Probe widget in a shown
 * window records what each paint event exposed, what ExposedRegion reported and every part
 * PaintExposedParts handed back. The fixture shows the window once, and each test then calls
 * Repaint, which paints synchronously, and reads the Probe's fields afterwards. The first test
 * checks that the parts cover the exposed region exactly, without overlap, and are at most 48
 * pixels tall; the second checks that a clip already on the painter cuts the parts down.
 */
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "shell/ui/ExposedParts.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

// Records, for each paint, what the event exposed and what the painter saw.
class Probe final : public QWidget {
public:
    using QWidget::QWidget;

    QRegion eventRegion;
    QRegion exposed;
    std::vector<QRect> parts;
    QRect painterClip;  // set on the painter before asking, when not null

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        // A clip set before the two calls must be honoured by both, which
        // ThePaintersOwnClipNarrowsTheParts relies on.
        if (!painterClip.isNull()) p.setClipRect(painterClip);
        eventRegion = event->region();
        exposed = ExposedRegion(p, rect());
        parts.clear();
        PaintExposedParts(p, rect(), [&](const QRect& part) {
            // Each part must arrive with the painter clipped to exactly that rectangle, so drawing
            // in the callback cannot spill into a neighbouring part.
            EXPECT_EQ(p.clipRegion(), QRegion(part));
            parts.push_back(part);
        });
    }
};

class ExposedPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.resize(320, 320);
        probe_ = new Probe(&window_);
        // With an offset of 40,30, any mix-up between widget and window coordinates would move the
        // parts off the exposed region.
        probe_->setGeometry(40, 30, 220, 240);  // away from the window's corner
        window_.show();
        // Setup fails unless the probe becomes visible; processEvents then lets the paint from
        // showing run, so the next repaint records only the region it asks for.
        ASSERT_TRUE(test::WaitFor([&] { return probe_->isVisible(); }));
        QApplication::processEvents();
    }

    // Repaints the region now, as a frame of an animated picture would.
    void Repaint(const QRegion& region) { probe_->repaint(region); }

    QWidget window_;
    Probe* probe_ = nullptr;
};

TEST_F(ExposedPartsTest, PartsTileExactlyWhatTheRepaintExposedInBandsThatStayOnOneThread) {
    struct Case {
        const char* what;
        QRegion region;
    };
    QRegion keys;  // a few rows of keys with gaps between them
    // The rectangles sit 34 apart across and 30 apart down, with sizes 30 by 26, which leaves
    // 4-pixel gaps; the 24 keys span x 4 to 204 and y 6 to 122.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col)
            keys += QRect(4 + col * 34, 6 + row * 30, 30, 26);
    const Case cases[] = {
        {"one small rectangle", QRegion(10, 12, 30, 20)},
        {"a rectangle taller than a band", QRegion(5, 0, 60, 230)},
        {"many keys at once", keys},
        {"everything", QRegion(0, 0, 220, 240)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Repaint(c.region);
        // ExposedRegion must agree with the region Qt put in the paint event in every case,
        // including the 24 separate key rectangles.
        EXPECT_EQ(probe_->exposed, probe_->eventRegion);
        QRegion covered;
        for (const QRect& part : probe_->parts) {
            // A 230-pixel-tall rectangle must therefore come back as at least five parts, since
            // four parts of 48 reach only 192.
            EXPECT_LE(part.height(), 48);
            EXPECT_FALSE(covered.intersects(part)) << "parts overlap, a blend would show twice";
            covered += part;
        }
        // Together with the overlap check, this makes the parts an exact tiling of the repainted
        // region.
        EXPECT_EQ(covered, probe_->eventRegion);
    }
}

TEST_F(ExposedPartsTest, ThePaintersOwnClipNarrowsTheParts) {
    probe_->painterClip = QRect(0, 0, 50, 50);
    // The clip 0,0,50,50 cuts the first rectangle to 10,10,40,40 and removes the one at 120,120
    // entirely, so only that square remains.
    Repaint(QRegion(10, 10, 100, 100) + QRegion(120, 120, 20, 20));
    QRegion covered;
    for (const QRect& part : probe_->parts)
        covered += part;
    EXPECT_EQ(covered, QRegion(10, 10, 40, 40));
}

}  // namespace
}  // namespace omni
