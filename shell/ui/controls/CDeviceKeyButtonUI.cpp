#include "shell/ui/controls/CDeviceKeyButtonUI.h"

#include <QMouseEvent>
#include <QPainter>

#include "shell/ui/ControlNotifier.h"
#include "shell/ui/ImageString.h"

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

void CDeviceKeyButtonUI::PaintOverStatus(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (lightOn_) {
        const ImageLight light{lightColour_, lightLevel_};
        if (!DrawImageString(p, rect(), property("lightimage").toString(), &light)) {
            // No picture of the key's shape: a rounded glow that fills the key.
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
        }
    }
    if (!keySetHidden_ && !DrawImageString(p, rect(), property("keysetimage").toString())) {
        const qreal d = qBound(5.0, height() / 6.0, 8.0);
        p.setPen(QPen(QColor(0x10, 0x10, 0x12), 1.5));
        p.setBrush(QColor(0x00, 0x99, 0xFF));
        p.drawEllipse(QRectF(width() - d - 4, 4, d, d));
    }
    p.restore();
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
