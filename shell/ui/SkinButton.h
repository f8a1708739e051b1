#pragma once

#include <QPushButton>

namespace omni {

// A button or option of the skin ("Button", or "Option" when checkable):
// the style sheet's look, or the skin's status images when it has them.
//
// Drawing order: style panel, background colour and image, status image,
// PaintOverStatus (what a custom key or picture button adds), text, fore
// image. Buttons take the keyboard focus by Tab, not by click; Space, Return
// and Enter press the focused one.
class SkinButton : public QPushButton {
    Q_OBJECT
public:
    explicit SkinButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    virtual void PaintOverStatus(QPainter&) {}
    // Whether PaintOverStatus draws anything, so that plain buttons keep
    // the style's own painting.
    virtual bool HasOverlay() const { return false; }
};

}  // namespace omni
