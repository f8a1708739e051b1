/*
 * Paints a push button from the skin's status, background and fore images whenever it has any, or
 * when a subclass draws an overlay. Otherwise the button is left to the style's own painting. Any
 * dynamic property change repaints it, and Return or Enter click it just as Space does.
 */
#include "shell/ui/SkinButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "shell/ui/ImageString.h"
#include "shell/ui/SkinPaint.h"

namespace omni {

SkinButton::SkinButton(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

bool SkinButton::event(QEvent* e) {
    // Changing an image property through Set triggers a repaint, so the new image shows at once.
    if (e->type() == QEvent::DynamicPropertyChange) update();
    return QPushButton::event(e);
}

void SkinButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void SkinButton::paintEvent(QPaintEvent* event) {
    // A plain button with no skin images and no overlay keeps the style's native look.
    if (!SkinPaint::HasSkinImages(this) && !HasOverlay()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Only the bevel is drawn here; the label is drawn later, so that the images sit between the
    // panel and the text.
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    SkinPaint::Background(p, this);
    DrawImageString(p, SkinPaint::ImageArea(this), SkinPaint::StatusImage(this));
    PaintOverStatus(p);
    if (!opt.text.isEmpty() || !opt.icon.isNull()) {
        // The label keeps to the contents box, so padding leaves room for an image.
        opt.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
        p.drawControl(QStyle::CE_PushButtonLabel, opt);
    }
    SkinPaint::Foreground(p, this);
}

}  // namespace omni
