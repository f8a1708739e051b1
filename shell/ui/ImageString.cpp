#include "shell/ui/ImageString.h"

#include <qdrawutil.h>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <memory>
#include <vector>

#include "shell/ui/ExposedParts.h"
#include "shell/ui/ResourceManager.h"

namespace omni {

namespace {

QRect ParseRect(const QString& value) {
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 4) return {};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return {};
    }
    if (v[2] <= v[0] || v[3] <= v[1]) return {};
    return QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
}

// One picture of the skin: a raster image or an SVG drawn at any size.
struct Picture {
    QImage raster;
    std::unique_ptr<QSvgRenderer> svg;
    QSize size;
    QHash<quint64, QImage> rendered;  // SVG rasterised per size, for sources and corners

    const QImage& Raster(QSize at) {
        if (!svg) return raster;
        const quint64 key = (quint64(at.width()) << 32) | quint32(at.height());
        auto it = rendered.find(key);
        if (it == rendered.end()) {
            QImage img(at, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            svg->render(&p, QRectF(QPointF(0, 0), QSizeF(at)));
            it = rendered.insert(key, img);
        }
        return *it;
    }
};

QHash<QString, std::shared_ptr<Picture>>& Cache() {
    static QHash<QString, std::shared_ptr<Picture>> cache;
    return cache;
}

std::shared_ptr<Picture> LoadPicture(const QString& file) {
    const QString path = ResolveSkinImage(file);
    if (path.isEmpty()) return nullptr;
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return *it;
    auto picture = std::make_shared<Picture>();
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        picture->svg = std::make_unique<QSvgRenderer>(path);
        if (!picture->svg->isValid()) return nullptr;
        picture->size = picture->svg->defaultSize();
    } else {
        QImageReader reader(path);
        picture->raster = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (picture->raster.isNull()) return nullptr;
        picture->size = picture->raster.size();
    }
    cache.insert(path, picture);
    return picture;
}

// Draws the picture (or its source part) into target.
void DrawPicture(QPainter& p, Picture& pic, const QRectF& target, const QRect& source,
                 const QMargins& corner) {
    const qreal dpr = p.device()->devicePixelRatioF();
    if (!corner.isNull()) {
        const QImage& img = pic.Raster(pic.size);
        const QRect src = source.isNull() ? img.rect() : source;
        qDrawBorderPixmap(&p, target.toRect(), corner, QPixmap::fromImage(img.copy(src)),
                          QRect(QPoint(0, 0), src.size()), corner);
        return;
    }
    if (pic.svg && source.isNull()) {
        pic.svg->render(&p, target);
        return;
    }
    if (pic.svg) {
        // Rasterise at the scale the source part is shown at, so it stays crisp.
        const qreal sx = target.width() / qMax(1, source.width());
        const qreal sy = target.height() / qMax(1, source.height());
        const qreal scale = qMax<qreal>(1.0, qMax(sx, sy) * dpr);
        const QSize at(qRound(pic.size.width() * scale), qRound(pic.size.height() * scale));
        const QRectF src(source.x() * scale, source.y() * scale, source.width() * scale,
                         source.height() * scale);
        p.drawImage(target, pic.Raster(at), src);
        return;
    }
    p.drawImage(target, pic.raster, source.isNull() ? QRectF(pic.raster.rect()) : QRectF(source));
}

}  // namespace

namespace {

// Pictures as drawn at a size: a key's picture is drawn many times a second
// while its light changes, and rasterising an SVG or a bordered picture each
// time costs far more than drawing the finished image.
struct DrawnPicture {
    struct AtSize {
        QSizeF size;
        qreal dpr = 1;
        QImage image;
    };
    ImageString image;
    std::shared_ptr<Picture> picture;
    mutable std::vector<AtSize> drawn;  // a picture is drawn at a few sizes only
};

// Bytes held by drawn images: a picture panned by the pointer makes a new
// image string, and so a new drawn image, on every move.
size_t& DrawnBytes() {
    static size_t bytes = 0;
    return bytes;
}
constexpr size_t kMostDrawnBytes = size_t{64} << 20;
// Larger pictures are drawn straight from the file's picture each time.
constexpr qreal kLargestDrawnPixels = 512 * 512;

QHash<QString, DrawnPicture>& ParsedCache() {
    static QHash<QString, DrawnPicture> cache;
    return cache;
}

const DrawnPicture* Parsed(const QString& imageString) {
    auto& cache = ParsedCache();
    if (imageString.isEmpty()) return nullptr;
    auto it = cache.find(imageString);
    if (it == cache.end()) {
        // A string that names no readable picture is remembered too, so it is
        // not parsed and looked for on disk again on every paint.
        DrawnPicture parsed;
        parsed.image = ImageString::Parse(imageString);
        if (!parsed.image.IsEmpty()) parsed.picture = LoadPicture(parsed.image.file);
        if (cache.size() > 4096 || DrawnBytes() > kMostDrawnBytes) {
            cache.clear();
            DrawnBytes() = 0;
        }
        it = cache.insert(imageString, std::move(parsed));
    }
    return it->picture ? &*it : nullptr;
}

DrawnPicture::AtSize& Drawn(const DrawnPicture& parsed, const QSizeF& size, qreal dpr) {
    for (DrawnPicture::AtSize& at : parsed.drawn)
        if (at.size == size && at.dpr == dpr) return at;
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        DrawPicture(p, *parsed.picture, QRectF(QPointF(0, 0), size), parsed.image.source,
                    parsed.image.corner);
    }
    if (parsed.drawn.size() >= 16) {
        for (const DrawnPicture::AtSize& at : parsed.drawn)
            DrawnBytes() -= static_cast<size_t>(at.image.sizeInBytes());
        parsed.drawn.clear();
    }
    DrawnBytes() += static_cast<size_t>(image.sizeInBytes());
    parsed.drawn.push_back({size, dpr, image});
    return parsed.drawn.back();
}

}  // namespace

