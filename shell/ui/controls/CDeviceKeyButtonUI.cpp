#include "shell/ui/controls/CDeviceKeyButtonUI.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "shell/ui/ControlNotifier.h"
#include "shell/ui/ImageString.h"
#include "shell/ui/SkinPaint.h"

namespace omni {

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget* parent) : SkinButton(parent) {
    setProperty("skinclass", QStringLiteral("DeviceKeyButton"));
}

void CDeviceKeyButtonUI::SetLight(uint32_t rgb, int level, bool on) {
    lightColour_ = rgb & 0xFFFFFFu;
    lightLevel_ = level;
    lightOn_ = on;
}

void CDeviceKeyButtonUI::SetKeySetHidden(bool hidden) {
    if (keySetHidden_ == hidden) return;
    keySetHidden_ = hidden;
    update();
}

void CDeviceKeyButtonUI::PaintLight(QPainter& p) {
    if (!lightOn_) return;
    const ImageLight light{lightColour_, lightLevel_};
    if (!DrawImageString(p, rect(), lightImage_, &light)) {
        // No picture of the key's shape: a rounded glow that fills the key.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QColor colour = QColor::fromRgb(lightColour_);
        const qreal strength = qBound(0, lightLevel_, 255) / 255.0;
        const QRectF r = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
        QRadialGradient glow(r.center(), qMax(r.width(), r.height()) * 0.75);
        colour.setAlphaF(0.95 * strength);
        glow.setColorAt(0.0, colour);
        colour.setAlphaF(0.55 * strength);
        glow.setColorAt(1.0, colour);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRoundedRect(r, 4, 4);
        p.restore();
    }
}

void CDeviceKeyButtonUI::PaintKeySetMark(QPainter& p) {
    if (keySetHidden_ || DrawImageString(p, rect(), property("keysetimage").toString())) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal d = qBound(5.0, height() / 6.0, 8.0);
    p.setPen(QPen(QColor(0x10, 0x10, 0x12), 1.5));
    p.setBrush(QColor(0x00, 0x99, 0xFF));
    p.drawEllipse(QRectF(width() - d - 4, 4, d, d));
    p.restore();
}

void CDeviceKeyButtonUI::PaintOverStatus(QPainter& p) {
    PaintLight(p);
    PaintKeySetMark(p);
}

bool CDeviceKeyButtonUI::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::DynamicPropertyChange:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
            ++generation_;
            break;
        default:
            break;
    }
    return SkinButton::event(e);
}

void CDeviceKeyButtonUI::RenderLayers() {
    lightImage_ = property("lightimage").toString();
    const qreal dpr = devicePixelRatioF();
    QStyleOptionButton opt;
    initStyleOption(&opt);
    auto blank = [&] {
        QImage image((size() * dpr), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        return image;
    };
    under_ = blank();
    {
        QStylePainter p(&under_, this);
        p.setFont(font());
        p.drawControl(QStyle::CE_PushButtonBevel, opt);
        SkinPaint::Background(p, this);
        DrawImageString(p, SkinPaint::ImageArea(this), SkinPaint::StatusImage(this));
    }
    over_ = blank();
    {
        QStylePainter p(&over_, this);
        p.setFont(font());
        PaintKeySetMark(p);
        if (!opt.text.isEmpty() || !opt.icon.isNull()) {
            opt.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
            p.drawControl(QStyle::CE_PushButtonLabel, opt);
        }
        SkinPaint::Foreground(p, this);
    }
}

CDeviceKeyButtonUI::LayerState CDeviceKeyButtonUI::CurrentLayerState() const {
    const int flags = (isDown() ? 1 : 0) | (underMouse() ? 2 : 0) | (isChecked() ? 4 : 0) |
                      (isEnabled() ? 8 : 0) | (hasFocus() ? 16 : 0) | (keySetHidden_ ? 32 : 0);
    return {size(), devicePixelRatioF(), flags, generation_, text()};
}

void CDeviceKeyButtonUI::paintEvent(QPaintEvent*) {
    LayerState state = CurrentLayerState();
    if (!(state == layersFor_)) {
        RenderLayers();
        layersFor_ = std::move(state);
    }
    QPainter p(this);
    p.drawImage(QPoint(0, 0), under_);
    PaintLight(p);
    p.drawImage(QPoint(0, 0), over_);
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* event) {
    SkinButton::mouseDoubleClickEvent(event);  // presses the key, as a press would
    if (isEnabled() && rect().contains(event->position().toPoint())) {
        setDown(true);
        ControlNotifier::SendNotify(this, "dbclick");
        update();
    }
}

}  // namespace omni
