#pragma once

#include <cstdint>

#include <QImage>
#include <QString>

#include "shell/ui/SkinButton.h"

namespace omni {

// A key or LED of a device picture ("DeviceKeyButton"): its status image,
// then, while the LED is on, "lightimage" tinted with the LED's colour and
// level (a soft glow of the key's shape when there is no such image), then,
// unless hidden, the key-assignment mark "keysetimage" (a small accent dot
// when there is none).
//
// Contract: SetLight() stores the LED state without repainting (the frame
// pump repaints the panel). SetKeySetHidden() repaints only when the value
// changes. A double click while enabled presses the key and says "dbclick";
// the release then clicks it as usual. "gmnametextcolor" is read and unused.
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
    bool KeySetHidden() const { return keySetHidden_; }

protected:
    void PaintOverStatus(QPainter& painter) override;
    bool HasOverlay() const override { return true; }
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The key's look under and over its light is drawn once per state and
    // kept: an animated keyboard repaints every key many times a second, and
    // only the light changes between those repaints.
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* e) override;

private:
    void PaintLight(QPainter& painter);
    void PaintKeySetMark(QPainter& painter);
    void RenderLayers();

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

    QImage under_;  // bevel, background and status image
    QImage over_;   // assignment mark, label and fore image
    LayerState layersFor_;
    QString lightImage_;  // read with the layers
    int generation_ = 0;
    uint32_t lightColour_ = 255;
    int lightLevel_ = 200;
    bool lightOn_ = false;
    bool areaSelected_ = false;
    bool keySetHidden_ = true;
};

}  // namespace omni
