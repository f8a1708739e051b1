/*
 * Keeps an attached widget at this control's rectangle and visibility, and places it again on
 * every move, resize, show and hide of the control.
 */
#include "shell/ui/controls/CWndUI.h"

namespace omni {

CWndUI::CWndUI(QWidget* parent) : QWidget(parent) {
    setProperty("skinclass", QStringLiteral("Wnd"));
}

void CWndUI::Attach(QWidget* widget) {
    attached_ = widget;
    Follow();
}

void CWndUI::Follow() {
    if (!attached_) return;
    QRect target = rect();
    if (attached_->isWindow()) {
        // A top-level widget takes screen coordinates. A child is mapped through screen
        // coordinates into its own parent's frame.
        target.moveTopLeft(mapToGlobal(QPoint(0, 0)));
    } else if (QWidget* host = attached_->parentWidget()) {
        target.moveTopLeft(host->mapFromGlobal(mapToGlobal(QPoint(0, 0))));
    }
    attached_->setGeometry(target);
    attached_->setVisible(isVisible());
}

void CWndUI::moveEvent(QMoveEvent*) {
    Follow();
}
void CWndUI::resizeEvent(QResizeEvent*) {
    Follow();
}
void CWndUI::showEvent(QShowEvent*) {
    Follow();
}
void CWndUI::hideEvent(QHideEvent*) {
    Follow();
}

}  // namespace omni
