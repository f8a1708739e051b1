#include "shell/ui/ExposedParts.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

namespace omni {

QRegion ExposedRegion(const QPainter& painter, const QRect& target) {
    QRegion exposed(target);
    if (painter.hasClipping()) exposed &= painter.clipRegion();
    const QPaintEngine* engine = painter.paintEngine();
    const QRegion system = engine ? engine->systemClip() : QRegion();
    if (!system.isEmpty()) {
        // The system clip is in device pixels; rounding outwards and then
        // merging into one region keeps the parts whole and apart.
        bool invertible = false;
        const QTransform toLogical = painter.deviceTransform().inverted(&invertible);
        if (invertible) {
            QRegion logical;
            for (const QRect& r : system)
                logical += toLogical.mapRect(QRectF(r)).toAlignedRect();
            exposed &= logical;
        }
    }
    return exposed;
}

}  // namespace omni
