/*
 * Draws an equaliser curve from sliders it finds by name and never stores their values. Bands()
 * looks the sliders up and connects their value and range changes to update(). BandPoints() places
 * each handle's centre, as the slider's style lays it out, in this widget's coordinates.
 * paintEvent uses the first band's range for the dashed limit lines, the zero line and the fill
 * gradient, then strokes a smooth curve and labels each value. Changing "sliders" or "bands"
 * disconnects and forgets the found sliders, so the next paint searches again.
 */
#include "shell/ui/controls/CEqCurveUI.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

#include "shell/ui/SkinColor.h"

namespace omni {

namespace {

constexpr int kDefaultBands = 10;
const QColor kAccent(0x00, 0x99, 0xFF);
const QColor kDisabled(0x66, 0x66, 0x66);
const QColor kGrid(0x2C, 0x2D, 0x34);

// What QSlider gives its style, which is protected there: the handle's
// place must be the style's, style sheet included, or the line misses it.
QStyleOptionSlider SliderOption(const QAbstractSlider* slider) {
    QStyleOptionSlider o;
    o.initFrom(slider);
    o.subControls = QStyle::SC_None;
    o.activeSubControls = QStyle::SC_None;
    o.orientation = slider->orientation();
    o.minimum = slider->minimum();
    o.maximum = slider->maximum();
    o.sliderPosition = slider->sliderPosition();
    o.sliderValue = slider->value();
    o.singleStep = slider->singleStep();
    o.pageStep = slider->pageStep();
    // upsideDown must be computed before direction is forced to LeftToRight, because it reads the
    // direction that initFrom copied. A vertical slider is upside down unless inverted, so its
    // minimum lies at the bottom.
    o.upsideDown = slider->orientation() == Qt::Horizontal
                       ? slider->invertedAppearance() != (o.direction == Qt::RightToLeft)
                       : !slider->invertedAppearance();
    o.direction = Qt::LeftToRight;
    if (slider->orientation() == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
    if (const auto* s = qobject_cast<const QSlider*>(slider)) {
        o.tickPosition = s->tickPosition();
        o.tickInterval = s->tickInterval();
    }
    return o;
}

// The y of `value` on a slider's track, in `to`'s coordinates.
double ValueY(const QAbstractSlider* slider, int value, const QWidget* to) {
    QStyleOptionSlider o = SliderOption(slider);
    // Both position and value are set so the handle rect is the one for `value`, not for the
    // slider's current drag position.
    o.sliderPosition = value;
    o.sliderValue = value;
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, slider);
    // Both widgets are mapped to the shared window because the slider need not be this control's
    // descendant. The difference of their y positions is the handle's y relative to this control.
    return slider->mapTo(to->window(), handle.center()).y() -
           to->mapTo(to->window(), QPoint(0, 0)).y();
}

// A smooth line through `points` (Catmull-Rom as cubic Béziers): it passes
// through every band and does not overshoot much between neighbours.
QPainterPath SmoothLine(const QVector<QPointF>& points) {
    QPainterPath path;
    // An empty list gives an empty path, and one point gives only a moveTo.
    if (points.isEmpty()) return path;
    path.moveTo(points.first());
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        // Endpoints are repeated at the ends: the first segment uses p0 = p1 and the last uses p3
        // = p2. Example: for (0,0), (10,6), (20,0), the first segment's control points are
        // (1.67,1) and (6.67,6).
        const QPointF p0 = points[i > 0 ? i - 1 : i];
        const QPointF p1 = points[i];
        const QPointF p2 = points[i + 1];
        const QPointF p3 = points[i + 2 < points.size() ? i + 2 : i + 1];
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    return path;
}

QString Signed(int value) {
    // Example: 3 gives "+3", 0 gives "0" and -3 gives "-3".
    return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
}

}  // namespace

CEqCurveUI::CEqCurveUI(QWidget* parent) : QWidget(parent) {}

QVector<QAbstractSlider*> CEqCurveUI::Bands() {
    if (!searched_) {
        const QString prefix = property("sliders").toString();
        bool counted = false;
        // A missing, non-numeric or non-positive "bands" value falls back to 10.
        int count = property("bands").toInt(&counted);
        if (!counted || count <= 0) count = kDefaultBands;
        // With an empty prefix nothing is searched, so searched_ stays false and every call tries
        // again.
        for (int i = 0; i < count && !prefix.isEmpty(); ++i) {
            const QString name = prefix + QString::number(i);
            auto* slider = findChild<QAbstractSlider*>(name);
            // The window is searched only when this control is not itself the window.
            if (!slider && window() != this) slider = window()->findChild<QAbstractSlider*>(name);
            if (!slider) continue;
            bands_.append(slider);
            connect(slider, &QAbstractSlider::valueChanged, this, qOverload<>(&QWidget::update));
            connect(slider, &QAbstractSlider::rangeChanged, this, qOverload<>(&QWidget::update));
        }
        // Sliders made later than the first look are found at the next one.
        searched_ = !bands_.isEmpty();
    }
    // Destroyed sliders drop out here, so the list can be shorter than the band count, and later
    // bands then shift down in index.
    QVector<QAbstractSlider*> live;
    for (const QPointer<QAbstractSlider>& slider : bands_)
        if (slider) live.append(slider.data());
    return live;
}

QVector<QPointF> CEqCurveUI::BandPoints() {
    QVector<QPointF> points;
    for (QAbstractSlider* slider : Bands()) {
        const double x = slider->mapTo(window(), QPoint(slider->width() / 2, 0)).x() -
                         mapTo(window(), QPoint(0, 0)).x();
        points.append({x, ValueY(slider, slider->value(), this)});
    }
    return points;
}

bool CEqCurveUI::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::DynamicPropertyChange:
            // Any other property change, such as "forecolor", only repaints.
            if (static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "sliders" ||
                static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "bands") {
                for (QAbstractSlider* slider : Bands()) slider->disconnect(this);
                bands_.clear();
                searched_ = false;
            }
            update();
            break;
        case QEvent::EnabledChange:
        // A layout change can move the sliders, and with them the handle positions.
        case QEvent::LayoutRequest:
            update();
            break;
        default:
            break;
    }
    return QWidget::event(e);
}

