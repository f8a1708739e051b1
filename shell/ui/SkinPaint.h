#pragma once

class QAbstractButton;
class QRect;
class QPainter;
class QString;
class QWidget;

namespace omni {

// What every control of the skin may draw besides its content, from its
// dynamic properties: "bkcolor" and "bkimage" under the content,
// "foreimage" over it ("hotforeimage" while hovered, when set).
namespace SkinPaint {

void Background(QPainter& painter, const QWidget* widget);
void Foreground(QPainter& painter, const QWidget* widget);

// The status image of a button for its state: "normalimage", "hotimage",
// "pushedimage", "focusedimage", "disabledimage", and for a selected option
// "selectedimage", "selectedhotimage", "selectedpushedimage",
// "selecteddisabledimage"; a missing one falls back to the plainer state.
QString StatusImage(const QAbstractButton* button);

// The part of the control its status images fill: the whole control, or
// the rectangle of the "imagearea" property ("l,t,r,b", right and bottom
// exclusive), so a plain picture name can sit beside a button's text.
QRect ImageArea(const QWidget* widget);

// True when the widget has any image or colour of the skin to draw.
bool HasSkinImages(const QWidget* widget);

}  // namespace SkinPaint

}  // namespace omni
