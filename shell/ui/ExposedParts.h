#pragma once

#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QRegion>

namespace omni {

// The parts of a rectangle that the painter's current paint exposes (its
// clip and the system clip the widget's repaint set), in the painter's
// coordinates, whole pixels, without overlaps.
QRegion ExposedRegion(const QPainter& painter, const QRect& target);

// Calls paint(part) once for each exposed part of target, at most a band of
// lines tall, with the painter clipped to that part. A target no taller than
// a band under a plain rectangle clip is painted whole, unclipped.
//
// Why: an animated device picture repaints many small keys at once, and the
// widgets behind them repaint under a clip made of all those keys. Qt's
// raster engine hands a blend over such a clip to worker threads, which costs
// far more than the blend itself; under a plain rectangle it blends on the
// spot. Painting part by part keeps it there.
template <typename Paint>
void PaintExposedParts(QPainter& painter, const QRect& target, Paint&& paint) {
    constexpr int kBandLines = 48;  // Qt shares out blends of 96 spans and more
    constexpr int kMostParts = 512;
    const QPaintEngine* engine = painter.paintEngine();
    if (target.height() <= kBandLines && !painter.hasClipping() &&
        (!engine || engine->systemClip().rectCount() <= 1)) {
        paint(target);  // a short target under a plain rectangle: nothing to split
        return;
    }
    const QRegion exposed = ExposedRegion(painter, target);
    if (exposed.rectCount() > kMostParts) {
        paint(target);  // a clip that ragged costs more to walk than to share out
        return;
    }
    for (const QRect& rect : exposed) {
        for (int top = rect.top(); top <= rect.bottom(); top += kBandLines) {
            const QRect part(rect.left(), top, rect.width(),
                             qMin(kBandLines, rect.bottom() + 1 - top));
            painter.save();
            painter.setClipRect(part, Qt::IntersectClip);
            paint(part);
            painter.restore();
        }
    }
}

}  // namespace omni