void CEqCurveUI::paintEvent(QPaintEvent*) {
    const QVector<QAbstractSlider*> bands = Bands();
    const QVector<QPointF> points = BandPoints();
    // With no sliders found there is nothing to draw.
    if (points.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor line = isEnabled() ? PropertyColor(this, "forecolor") : kDisabled;
    // A missing or unparsable colour falls back to the accent.
    if (!line.isValid()) line = kAccent;

    // The zero line and the track's ends, from the first band's slider.
    const QAbstractSlider* first = bands.first();
    // The zero line is clamped into the range: a 0..24 range puts it at 0, the minimum, while
    // 3..10 puts it at 3.
    const int zero = std::clamp(0, first->minimum(), first->maximum());
    const double zeroY = ValueY(first, zero, this);
    const double left = points.first().x();
    const double right = points.last().x();
    p.setPen(QPen(kGrid, 1, Qt::DashLine));
    // Both limit lines reach 12 pixels beyond the outer bands.
    for (int v : {first->maximum(), first->minimum()}) {
        const double y = ValueY(first, v, this);
        p.drawLine(QPointF(left - 12, y), QPointF(right + 12, y));
    }
    p.setPen(QPen(kGrid.lighter(140), 1));
    p.drawLine(QPointF(left - 12, zeroY), QPointF(right + 12, zeroY));

    // The area between the response and the zero line, then the response.
    const QPainterPath curve = SmoothLine(points);
    QPainterPath area = curve;
    area.lineTo(right, zeroY);
    area.lineTo(left, zeroY);
    area.closeSubpath();
    const double top = ValueY(first, first->maximum(), this);
    const double bottom = ValueY(first, first->minimum(), this);
    QLinearGradient fill(0, top, 0, bottom);
    QColor strong = line, faint = line;
    strong.setAlpha(90);
    faint.setAlpha(0);
    // Example: top 20, bottom 220 and zeroY 120 give 0.5. The fill is strongest at both track ends
    // and fades to clear at the zero line. A degenerate track uses 0.5.
    const double zeroAt = bottom > top ? std::clamp((zeroY - top) / (bottom - top), 0.0, 1.0) : 0.5;
    fill.setColorAt(0, strong);
    fill.setColorAt(zeroAt, faint);
    fill.setColorAt(1, strong);
    p.fillPath(area, fill);
    p.setPen(QPen(line, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);

    // Each band's value above its slider.
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(isEnabled() ? QColor(0xC9, 0xCB, 0xD2) : kDisabled);
    for (qsizetype i = 0; i < points.size(); ++i) {
        // bands and points line up by index because both come from the same live sliders in the
        // same order during this paint.
        const QAbstractSlider* slider = bands[i];
        const double sliderTop = slider->mapTo(window(), QPoint(0, 0)).y() -
                                 mapTo(window(), QPoint(0, 0)).y();
        // The 40×16 box is centred on the band and ends 2 pixels above the slider's top.
        const QRectF box(points[i].x() - 20, sliderTop - 18, 40, 16);
        p.drawText(box, Qt::AlignCenter, Signed(slider->value()));
    }
}

}  // namespace omni
