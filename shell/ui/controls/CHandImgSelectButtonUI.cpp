/*
 * Shows a movable window onto a picture larger than the button, and the left mouse button drags
 * it. Setting "handimage" reads the picture's size and resets the window to the top-left,
 * control-sized part. A resize does the same until the first drag. Each drag move pans the window
 * on each axis by the pointer step and rebuilds the image string that PaintOverStatus draws.
 * moved_ keeps a resize from resetting a window the user has panned, until "handimage" is set
 * again.
 */
#include "shell/ui/controls/CHandImgSelectButtonUI.h"

#include <QDynamicPropertyChangeEvent>
#include <QMouseEvent>

#include "shell/ui/ControlNotifier.h"
#include "shell/ui/ImageString.h"

namespace omni {

namespace {

// Moves [nearEdge, farEdge) within [0, extent) by a pointer step d: the
// picture follows the pointer, so the window moves the other way.
void Pan(int d, int extent, int& nearEdge, int& farEdge) {
    // Example: extent 300, window [0,100), d = -40 gives step min(40, 200) = 40, so the window
    // becomes [40,140). Then d = +60 gives step min(60, 40) = 40, back to [0,100).
    if (d < 0 && farEdge < extent) {
        const int step = qMin(-d, extent - farEdge);
        nearEdge += step;
        farEdge += step;
    } else if (d > 0 && nearEdge > 0) {
        const int step = qMin(d, nearEdge);
        nearEdge -= step;
        farEdge -= step;
    }
}

}  // namespace

CHandImgSelectButtonUI::CHandImgSelectButtonUI(QWidget* parent) : SkinButton(parent) {
    setProperty("skinclass", QStringLiteral("HandImgSelectButton"));
}

void CHandImgSelectButtonUI::LoadPicture() {
    pictureFile_ = property("handimage").toString();
    picture_ = SkinImageSize(pictureFile_);
    left_ = top_ = 0;
    right_ = width();
    bottom_ = height();
    // A source rectangle is written only when the control is smaller than the picture on some
    // axis. Otherwise the plain file name shows the picture whole.
    RebuildDrawn(width() < picture_.width() || height() < picture_.height());
}

void CHandImgSelectButtonUI::RebuildDrawn(bool withSource) {
    drawn_ = withSource ? QStringLiteral("file='%1' source='%2,%3,%4,%5'")
                              .arg(pictureFile_)
                              .arg(left_)
                              .arg(top_)
                              .arg(right_)
                              .arg(bottom_)
                        : pictureFile_;
    update();
}

bool CHandImgSelectButtonUI::event(QEvent* e) {
    if (e->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName();
        if (name == "handimage") {
            moved_ = false;
            LoadPicture();
        }
    }
    return SkinButton::event(e);
}

void CHandImgSelectButtonUI::resizeEvent(QResizeEvent* event) {
    SkinButton::resizeEvent(event);
    // Before any drag, a resize reloads so the window matches the new size. After a drag, the
    // panned place is kept.
    if (!moved_ && !pictureFile_.isEmpty()) LoadPicture();
}

void CHandImgSelectButtonUI::PaintOverStatus(QPainter& p) {
    DrawImageString(p, rect(), drawn_);
}

void CHandImgSelectButtonUI::mousePressEvent(QMouseEvent* event) {
    SkinButton::mousePressEvent(event);
    if (!isEnabled() || event->button() != Qt::LeftButton) return;
    last_ = event->position().toPoint();
    dragging_ = true;
}

void CHandImgSelectButtonUI::mouseMoveEvent(QMouseEvent* event) {
    SkinButton::mouseMoveEvent(event);
    if (!dragging_) return;
    const QPoint pos = event->position().toPoint();
    Pan(pos.x() - last_.x(), picture_.width(), left_, right_);
    Pan(pos.y() - last_.y(), picture_.height(), top_, bottom_);
    last_ = pos;
    moved_ = true;
    RebuildDrawn(true);
}

void CHandImgSelectButtonUI::mouseReleaseEvent(QMouseEvent* event) {
    SkinButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void CHandImgSelectButtonUI::enterEvent(QEnterEvent* event) {
    SkinButton::enterEvent(event);
    if (isEnabled()) ControlNotifier::SendNotify(this, NotifyType::MouseEnter);
}

void CHandImgSelectButtonUI::leaveEvent(QEvent* event) {
    SkinButton::leaveEvent(event);
    if (isEnabled()) ControlNotifier::SendNotify(this, NotifyType::MouseLeave);
}

}  // namespace omni
