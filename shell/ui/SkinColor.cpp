/*
 * Parses the skin's colour text into QColor and converts between QColor and packed ARGB numbers.
 * PropertyColor accepts a property stored as a string, a QColor or a number.
 */
#include "shell/ui/SkinColor.h"

#include <QWidget>

namespace omni {

QColor ParseSkinColor(const QString& text) {
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1Char('#'))) {
        hex.remove(0, 1);
    } else if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        hex.remove(0, 2);
    } else {
        return {};
    }
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (!ok) return {};
    // Six digits get full alpha: "#0099FF" becomes 0xFF0099FF. Any other length, such as "#FFF",
    // is invalid.
    if (hex.size() == 6) return ArgbToColor(0xFF000000u | value);
    if (hex.size() == 8) return ArgbToColor(value);
    return {};
}

QColor ArgbToColor(Argb argb) {
    return QColor::fromRgba(argb);
}

Argb ColorToArgb(const QColor& color) {
    // An invalid colour packs to 0, which is fully transparent.
    return color.isValid() ? color.rgba() : 0;
}

QColor PropertyColor(const QWidget* widget, const char* name) {
    const QVariant v = widget->property(name);
    if (!v.isValid()) return {};
    if (v.typeId() == QMetaType::QString) return ParseSkinColor(v.toString());
    if (v.typeId() == QMetaType::QColor) return v.value<QColor>();
    bool ok = false;
    // A numeric property is taken as packed ARGB.
    const uint argb = v.toUInt(&ok);
    return ok ? ArgbToColor(argb) : QColor();
}

}  // namespace omni
