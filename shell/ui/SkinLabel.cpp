/*
 * A label that draws the skin background beneath its text and the fore image above it, and
 * repaints when a property changes.
 */
#include "shell/ui/SkinLabel.h"

#include <QEvent>
#include <QPainter>

#include "shell/ui/SkinPaint.h"

namespace omni {

SkinLabel::SkinLabel(QWidget* parent) : QLabel(parent) {}

bool SkinLabel::event(QEvent* e) {
    if (e->type() == QEvent::DynamicPropertyChange) update();
    return QLabel::event(e);
}

void SkinLabel::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        SkinPaint::Background(p, this);
    }
    QLabel::paintEvent(event);
    QPainter p(this);
    SkinPaint::Foreground(p, this);
}

}  // namespace omni
