#include "shell/ui/controls/CCircleProgressUI.h"

#include <QEvent>
#include <QPainter>

#include "shell/ui/SkinColor.h"

namespace omni {

CCircleProgressUI::CCircleProgressUI(QWidget* parent) : QProgressBar(parent) {
    setProperty("skinclass", QStringLiteral("CircleProgress"));
    setTextVisible(false);
}

int CCircleProgressUI::SweepDegrees() const {
    const int span = maximum() - minimum();
    if (span <= 0) return 0;  // an empty range would divide by zero
    const float sweep = static_cast<float>(value()) / static_cast<float>(span) * 360.0f;
    return qBound(0, static_cast<int>(sweep), 360);
}

bool CCircleProgressUI::event(QEvent* e) {
    if (e->type() == QEvent::DynamicPropertyChange) update();
    return QProgressBar::event(e);
}

void CCircleProgressUI::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (const QColor bk = PropertyColor(this, "bkcolor"); bk.isValid()) {
        p.setBrush(bk);
        p.drawEllipse(r);
    }
    QColor fore = PropertyColor(this, "forecolor");
    if (!fore.isValid()) fore = QColor(0x00, 0x99, 0xFF);
    p.setBrush(fore);
    // From the bottom (6 o'clock), clockwise; Qt counts counter-clockwise
    // from 3 o'clock in sixteenths of a degree.
    p.drawPie(r, -90 * 16, -SweepDegrees() * 16);
    QColor inset = PropertyColor(this, "insetcolor");
    if (!inset.isValid()) inset = Qt::white;
    p.setBrush(inset);
    p.drawEllipse(QRectF(rect()).adjusted(10, 10, -10, -10));
}

}  // namespace omni
