#include "shell/ui/controls/CSelectPanelUI.h"

#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRubberBand>

#include "shell/ui/ControlNotifier.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/SkinPaint.h"
#include "shell/ui/SkinTree.h"
#include "shell/ui/controls/CDeviceKeyButtonUI.h"

namespace omni {

namespace {

// Draws nothing where Qt would paint the surface and the keys on it: the
// picture has painted them already.
class PaintedByPicture final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter*) override {}
};

}  // namespace

CSelectPanelUI::CSelectPanelUI(QWidget* parent)
    : SkinContainer(parent), surface_(new QWidget(this)) {
    setProperty("skinclass", QStringLiteral("SelectPanel"));
    surface_->setObjectName(QStringLiteral("qt_picture_keys"));
    SkinTree::MarkLookThrough(surface_);
    surface_->setGraphicsEffect(new PaintedByPicture(surface_));
    surface_->setGeometry(rect());
}

QList<CDeviceKeyButtonUI*> CSelectPanelUI::Keys() const {
    QList<CDeviceKeyButtonUI*> keys;
    for (const QWidget* holder : {static_cast<const QWidget*>(surface_),
                                  static_cast<const QWidget*>(this)}) {
        for (QObject* child : holder->children()) {
            if (auto* key = qobject_cast<CDeviceKeyButtonUI*>(child)) keys.append(key);
        }
    }
    return keys;
}

void CSelectPanelUI::AdoptKeys() {
    adoptQueued_ = false;
    const QObjectList before = children();  // moving a key changes children()
    for (QObject* child : before) {
        auto* key = qobject_cast<CDeviceKeyButtonUI*>(child);
        if (!key) continue;
        const bool hidden = key->testAttribute(Qt::WA_WState_ExplicitShowHide) && key->isHidden();
        const QRect place = key->geometry();
        key->setParent(surface_);
        key->setGeometry(place);
        if (!hidden) key->show();
    }
}

bool CSelectPanelUI::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::Polish:
            AdoptKeys();  // built: before it is first shown or drawn
            break;
        case QEvent::ChildAdded:
            // A child is still being made when it is added; it joins later.
            if (!adoptQueued_ && static_cast<QChildEvent*>(e)->child()->isWidgetType()) {
                adoptQueued_ = true;
                QMetaObject::invokeMethod(this, &CSelectPanelUI::AdoptKeys, Qt::QueuedConnection);
            }
            break;
        default:
            break;
    }
    // A new background image of the picture shows at the next paint.
    if (e->type() == QEvent::DynamicPropertyChange || e->type() == QEvent::StyleChange)
        backdrop_ = QImage();
    const bool handled = SkinContainer::event(e);
    // A style sheet's polish says the widget is see-through; it is not.
    if (e->type() == QEvent::Polish) setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void CSelectPanelUI::resizeEvent(QResizeEvent* event) {
    SkinContainer::resizeEvent(event);
    surface_->setGeometry(rect());
}

void CSelectPanelUI::PaintBackdrop(QPainter& p, const QRegion& dirty) {
    const qreal dpr = devicePixelRatioF();
    const QRect at(mapTo(window(), QPoint(0, 0)), size());
    if (backdrop_.isNull() || at != backdropAt_ || backdrop_.devicePixelRatio() != dpr) {
        backdropAt_ = at;
        backdrop_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        backdrop_.setDevicePixelRatio(dpr);
        backdrop_.fill(Qt::transparent);
        // Each panel from the window down draws itself only, then the
        // picture its own background: the keys are drawn over it.
        QList<QWidget*> behind;
        for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            behind.prepend(w);
        for (QWidget* w : behind) {
            const QRect source(mapTo(w, QPoint(0, 0)), size());
            w->render(&backdrop_, QPoint(), QRegion(source),
                      w->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        }
        QPainter own(&backdrop_);
        SkinPaint::Background(own, this);
        SkinPaint::Foreground(own, this);
    }
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : dirty) {
        p.drawImage(QRectF(r), backdrop_,
                    QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
    }
    p.restore();
}

void CSelectPanelUI::paintEvent(QPaintEvent* event) {
    const QRegion& dirty = event->region();
    lights_.Fit(size(), devicePixelRatioF());
    QPainter p(this);
    PaintBackdrop(p, dirty);
    for (QObject* child : surface_->children()) {
        auto* key = qobject_cast<CDeviceKeyButtonUI*>(child);
        if (!key || key->isHidden()) continue;
        const QRect place = key->geometry();
        if (dirty.intersects(place)) key->PaintKey(p, place.topLeft(), lights_);
    }
    lights_.EndPass();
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
    for (CDeviceKeyButtonUI* key : Keys())
        QtControl::Of(key)->SetAreaSelected(!area.isEmpty() && key->geometry().intersects(area));
    update();
    ControlNotifier::SendNotify(this, "click_select_end", 0, 0);
}

}  // namespace omni
