#pragma once

#include <QColor>
#include <QWidget>

namespace omni {

// A colour picker, the skin's "ColorPalette": a saturation/brightness field
// with a hue strip below it.
//
// Contract: SetSelectColor() moves the marks silently; what the user picks
// (releasing the pointer, or a key: arrows move in the field, Page Up/Down
// turn the hue) says "colorchanged".
class ColorPalette : public QWidget {
    Q_OBJECT
public:
    explicit ColorPalette(QWidget* parent = nullptr);

    QColor SelectColor() const { return QColor::fromHsvF(hue_, sat_, val_); }
    void SetSelectColor(const QColor& color);

    QSize sizeHint() const override { return {260, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Part { None, Field, Strip };
    QRect FieldRect() const;
    QRect StripRect() const;
    void PickAt(QPoint pos);

    float hue_ = 0.58f, sat_ = 1.f, val_ = 1.f;
    Part dragging_ = Part::None;
    QImage field_;  // the field for the current hue, redrawn when it changes
    float fieldHue_ = -1.f;
};

}  // namespace omni
