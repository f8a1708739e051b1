#pragma once

#include <QRect>
#include <QSize>

#include "shell/ui/SkinButton.h"

namespace omni {

// A window onto a picture larger than the control ("HandImgSelectButton"),
// moved by dragging it with the pointer.
//
// Contract: setting "handimage" reads the picture's size and shows its
// top-left part, (0, 0, control width, control height); a control at least
// as large as the picture shows it whole. Dragging moves the visible part
// the opposite way to the pointer, one axis at a time: it never starts
// before 0 and never ends past the picture (a step that would go further
// stops at the edge; the part keeps its size). Its pointer shape is the
// skin's "cursor" attribute. Says "msenter" / "msleave".
class CHandImgSelectButtonUI : public SkinButton {
    Q_OBJECT
public:
    explicit CHandImgSelectButtonUI(QWidget* parent = nullptr);

    // The visible part of the picture (right and bottom exclusive).
    QRect SourceRect() const { return QRect(left_, top_, right_ - left_, bottom_ - top_); }
    QSize PictureSize() const { return picture_; }
    // The image string drawn over the status image.
    QString DrawnImage() const { return drawn_; }

protected:
    void PaintOverStatus(QPainter& painter) override;
    bool HasOverlay() const override { return true; }
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadPicture();
    void RebuildDrawn(bool withSource);

    QString pictureFile_;
    QSize picture_;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    QString drawn_;
    QPoint last_;
    bool dragging_ = false;
    bool moved_ = false;
};

}  // namespace omni
