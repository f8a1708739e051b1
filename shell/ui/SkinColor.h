#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include "platform/UiControl.h"

class QWidget;

namespace omni {

// Colours as the skin writes them: "#FF0099FF" or "0xFF0099FF" (alpha first)
// or "#0099FF" (opaque). Anything else is invalid.
QColor ParseSkinColor(const QString& text);
QColor ArgbToColor(Argb argb);
Argb ColorToArgb(const QColor& color);

// A colour property of a widget (string or number); invalid when unset.
QColor PropertyColor(const QWidget* widget, const char* name);

}  // namespace omni
