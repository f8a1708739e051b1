/*
 * A frame that repaints whenever a dynamic property changes, and draws the skin background and
 * fore image after the frame's own painting.
 */
#include "shell/ui/SkinContainer.h"

#include <QEvent>
#include <QPainter>

#include "shell/ui/SkinPaint.h"

namespace omni {

SkinContainer::SkinContainer(QWidget* parent) : QFrame(parent) {}

bool SkinContainer::event(QEvent* e) {
    if (e->type() == QEvent::DynamicPropertyChange) update();
    return QFrame::event(e);
}

void SkinContainer::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    SkinPaint::Background(p, this);
    SkinPaint::Foreground(p, this);
}

}  // namespace omni
