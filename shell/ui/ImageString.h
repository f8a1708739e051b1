#pragma once

#include <cstddef>

#include <QColor>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace omni {

// An image as the skin writes it: a plain file name, or attributes
// "file='power/powered.png' source='l,t,r,b' dest='l,t,r,b' corner='l,t,r,b'
// fade='0..255'". Files are relative to the skin folder; a ".png" that is
// not there is looked for as ".svg", so pictures can be authored as vectors.
// source is a rectangle of the picture, dest a rectangle of the control
// (both left, top, right, bottom, right and bottom exclusive); corner keeps
// the picture's borders unstretched.
struct ImageString {
    QString file;
    QRect source;  // null: the whole picture
    QRect dest;    // null: the whole control
    QMargins corner;
    int fade = 255;

    static ImageString Parse(const QString& text);
    bool IsEmpty() const { return file.isEmpty(); }
};

// Draws an image string into a control's rectangle. False when the string
// is empty or its picture cannot be read (nothing is drawn then).
bool DrawImageString(QPainter& painter, const QRect& control, const QString& imageString);

// Size of a picture of the skin in pixels (an SVG's own size); empty when
// the picture cannot be read.
QSize SkinImageSize(const QString& file);

// The file a skin picture name resolves to, or empty.
QString ResolveSkinImage(const QString& file);

// Forgets cached pictures (after the skin folder changed).
void ClearImageCache();
// Bytes the cache holds in pictures drawn at a size; kept under 64 MiB.
size_t DrawnImageBytes();

}  // namespace omni
