#include "shell/ui/controls/CDeviceKeyButtonUI.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "shell/ui/ControlNotifier.h"
#include "shell/ui/ImageString.h"
#include "shell/ui/SkinPaint.h"
#include "shell/ui/controls/CSelectPanelUI.h"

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

void CDeviceKeyButtonUI::Invalidate() {
    if (picture_) {
        picture_->MarkKey(geometry());
    } else {
        update();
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

bool CDeviceKeyButtonUI::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::DynamicPropertyChange:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::ParentChange:
            picture_ = CSelectPanelUI::PaintingPicture(this);
            ++generation_;
            break;
        default:
            break;
    }
    return SkinButton::event(e);
}

void CDeviceKeyButtonUI::RenderLayers() {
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
    const bool label = !opt.text.isEmpty() || !opt.icon.isNull();
    overBlank_ = keySetHidden_ && !label && property("foreimage").toString().isEmpty() &&
                 property("hotforeimage").toString().isEmpty();
    // Most LEDs draw nothing over their light: they keep no image for it.
    over_ = overBlank_ ? QImage() : blank();
    if (!overBlank_) {
        QStylePainter p(&over_, this);
        p.setFont(font());
        PaintKeySetMark(p);
        if (label) {
            opt.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
            p.drawControl(QStyle::CE_PushButtonLabel, opt);
        }
        SkinPaint::Foreground(p, this);
    }
    RenderLightShape(dpr);
}

// The smallest rectangle (in logical pixels) outside which `shape` is
// transparent: tinting only that is tinting all of it.
static QRect CoveredBounds(const QImage& shape) {
    int left = shape.width(), top = shape.height(), right = -1, bottom = -1;
    for (int y = 0; y < shape.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        for (int x = 0; x < shape.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = y;
        }
    }
    if (right < 0) return {};
    const qreal dpr = shape.devicePixelRatio();
    return QRectF(left / dpr, top / dpr, (right + 1 - left) / dpr, (bottom + 1 - top) / dpr)
        .toAlignedRect();
}

void CDeviceKeyButtonUI::RenderLightShape(qreal dpr) {
    lightShape_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    lightShape_.setDevicePixelRatio(dpr);
    lightShape_.fill(Qt::transparent);
    litValid_ = false;  // put in the lights again
    {
        QPainter p(&lightShape_);
        if (!DrawImageString(p, rect(), property("lightimage").toString())) {
            // No picture of the key's shape: a rounded glow that fills the key.
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF r = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
            QRadialGradient glow(r.center(), qMax(r.width(), r.height()) * 0.75);
            glow.setColorAt(0.0, QColor(255, 255, 255, 242));
            glow.setColorAt(1.0, QColor(255, 255, 255, 140));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawRoundedRect(r, 4, 4);
        }
    }
    lightBounds_ = CoveredBounds(lightShape_);
}

void KeyLights::Fit(QSize size, qreal dpr) {
    const QSize pixels = size * dpr;
    if (image_.size() == pixels && image_.devicePixelRatio() == dpr) return;
    painter_.reset();
    image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(dpr);
    image_.fill(Qt::transparent);
    ++generation_;
}

QPainter& KeyLights::Painter() {
    if (!painter_) painter_ = std::make_unique<QPainter>(&image_);
    return *painter_;
}

// The light's shape in its colour: the shape copied to the key's place, then
// the colour (with the level as its alpha) kept only where the shape covers,
// by composition.
bool CDeviceKeyButtonUI::TintLight(KeyLights& lights, QPoint at) {
    if (lightShape_.isNull()) RenderLayersIfStale();  // the picture keeps the layers current
    const bool lit = lightOn_ && lightLevel_ > 0;
    const int level = lit ? qBound(0, lightLevel_, 255) : 0;
    const uint32_t look = lit ? uint32_t(level) << 24 | lightColour_ : 0;
    const bool inPlace = litValid_ && lights.Generation() == litGeneration_ && at == litAt_;
    if (inPlace && look == litLook_) return false;
    // Lit at the same level before: the place holds the shape at that level
    // as its alpha, which an opaque colour kept by SourceIn keeps.
    const bool recolour = inPlace && lit && litLook_ >> 24 == uint32_t(level);
    litValid_ = true;
    litLook_ = look;
    litGeneration_ = lights.Generation();
    litAt_ = at;
    // Outside its bounds the shape leaves the lights clear: only they are tinted.
    const QRect place = lightBounds_.translated(at);
    QPainter& tint = lights.Painter();
    if (recolour) {
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(place, QColor::fromRgb(lightColour_));
        return true;
    }
    tint.setCompositionMode(QPainter::CompositionMode_Source);
    if (!lit) {
        // A shape made since may cover less than the one last put here.
        tint.fillRect(inPlace ? place : QRect(at, size()), Qt::transparent);
        return true;
    }
    tint.drawImage(at, lightShape_);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QColor colour = QColor::fromRgb(lightColour_);
    colour.setAlpha(level);
    tint.fillRect(place, colour);
    return true;
}

int CDeviceKeyButtonUI::StateFlags() const {
    // A key has no focus proxy: it has the focus when it is the focus
    // widget, which is cheaper to ask than hasFocus() at every frame.
    const bool focus = QApplication::focusWidget() == this;
    return (isDown() ? 1 : 0) | (underMouse() ? 2 : 0) | (isChecked() ? 4 : 0) |
           (isEnabled() ? 8 : 0) | (focus ? 16 : 0) | (keySetHidden_ ? 32 : 0);
}

CDeviceKeyButtonUI::LayerState CDeviceKeyButtonUI::CurrentLayerState() const {
    return {size(), devicePixelRatioF(), StateFlags(), generation_, text()};
}

bool CDeviceKeyButtonUI::LayersCurrent() const {
    return layersFor_.flags == StateFlags() && layersFor_.generation == generation_ &&
           layersFor_.text == text();
}

void CDeviceKeyButtonUI::RenderLayersIfStale() {
    LayerState state = CurrentLayerState();
    if (state == layersFor_) return;
    RenderLayers();
    layersFor_ = std::move(state);
}

const QImage& CDeviceKeyButtonUI::Under() {
    RenderLayersIfStale();
    return under_;
}

const QImage& CDeviceKeyButtonUI::Over() {
    RenderLayersIfStale();
    static const QImage none;
    return overBlank_ ? none : over_;
}

void CDeviceKeyButtonUI::PaintKey(QPainter& p, QPoint at, KeyLights& lights) {
    RenderLayersIfStale();
    p.drawImage(at, under_);
    TintLight(lights, at);
    if (litLook_ != 0) {
        const qreal dpr = lights.Image().devicePixelRatio();
        p.drawImage(QRect(at, size()), lights.Image(), QRectF(QPointF(at) * dpr, QSizeF(size()) * dpr));
    }
    if (!overBlank_) p.drawImage(at, over_);
}

void CDeviceKeyButtonUI::paintEvent(QPaintEvent*) {
    ownLights_.Fit(size(), devicePixelRatioF());
    QPainter p(this);
    PaintKey(p, QPoint(0, 0), ownLights_);
    ownLights_.EndPass();
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* event) {
    SkinButton::mouseDoubleClickEvent(event);  // presses the key, as a press would
    if (isEnabled() && rect().contains(event->position().toPoint())) {
        setDown(true);
        ControlNotifier::SendNotify(this, NotifyType::DbClick);
        update();
    }
}

}  // namespace omni
