/*
 * Draws a control's skin decoration from its dynamic properties: a background colour and image, a
 * fore image, and for buttons a status image chosen by state. Controls call Background before
 * their content and Foreground after it. Buttons also call StatusImage and ImageArea. All images
 * are drawn by DrawImageString.
 */
#include "shell/ui/SkinPaint.h"

#include <QAbstractButton>
#include <QPainter>
#include <QWidget>

#include "shell/ui/ExposedParts.h"
#include "shell/ui/ImageString.h"
#include "shell/ui/SkinColor.h"

namespace omni::SkinPaint {

namespace {

QString Prop(const QWidget* w, const char* name) {
    return w->property(name).toString();
}

// The first of the names that the widget has a value for.
QString FirstOf(const QWidget* w, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        QString value = Prop(w, name);
        if (!value.isEmpty()) return value;
    }
    return {};
}

}  // namespace

void Background(QPainter& p, const QWidget* w) {
    const QColor bk = PropertyColor(w, "bkcolor");
    // An unset colour, or one with zero alpha, skips the fill, but the background image is still
    // drawn.
    if (bk.isValid() && bk.alpha() > 0) {
        const int round = w->property("borderround").toInt();
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(bk);
        // The callback ignores the rectangle it is given and fills the whole rounded rectangle
        // each time.
        PaintExposedParts(p, w->rect(), [&](const QRect&) {
            p.drawRoundedRect(QRectF(w->rect()), round, round);
        });
        p.restore();
    }
    DrawImageString(p, w->rect(), Prop(w, "bkimage"));
}

void Foreground(QPainter& p, const QWidget* w) {
    const QString hot = Prop(w, "hotforeimage");
    // The hot fore image is used only while the widget is hovered and enabled; otherwise the
    // normal fore image is drawn.
    if (!hot.isEmpty() && w->underMouse() && w->isEnabled()) {
        DrawImageString(p, w->rect(), hot);
    } else {
        DrawImageString(p, w->rect(), Prop(w, "foreimage"));
    }
}

QString StatusImage(const QAbstractButton* b) {
    const bool hot = b->underMouse();
    // Checked states come first. Within each group the order is disabled, then pushed, then
    // hovered; each list ends at the plainest image that is set.
    if (b->isCheckable() && b->isChecked()) {
        if (!b->isEnabled()) {
            return FirstOf(
                b, {"selecteddisabledimage", "disabledimage", "selectedimage", "normalimage"});
        }
        if (b->isDown()) {
            return FirstOf(
                b, {"selectedpushedimage", "selectedhotimage", "selectedimage", "normalimage"});
        }
        if (hot) return FirstOf(b, {"selectedhotimage", "selectedimage", "normalimage"});
        return FirstOf(b, {"selectedimage", "normalimage"});
    }
    if (!b->isEnabled()) return FirstOf(b, {"disabledimage", "normalimage"});
    if (b->isDown()) return FirstOf(b, {"pushedimage", "hotimage", "normalimage"});
    if (hot) return FirstOf(b, {"hotimage", "normalimage"});
    // Focus matters only when the button is enabled, not pressed and not hovered.
    if (b->hasFocus()) return FirstOf(b, {"focusedimage", "normalimage"});
    return Prop(b, "normalimage");
}

QRect ImageArea(const QWidget* w) {
    const QStringList v = Prop(w, "imagearea").split(QLatin1Char(','));
    // Anything other than four comma-separated parts means the whole widget.
    if (v.size() != 4) return w->rect();
    const QRect area(QPoint(v[0].toInt(), v[1].toInt()),
                     QPoint(v[2].toInt() - 1, v[3].toInt() - 1));
    // A reversed or empty rectangle, such as r ≤ l, falls back to the whole widget.
    return area.isValid() ? area : w->rect();
}

bool HasSkinImages(const QWidget* w) {
    static const char* const kNames[] = {
        "bkcolor",
        "bkimage",
        "foreimage",
        "hotforeimage",
        "normalimage",
        "hotimage",
        "pushedimage",
        "focusedimage",
        "disabledimage",
        "selectedimage",
        "selectedhotimage",
        "selectedpushedimage",
        "selecteddisabledimage",
    };
    for (const char* name : kNames) {
        // A property whose value is empty counts as unset here.
        if (!Prop(w, name).isEmpty()) return true;
    }
    return false;
}

}  // namespace omni::SkinPaint
