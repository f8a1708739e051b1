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
    under_ = ClearLayer(size(), dpr);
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
    over_ = overBlank_ ? QImage() : ClearLayer(size(), dpr);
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
    // The keys of a picture share their lights' shapes: a hundred keys tint
    // from a few masks, which stay in the processor's cache between frames.
    const auto make = [this, dpr] { return RenderLightShape(dpr); };
    light_ = picture_
                 ? picture_->SharedLightShape(property("lightimage").toString(), size(), dpr, make)
                 : make();
    litValid_ = false;  // put in the lights again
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

LightShape CDeviceKeyButtonUI::RenderLightShape(qreal dpr) const {
    const QRect all(QPoint(), size());
    LightShape light;
    light.shadow = ClearLayer(size(), dpr);
    {
        QPainter p(&light.shadow);
        if (!DrawImageString(p, all, property("lightimage").toString())) {
            // No picture of the key's shape: a rounded glow that fills the key.
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF r = QRectF(all).adjusted(2.5, 2.5, -2.5, -2.5);
            QRadialGradient glow(r.center(), qMax(r.width(), r.height()) * 0.75);
            glow.setColorAt(0.0, QColor(255, 255, 255, 242));
            glow.setColorAt(1.0, QColor(255, 255, 255, 140));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawRoundedRect(r, 4, 4);
        }
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(all, Qt::black);
    }
    light.bounds = CoveredBounds(light.shadow);
    light.mask = ClearLayer(size(), dpr);
    light.mask.fill(Qt::black);
    QPainter p(&light.mask);
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.drawImage(0, 0, light.shadow);
    return light;
}

QImage ClearLayer(QSize size, qreal dpr) {
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

QRectF InPixels(const QRect& r, qreal dpr) {
    return QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
}

void KeyLights::Fit(QSize size, qreal dpr) {
    if (image_.size() == size * dpr && image_.devicePixelRatio() == dpr) return;
    painter_.reset();
    image_ = ClearLayer(size, dpr);
    ++generation_;
}

QPainter& KeyLights::Painter() {
    if (!painter_) painter_ = std::make_unique<QPainter>(&image_);
    return *painter_;
}

// The light in its colour: the colour at its level, filled, then darkened
// by the mask as far as the shape leaves the key dark. Both are Qt's fast
// fills (a SourceIn tint is not); the picture adds the result to the key's
// look, which the shadow darkened as much as the light covers it.
bool CDeviceKeyButtonUI::TintLight(KeyLights& lights, QPoint at) {
    if (light_.mask.isNull()) RenderLayersIfStale();  // the picture keeps the layers current
    const int level = ShadeLevel();
    const uint32_t look = level ? uint32_t(level) << 24 | lightColour_ : 0;
    const bool inPlace = litValid_ && lights.Generation() == litGeneration_ && at == litAt_;
    if (inPlace && look == litLook_) return false;
    litValid_ = true;
    litLook_ = look;
    litGeneration_ = lights.Generation();
    litAt_ = at;
    // Outside its bounds the shape leaves the lights clear: only they are tinted.
    const QRect place = light_.bounds.translated(at);
    QPainter& tint = lights.Painter();
    tint.setCompositionMode(QPainter::CompositionMode_Source);
    // A shape made since may cover less than the one last put here.
    if (!inPlace) tint.fillRect(QRect(at, size()), Qt::transparent);
    if (!level) {
        if (inPlace) tint.fillRect(place, Qt::transparent);
        return true;
    }
    auto atLevel = [level](int channel) { return (channel * level + 127) / 255; };
    const QColor colour = QColor::fromRgb(lightColour_);
    tint.fillRect(place,
                  QColor(atLevel(colour.red()), atLevel(colour.green()), atLevel(colour.blue())));
    tint.setCompositionMode(QPainter::CompositionMode_SourceOver);
    tint.drawImage(QRectF(place), light_.mask,
                   InPixels(light_.bounds, light_.mask.devicePixelRatio()));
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

const QImage& CDeviceKeyButtonUI::Shadow() {
    RenderLayersIfStale();
    return light_.shadow;
}

const QImage& CDeviceKeyButtonUI::Over() {
    RenderLayersIfStale();
    static const QImage none;
    return overBlank_ ? none : over_;
}

void CDeviceKeyButtonUI::DrawUnderLight(QPainter& p, QPoint at) {
    RenderLayersIfStale();
    p.drawImage(at, under_);
    if (const int level = ShadeLevel()) {
        p.setOpacity(level / 255.0);
        p.drawImage(at, light_.shadow);
        p.setOpacity(1.0);
    }
}

void CDeviceKeyButtonUI::PaintKey(QPainter& p, QPoint at, KeyLights& lights) {
    DrawUnderLight(p, at);
    TintLight(lights, at);
    if (litLook_ != 0) {
        const qreal dpr = lights.Image().devicePixelRatio();
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.drawImage(QRect(at, size()), lights.Image(), InPixels(QRect(at, size()), dpr));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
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
