#pragma once

#include <cstdint>
#include <memory>

#include <QImage>
#include <QPainter>
#include <QString>

#include "shell/ui/SkinButton.h"

namespace omni {

// A clear image of `size` logical pixels at `dpr`, as every layer of a key
// or picture starts.
QImage ClearLayer(QSize size, qreal dpr);
// `r` in the pixels of an image at `dpr`.
QRectF InPixels(const QRect& r, qreal dpr);

// Where the keys of a picture put their lights in the picture's colours: one
// image with a place for each key, and one painter for a whole paint pass
// (beginning a painter costs more than tinting a key).
class KeyLights {
public:
    // Makes the image cover `size` at `dpr`; a new image forgets every light.
    void Fit(QSize size, qreal dpr);
    const QImage& Image() const { return image_; }
    uint64_t Generation() const { return generation_; }
    QPainter& Painter();
    void EndPass() { painter_.reset(); }
    // Frees the image; the next Fit() makes a new one.
    void Release() {
        painter_.reset();
        image_ = QImage();
    }

private:
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    uint64_t generation_ = 0;
};

// A key's light as a picture adds it, the same for every key with the same
// light picture at the same size: its shape in black (the shadow the light
// casts over the key's look), a black mask as opaque as the light is not,
// and where the shape covers anything (in the key's coordinates).
struct LightShape {
    QImage shadow;
    QImage mask;
    QRect bounds;
};

// A key or LED of a device picture ("DeviceKeyButton"): its status image,
// then, while the LED is on, "lightimage" tinted with the LED's colour and
// level (a soft glow of the key's shape when there is no such image), then,
// unless hidden, the key-assignment mark "keysetimage" (a small accent dot
// when there is none).
//
// On a device picture (CSelectPanelUI) the key stays a widget for everything
// but painting: it is found by name, takes the pointer and the focus, says
// "click" and "dbclick", and its update() repaints its place on the picture,
// which paints every key in its own paint pass with PaintKey(). A key on its
// own paints itself the same way.
//
// Contract: SetLight() stores the LED state without repainting (the frame
// pump repaints the panel). SetKeySetHidden() repaints only when the value
// changes. A double click while enabled presses the key and says "dbclick";
// the release then clicks it as usual. "gmnametextcolor" is read and unused.
class CSelectPanelUI;

class CDeviceKeyButtonUI : public SkinButton {
    Q_OBJECT
public:
    explicit CDeviceKeyButtonUI(QWidget* parent = nullptr);

    // rgb is 0xRRGGBB, level 0..255.
    void SetLight(uint32_t rgb, int level, bool on);
    uint32_t LightColour() const { return lightColour_; }
    int LightLevel() const { return lightLevel_; }
    bool LightOn() const { return lightOn_; }

    void SetAreaSelected(bool selected) { areaSelected_ = selected; }
    bool AreaSelected() const { return areaSelected_; }

    void SetKeySetHidden(bool hidden);

    // Marks the key for repainting. On a picture the picture repaints every
    // key marked in one turn of the event loop together, in one update: a
    // frame changes a hundred keys, and an update per key costs Qt more than
    // painting them.
    void Invalidate();
    bool KeySetHidden() const { return keySetHidden_; }

    // Draws the key with its top left corner at `at` of the painter: its
    // look under the light, the light's shadow, the light, its look over the
    // light. Each is a 1:1 blit of an image kept per state; the light in its
    // colour is kept at the same place of `lights`, made again only when it
    // changed.
    void PaintKey(QPainter& painter, QPoint at, KeyLights& lights);

    // The layers one at a time, for a picture that keeps each layer of all
    // its keys in one image: the look under the light (DrawUnderLight():
    // Under(), then Shadow() at ShadeLevel() / 255 opacity, as a lit key
    // darkens as much as its light covers it), the light in its colour added
    // to that (Qt's Plus), and the look over the light (Over()). Together
    // they show the key as its light drawn over its look would.
    // LayersCurrent() says whether the looks still match the key's state;
    // Under(), Shadow(), DrawUnderLight() and Over() make them again when
    // they do not. It leaves out the key's size and scale: a picture
    // composes a key whose place or scale changed anew anyway, and asking a
    // widget its scale at every frame costs. TintLight() puts the light in
    // its colour at `at` of `lights` (or clears that place while the light
    // is off) and says whether it changed anything.
    bool LayersCurrent() const;
    const QImage& Under();
    const QImage& Shadow();
    void DrawUnderLight(QPainter& painter, QPoint at);
    const QImage& Over();  // null when the key draws nothing over its light
    int ShadeLevel() const { return lightOn_ && lightLevel_ > 0 ? qMin(lightLevel_, 255) : 0; }
    bool TintLight(KeyLights& lights, QPoint at);
    void ForgetTint() { litValid_ = false; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* e) override;

private:
    void PaintKeySetMark(QPainter& painter);
    void RenderLayers();
    LightShape RenderLightShape(qreal dpr) const;
    void RenderLayersIfStale();

    // What the layers depend on; they are drawn again when it changes.
    struct LayerState {
        QSize size;
        qreal dpr = 0;
        int flags = -1;      // down, hot, checked, enabled, focus, mark hidden
        int generation = 0;  // bumped by property and style changes
        QString text;
        bool operator==(const LayerState&) const = default;
    };
    LayerState CurrentLayerState() const;
    int StateFlags() const;

    QImage under_;       // bevel, background and status image
    QImage over_;        // assignment mark, label and fore image
    bool overBlank_ = true;
    LightShape light_;      // shared with the picture's keys of its light and size
    uint32_t litLook_ = 0;  // level << 24 | colour last put in the lights, 0 when off
    bool litValid_ = false;
    uint64_t litGeneration_ = 0;
    QPoint litAt_;
    KeyLights ownLights_;  // when the key paints itself
    CSelectPanelUI* picture_ = nullptr;  // the picture that paints the key
    LayerState layersFor_;
    int generation_ = 0;
    uint32_t lightColour_ = 255;
    int lightLevel_ = 200;
    bool lightOn_ = false;
    bool areaSelected_ = false;
    bool keySetHidden_ = true;
};

}  // namespace omni
