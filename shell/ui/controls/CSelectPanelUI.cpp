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

constexpr QLatin1StringView kSurfaceName("qt_picture_keys");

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
    surface_->setObjectName(kSurfaceName);
    SkinTree::MarkLookThrough(surface_);
    surface_->setGraphicsEffect(new PaintedByPicture(surface_));
    surface_->setGeometry(rect());
    surface_->installEventFilter(this);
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

bool CSelectPanelUI::eventFilter(QObject* watched, QEvent* e) {
    if (watched == surface_ &&
        (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved))
        paintedStale_ = composeAll_ = true;
    return SkinContainer::eventFilter(watched, e);
}

CSelectPanelUI* CSelectPanelUI::PaintingPicture(const QWidget* key) {
    const QWidget* holder = key->parentWidget();
    if (!holder || holder->objectName() != kSurfaceName) return nullptr;
    return qobject_cast<CSelectPanelUI*>(holder->parentWidget());
}

const LightShape& CSelectPanelUI::SharedLightShape(const QString& image, QSize size, qreal dpr,
                                                   const std::function<LightShape()>& make) {
    const QString key =
        QStringLiteral("%1 %2 %3 %4").arg(size.width()).arg(size.height()).arg(dpr).arg(image);
    auto found = lightShapes_.find(key);
    if (found == lightShapes_.end()) found = lightShapes_.insert(key, make());
    return *found;
}

const QList<CDeviceKeyButtonUI*>& CSelectPanelUI::PaintedKeys() {
    if (paintedStale_) {
        painted_.clear();
        for (QObject* child : surface_->children()) {
            if (auto* key = qobject_cast<CDeviceKeyButtonUI*>(child)) painted_.append(key);
        }
        paintedStale_ = false;
    }
    return painted_;
}

void CSelectPanelUI::MarkKey(const QRect& place) {
    // A few keys repaint their own places; many, their bounding rectangle
    // (one region of a hundred rectangles costs more than painting them).
    // The marks meet in Qt's dirty region until the next paint: waiting for
    // the last mark of a frame would cost a turn of the event loop.
    constexpr int kSeparateKeys = 16;
    ++marked_;
    const QRect all = markedAll_ | place;
    if (marked_ <= kSeparateKeys) {
        update(place);
    } else if (all != markedAll_ || marked_ == kSeparateKeys + 1) {
        update(all);
    }
    markedAll_ = all;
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
    // A picture nobody sees keeps no layers (four images of its size); the
    // next paint makes them again.
    if (e->type() == QEvent::Hide) {
        backdrop_ = base_ = overs_ = QImage();
        lightShapes_.clear();
        lights_.Release();
    }
    const bool handled = SkinContainer::event(e);
    // A style sheet's polish says the widget is see-through; it is not.
    if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void CSelectPanelUI::resizeEvent(QResizeEvent* event) {
    SkinContainer::resizeEvent(event);
    surface_->setGeometry(rect());
}

bool CSelectPanelUI::FitLayers() {
    const qreal dpr = devicePixelRatioF();
    const QRect at(mapTo(window(), QPoint(0, 0)), size());
    if (!backdrop_.isNull() && at == backdropAt_ && backdrop_.devicePixelRatio() == dpr)
        return false;
    backdropAt_ = at;
    backdrop_ = ClearLayer(size(), dpr);
    // Each panel from the window down draws itself only, then the picture its
    // own background: the keys are drawn over it.
    QList<QWidget*> behind;
    for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        behind.prepend(w);
    for (QWidget* w : behind) {
        const QRect source(mapTo(w, QPoint(0, 0)), size());
        w->render(&backdrop_, QPoint(), QRegion(source),
                  w->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    {
        QPainter own(&backdrop_);
        SkinPaint::Background(own, this);
        SkinPaint::Foreground(own, this);
    }
    base_ = backdrop_;
    overs_ = ClearLayer(size(), dpr);
    lights_.Fit(size(), dpr);
    return true;
}

void CSelectPanelUI::Compose(const QRect& area) {
    QPainter base(&base_);
    base.setCompositionMode(QPainter::CompositionMode_Source);
    base.drawImage(QRectF(area), backdrop_, InPixels(area, backdrop_.devicePixelRatio()));
    base.setCompositionMode(QPainter::CompositionMode_SourceOver);
    base.setClipRect(area);
    QPainter over(&overs_);
    over.setCompositionMode(QPainter::CompositionMode_Source);
    over.fillRect(area, Qt::transparent);
    over.setCompositionMode(QPainter::CompositionMode_SourceOver);
    over.setClipRect(area);
    QPainter& lights = lights_.Painter();
    lights.setCompositionMode(QPainter::CompositionMode_Source);
    lights.fillRect(area, Qt::transparent);
    for (CDeviceKeyButtonUI* key : PaintedKeys()) {
        const QRect place = key->isHidden() ? QRect() : key->geometry();
        composed_.insert(key, {place, key->ShadeLevel()});
        if (!place.intersects(area)) continue;
        key->DrawUnderLight(base, place.topLeft());
        if (const QImage& look = key->Over(); !look.isNull()) {
            over.drawImage(place.topLeft(), look);
            anyOver_ = true;
        }
        key->ForgetTint();  // its place in the lights was cleared
        key->TintLight(lights_, place.topLeft());
    }
}

void CSelectPanelUI::paintEvent(QPaintEvent* event) {
    marked_ = 0;
    markedAll_ = QRect();
    const QRegion& dirty = event->region();
    if (FitLayers() || composeAll_) {
        composeAll_ = false;
        composed_.clear();
        anyOver_ = false;
        Compose(rect());
    } else {
        // Keys that moved, came, went, changed their look or their light's
        // level are composed again where they were and where they are.
        QRect stale;
        for (CDeviceKeyButtonUI* key : PaintedKeys()) {
            const QRect place = key->isHidden() ? QRect() : key->geometry();
            const Composed was = composed_.value(key);
            if (place != was.place || (dirty.intersects(place) &&
                                       (key->ShadeLevel() != was.shade || !key->LayersCurrent())))
                stale |= was.place | place;
        }
        if (!stale.isNull()) {
            Compose(stale);
            if (!dirty.contains(stale)) update(QRegion(stale) - dirty);
        }
    }
    for (CDeviceKeyButtonUI* key : PaintedKeys()) {
        if (key->isHidden()) continue;
        const QRect place = key->geometry();
        if (dirty.intersects(place)) key->TintLight(lights_, place.topLeft());
    }
    lights_.EndPass();

    // Three blits per rectangle: the keys under their lights with their
    // shadows over the backdrop, the lights added, what the keys draw over
    // their lights. Qt shares an addition of more than about a hundred lines
    // out to its thread pool, whose wake-ups at every frame cost more than
    // the addition: it goes in bands of fewer lines.
    constexpr int kBandLines = 64;
    const qreal dpr = backdrop_.devicePixelRatio();
    QPainter p(this);
    for (const QRect& r : dirty) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRectF(r), base_, InPixels(r, dpr));
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        const int band = qMax(1, int(kBandLines / dpr));
        for (int y = r.top(); y <= r.bottom(); y += band) {
            const QRect part(r.left(), y, r.width(), qMin(band, r.bottom() + 1 - y));
            p.drawImage(QRectF(part), lights_.Image(), InPixels(part, dpr));
        }
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (anyOver_) p.drawImage(QRectF(r), overs_, InPixels(r, dpr));
    }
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
        key->SetAreaSelected(!area.isEmpty() && key->geometry().intersects(area));
    update();
    ControlNotifier::SendNotify(this, NotifyType::SelectEnd, 0, 0);
}

}  // namespace omni
