/*
 * A skin button that paints the image string in its "handimage" property over its status image.
 * While it is enabled, it sends mouse-enter and mouse-leave notices.
 */
#include "shell/ui/controls/CHandImgButtonUI.h"

#include "shell/ui/ControlNotifier.h"
#include "shell/ui/ImageString.h"

namespace omni {

CHandImgButtonUI::CHandImgButtonUI(QWidget* parent) : SkinButton(parent) {
    setProperty("skinclass", QStringLiteral("HandImgButton"));
}

void CHandImgButtonUI::PaintOverStatus(QPainter& p) {
    DrawImageString(p, rect(), property("handimage").toString());
}

void CHandImgButtonUI::enterEvent(QEnterEvent* event) {
    SkinButton::enterEvent(event);
    // The base handler always runs first. A disabled button then sends no notice and skips the
    // repaint that would show the hover change.
    if (!isEnabled()) return;
    ControlNotifier::SendNotify(this, NotifyType::MouseEnter);
    update();
}

void CHandImgButtonUI::leaveEvent(QEvent* event) {
    SkinButton::leaveEvent(event);
    if (!isEnabled()) return;
    ControlNotifier::SendNotify(this, NotifyType::MouseLeave);
    update();
}

}  // namespace omni
