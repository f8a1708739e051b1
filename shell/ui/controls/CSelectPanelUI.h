#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <functional>

#include "shell/ui/SkinContainer.h"
#include "shell/ui/controls/CDeviceKeyButtonUI.h"

class QRubberBand;

namespace omni {

// A device picture ("SelectPanel"): its "DeviceKeyButton" children placed
// freely on it, painted by the picture in one paint pass, and dragging on it
// selects keys.
//
// The keys stay widgets (found by name, taking the pointer and the focus,
// saying "click" and "dbclick"), moved onto a surface of the picture that Qt
// does not paint: an animated keyboard changes a hundred keys thirty times a
// second, and a widget that paints itself costs Qt far more than the three
// blits that draw a key. A key's update() still marks its place dirty, and
// the picture repaints just those places.
//
// Contract: a press, a move and a release mark every key child whose
// rectangle meets the dragged rectangle as area-selected and every other one
// as not (so a drag over no key clears them all), then say
// "click_select_end" (both parameters 0). A press and release without a move
// changes nothing and says nothing. While dragging, the rectangle is shown.
// Keys made on the picture after it was built join it at the next turn of
// the event loop.
//
// The picture paints every pixel of its rectangle: what the panels behind
// it and its own background draw there is kept as one image, made again
// when the picture's size, place in the window or properties change, so an
// animated picture does not make Qt repaint those panels at every frame.
class CSelectPanelUI : public SkinContainer {
    Q_OBJECT
public:
    explicit CSelectPanelUI(QWidget* parent = nullptr);

    // The keys on the picture, bottom first.
    QList<CDeviceKeyButtonUI*> Keys() const;

    // The picture that paints `key`, or null when the key paints itself.
    static CSelectPanelUI* PaintingPicture(const QWidget* key);

    // The light shape of the keys with light picture `image` at `size`,
    // made by `make` for the first of them.
    const LightShape& SharedLightShape(const QString& image, QSize size, qreal dpr,
                                       const std::function<LightShape()>& make);

    // A key at `place` changed its look: repainted with the others marked
    // before the next paint.
    void MarkKey(const QRect& place);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void AdoptKeys();
    QRect Selection() const;
    // Makes the backdrop and the layers again when the picture's size, place
    // or look changed; says whether it did.
    bool FitLayers();
    // Composes the keys' layers within `area` again.
    void Compose(const QRect& area);
    const QList<CDeviceKeyButtonUI*>& PaintedKeys();

    QWidget* surface_;  // holds the keys; Qt paints nothing of it
    QImage backdrop_;   // the panels behind the picture, at backdropAt_
    QRect backdropAt_;  // the picture's place in its window when drawn
    // The picture in three layers, each for every key at once: the keys'
    // looks under their lights with their lights' shadows over the
    // backdrop, the lights in their colours (added to it), the keys' looks
    // over their lights.
    QImage base_;
    KeyLights lights_;
    QImage overs_;
    bool anyOver_ = false;
    QHash<QString, LightShape> lightShapes_;  // shared by keys of one light and size
    struct Composed {
        QRect place;
        int shade = 0;
    };
    QHash<const CDeviceKeyButtonUI*, Composed> composed_;  // each key as in the layers
    bool composeAll_ = true;
    QList<CDeviceKeyButtonUI*> painted_;  // the keys on the surface, bottom first
    bool paintedStale_ = true;
    int marked_ = 0;   // keys marked since the last paint
    QRect markedAll_;  // where they are
    bool adoptQueued_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint start_, current_;
    QRubberBand* band_ = nullptr;
};

}  // namespace omni
