#include "shell/ui/controls/CSelectPanelUI.h"

#include <QMouseEvent>
#include <QRubberBand>

#include "shell/ui/ControlNotifier.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/SkinTree.h"

namespace omni {

CSelectPanelUI::CSelectPanelUI(QWidget* parent) : SkinContainer(parent) {
    setProperty("skinclass", QStringLiteral("SelectPanel"));
}

QRect CSelectPanelUI::Selection() const {
    // Right and bottom exclusive: a drag along one line covers no area.
    return QRect(qMin(start_.x(), current_.x()), qMin(start_.y(), current_.y()),
                 qAbs(current_.x() - start_.x()), qAbs(current_.y() - start_.y()));
}

void CSelectPanelUI::mousePressEvent(QMouseEvent* event) {
    SkinContainer::mousePressEvent(event);
    if (!isEnabled() || event->button() != Qt::LeftButton) return;
    pressed_ = true;
    start_ = current_ = event->position().toPoint();
}

void CSelectPanelUI::mouseMoveEvent(QMouseEvent* event) {
    SkinContainer::mouseMoveEvent(event);
    if (!pressed_) return;
    dragging_ = true;
    current_ = event->position().toPoint();
    if (!band_) {
        band_ = new QRubberBand(QRubberBand::Rectangle, this);
        band_->setObjectName(QStringLiteral("qt_select_band"));
    }
    band_->setGeometry(Selection());
    band_->show();
    band_->raise();
}

void CSelectPanelUI::mouseReleaseEvent(QMouseEvent* event) {
    SkinContainer::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    pressed_ = false;
    if (!dragging_) return;
    dragging_ = false;
    if (band_) band_->hide();
    const QRect area = Selection();
    start_ = current_;
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || SkinTree::IsHelper(w) ||
            SkinTree::ClassOf(w) != QLatin1String("DeviceKeyButton")) {
            continue;
        }
        QtControl::Of(w)->SetAreaSelected(!area.isEmpty() && w->geometry().intersects(area));
    }
    update();
    ControlNotifier::SendNotify(this, "click_select_end", 0, 0);
}

}  // namespace omni
