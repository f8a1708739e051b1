/*
 * A frameless top-level widget that turns window-system events into calls and messages to its
 * WindowImplBase owner. Every handler checks owner_, so the window stays silent after Detach.
 */
#include "shell/ui/SkinWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "shell/ui/SkinTree.h"
#include "shell/ui/WindowImplBase.h"
#include "shell/ui/WindowMessage.h"

namespace omni {

SkinWindow::SkinWindow(WindowImplBase* owner, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), owner_(owner) {
    // As a helper this window is skipped by SkinTree, so SkinTree::Parent of the skin root returns
    // null.
    SkinTree::MarkHelper(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With zero margins and spacing, the single root added by WindowImplBase::Create fills the
    // window.
    layout->setSpacing(0);
}

void SkinWindow::closeEvent(QCloseEvent* event) {
    // The window manager's close (Alt+F4) is the system menu's Close.
    event->ignore();
    // The owner answers synchronously, and unless its HandleMessage takes the command, Dispatch
    // runs Close(0).
    if (owner_) owner_->SendMessage(WindowMessage::kSysCommand, WindowMessage::kScClose);
}

void SkinWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (owner_) owner_->OnResized();
}

void SkinWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Nothing is focused until the user tabs in, so no control starts out
    // looking selected.
    if (!focusWidget()) setFocus(Qt::OtherFocusReason);
    // Spontaneous shows, such as a restore, come from the window system; OnFirstShow also ignores
    // repeats itself.
    if (owner_ && !event->spontaneous()) owner_->OnFirstShow();
}

void SkinWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (owner_ && event->type() == QEvent::ActivationChange) {
        owner_->PostMessage(WindowMessage::kActivate, isActiveWindow() ? 1 : 0);
    }
}

void SkinWindow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (owner_) owner_->PostMessage(WindowMessage::kMouseHover);
}

void SkinWindow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (owner_) owner_->PostMessage(WindowMessage::kMouseLeave);
}

}  // namespace omni
