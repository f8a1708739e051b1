/*
 * Keeps the selected colour as HSV floats. field_ caches the saturation/brightness image for one
 * hue and is rebuilt only when the hue or the size changes. A mouse press picks the part to drag,
 * moves update it through PickAt, and release notifies. Keys step the values and notify at once.
 */
#include "shell/ui/ColorPalette.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "shell/ui/ControlNotifier.h"

namespace omni {

namespace {
constexpr int kStripHeight = 14;
constexpr int kGap = 10;
constexpr int kRound = 6;
}  // namespace

ColorPalette::ColorPalette(QWidget* parent) : QWidget(parent) {
    setProperty("skinclass", QStringLiteral("ColorPalette"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

QRect ColorPalette::FieldRect() const {
    // At the default 260x200, this leaves the field at (2,2) sized 256x172. A 2-pixel border is
    // removed, and the strip, the gap and the border are cut from the bottom.
    return rect().adjusted(2, 2, -2, -(kStripHeight + kGap + 2));
}

QRect ColorPalette::StripRect() const {
    // At 260x200 the strip is at y=184 and is 256 wide and 14 high.
    return QRect(2, height() - kStripHeight - 2, width() - 4, kStripHeight);
}

void ColorPalette::SetSelectColor(const QColor& color) {
    float h, s, v;
    color.toHsv().getHsvF(&h, &s, &v);
    // getHsvF reports hue -1 for achromatic colours.
    if (h >= 0) hue_ = h;  // grey keeps the hue it had
    sat_ = s;
    val_ = v;
    update();
}

void ColorPalette::resizeEvent(QResizeEvent*) {
    // Setting -1 matches no real hue, so the next paint rebuilds field_.
    fieldHue_ = -1.f;
}

void ColorPalette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect field = FieldRect();
    // Dragging in the field changes only sat_ and val_, so the cached image is reused.
    if (fieldHue_ != hue_ || field_.size() != field.size()) {
        field_ = QImage(field.size(), QImage::Format_RGB32);
        for (int y = 0; y < field.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(field_.scanLine(y));
            // Rows run from v=1 at the top to v=0 at the bottom; for 172 rows, row 171 gives 0.
            // qMax(1, ...) keeps the divisor nonzero for a one-pixel field.
            const float v = 1.f - float(y) / qMax(1, field.height() - 1);
            for (int x = 0; x < field.width(); ++x) {
                line[x] = QColor::fromHsvF(hue_, float(x) / qMax(1, field.width() - 1), v).rgb();
            }
        }
        fieldHue_ = hue_;
    }
    QPainterPath fieldClip;
    fieldClip.addRoundedRect(field, kRound, kRound);
    p.save();
    p.setClipPath(fieldClip);
    p.drawImage(field.topLeft(), field_);
    p.restore();

    const QRect strip = StripRect();
    QLinearGradient hues(strip.topLeft(), strip.topRight());
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(i / 6.0f, 1, 1));
    p.setPen(Qt::NoPen);
    p.setBrush(hues);
    p.drawRoundedRect(strip, kStripHeight / 2.0, kStripHeight / 2.0);

    // Marks: a ring on the field, a knob on the strip.
    const QPointF at(field.left() + sat_ * (field.width() - 1),
                     field.top() + (1.f - val_) * (field.height() - 1));
    p.setBrush(Qt::NoBrush);
    // A dark 3-pixel ring under a white 2-pixel one keeps the mark visible on both light and dark
    // parts of the field.
    p.setPen(QPen(QColor(0, 0, 0, 120), 3));
    p.drawEllipse(at, 7, 7);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(at, 7, 7);
    const QPointF knob(strip.left() + hue_ * (strip.width() - 1), strip.center().y() + 0.5);
    p.setBrush(QColor::fromHsvF(hue_, 1, 1));
    p.drawEllipse(knob, kStripHeight / 2.0 + 1, kStripHeight / 2.0 + 1);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x00, 0x99, 0xFF), 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), kRound + 2,
                          kRound + 2);
    }
}

void ColorPalette::PickAt(QPoint pos) {
    if (dragging_ == Part::Field) {
        const QRect field = FieldRect();
        // This is the inverse of the mark's placement, clamped so drags outside the field stop at
        // its edge. In a 256-wide field at left 2, x=130 gives 128/255, about 0.502.
        sat_ = qBound(0.f, float(pos.x() - field.left()) / qMax(1, field.width() - 1), 1.f);
        val_ = 1.f - qBound(0.f, float(pos.y() - field.top()) / qMax(1, field.height() - 1), 1.f);
    } else if (dragging_ == Part::Strip) {
        const QRect strip = StripRect();
        // The hue is held between 0 and 0.9999, the same cap the Page Up key uses.
        hue_ = qBound(0.f, float(pos.x() - strip.left()) / qMax(1, strip.width() - 1), 0.9999f);
    }
    update();
}

void ColorPalette::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    if (FieldRect().contains(pos)) {
        dragging_ = Part::Field;
    } else if (StripRect().adjusted(0, -kGap / 2, 0, 2).contains(pos)) {
        dragging_ = Part::Strip;
    }
    // After a press outside both parts, dragging_ stays None and PickAt only repaints.
    PickAt(pos);
}

void ColorPalette::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ != Part::None) PickAt(event->position().toPoint());
}

void ColorPalette::mouseReleaseEvent(QMouseEvent* event) {
    // Only the end of a left-button drag notifies; the moves before it only repaint.
    if (dragging_ == Part::None || event->button() != Qt::LeftButton) return;
    PickAt(event->position().toPoint());
    dragging_ = Part::None;
    ControlNotifier::SendNotify(this, NotifyType::ColorChanged);
}

void ColorPalette::keyPressEvent(QKeyEvent* event) {
    // 32 presses cross the whole range of one value.
    const float step = 1.f / 32;
    switch (event->key()) {
        case Qt::Key_Left:
            sat_ = qMax(0.f, sat_ - step);
            break;
        case Qt::Key_Right:
            sat_ = qMin(1.f, sat_ + step);
            break;
        case Qt::Key_Up:
            val_ = qMin(1.f, val_ + step);
            break;
        case Qt::Key_Down:
            val_ = qMax(0.f, val_ - step);
            break;
        case Qt::Key_PageUp:
            hue_ = qMin(0.9999f, hue_ + step);
            break;
        case Qt::Key_PageDown:
            hue_ = qMax(0.f, hue_ - step);
            break;
        default:
            // Other keys go to QWidget's handler and send no notification.
            QWidget::keyPressEvent(event);
            return;
    }
    update();
    ControlNotifier::SendNotify(this, NotifyType::ColorChanged);
}

}  // namespace omni