ImageString ImageString::Parse(const QString& text) {
    ImageString result;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return result;
    if (!trimmed.contains(QLatin1Char('='))) {
        result.file = trimmed;
        return result;
    }
    static const QRegularExpression attr(QStringLiteral(R"((\w+)\s*=\s*'([^']*)')"));
    for (auto it = attr.globalMatch(trimmed); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1).toLower();
        const QString value = m.captured(2);
        if (name == QLatin1String("file") || name == QLatin1String("res")) {
            result.file = value;
        } else if (name == QLatin1String("source")) {
            result.source = ParseRect(value);
        } else if (name == QLatin1String("dest")) {
            result.dest = ParseRect(value);
        } else if (name == QLatin1String("corner")) {
            const QStringList v = value.split(QLatin1Char(','));
            if (v.size() == 4) {
                result.corner = QMargins(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
            }
        } else if (name == QLatin1String("fade")) {
            result.fade = qBound(0, value.toInt(), 255);
        }
    }
    return result;
}

QString ResolveSkinImage(const QString& file) {
    if (file.isEmpty()) return {};
    const QString path = CResourceManager::GetInstance().SkinFile(file.toStdString());
    if (QFileInfo(path).isFile()) return path;
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        QString svg = path;
        svg.replace(svg.size() - 4, 4, QLatin1String(".svg"));
        if (QFileInfo(svg).isFile()) return svg;
    }
    return {};
}

QSize SkinImageSize(const QString& file) {
    auto picture = LoadPicture(file);
    return picture ? picture->size : QSize();
}

size_t DrawnImageBytes() {
    return DrawnBytes();
}

void ClearImageCache() {
    Cache().clear();
    ParsedCache().clear();
    DrawnBytes() = 0;
}

bool DrawImageString(QPainter& painter, const QRect& control, const QString& imageString) {
    const DrawnPicture* parsed = Parsed(imageString);
    if (!parsed) return false;
    const ImageString& image = parsed->image;
    QRectF target = control;
    if (!image.dest.isNull()) target = image.dest.translated(control.topLeft());
    if (target.isEmpty()) return false;

    const qreal dpr = painter.device()->devicePixelRatioF();
    const qreal opacityBefore = painter.opacity();
    painter.setOpacity(opacityBefore * image.fade / 255.0);
    const QSizeF pixels = target.size() * dpr;
    if (pixels.width() * pixels.height() > kLargestDrawnPixels) {
        // A window's or a panel's background: repainted only where something
        // over it changed, and not worth megabytes kept for every size.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawPicture(painter, *parsed->picture, target, image.source, image.corner);
        painter.restore();
        painter.setOpacity(opacityBefore);
        return true;
    }
    DrawnPicture::AtSize& drawn = Drawn(*parsed, target.size(), dpr);
    const QImage* source = &drawn.image;
    // The finished image has the target's size, so it is blitted 1:1 at whole
    // pixels (anything else takes Qt's scaling path), and only where the
    // repaint exposes it.
    const QPoint origin = target.topLeft().toPoint();
    const QRect placed(origin, drawn.image.size() / dpr);
    PaintExposedParts(painter, target.toAlignedRect(), [&](const QRect& part) {
        const QRect pixels = part.intersected(placed);
        if (pixels.isEmpty()) return;
        const QRect inImage = pixels.translated(-origin);
        painter.drawImage(pixels.topLeft(), *source,
                          QRect(inImage.topLeft() * dpr, inImage.size() * dpr));
    });
    painter.setOpacity(opacityBefore);
    return true;
}

}  // namespace omni
