#include "shell/ui/controls/CChartViewUI.h"

#include <QEvent>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

#include "shell/ui/ImageString.h"
#include "shell/ui/ResourceManager.h"

namespace omni {

namespace {

// Series colours: the accent first, then hues that stay apart on the dark
// theme.
const QColor kSeries[] = {
    QColor(0x00, 0x99, 0xFF), QColor(0x2E, 0xD1, 0xA2), QColor(0xFF, 0xB0, 0x3B),
    QColor(0xF2, 0x5C, 0x7A), QColor(0x9B, 0x7B, 0xFF), QColor(0x5B, 0xC0, 0xDE),
    QColor(0xC6, 0xD8, 0x4F), QColor(0xFF, 0x7F, 0x50),
};

QColor SeriesColour(int i) {
    return kSeries[i % (sizeof(kSeries) / sizeof(kSeries[0]))];
}

QString Number(double v) {
    return QString::number(v, 'g', 4);
}

}  // namespace

CChartViewUI::CChartViewUI(QWidget* parent) : QWidget(parent) {}

void CChartViewUI::Add(const QString& name, double value) {
    items_.append({name, value});
    update();
}

void CChartViewUI::Clear() {
    items_.clear();
    update();
}

bool CChartViewUI::event(QEvent* e) {
    if (e->type() == QEvent::DynamicPropertyChange) update();
    return QWidget::event(e);
}

void CChartViewUI::DrawLabel(QPainter& p, const QRectF& box, const QString& text,
                             Qt::Alignment align) {
    if (property("showtext").toString().compare("false", Qt::CaseInsensitive) == 0) return;
    if (property("showhtml").toString().compare("true", Qt::CaseInsensitive) == 0) {
        QTextDocument doc;
        doc.setDefaultFont(p.font());
        doc.setHtml(text);
        doc.setTextWidth(box.width());
        p.save();
        p.translate(box.left(), box.top() + (box.height() - doc.size().height()) / 2);
        doc.drawContents(&p);
        p.restore();
        return;
    }
    p.drawText(box, align | Qt::TextSingleLine, text);
}

void CChartViewUI::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QVariant fontId = property("fontid");
    p.setFont(fontId.isValid() ? CResourceManager::GetInstance().Fonts().Get(fontId.toInt())
                               : font());
    if (items_.isEmpty()) return;
    if (property("view").toString().compare("pie", Qt::CaseInsensitive) == 0) {
        PaintPie(p);
    } else {
        PaintBars(p);
    }
}

void CChartViewUI::PaintPie(QPainter& p) {
    double total = 0;
    for (const Item& item : items_)
        total += qMax(0.0, item.value);
    if (total <= 0) return;
    const bool labels = property("showtext").toString().compare("false", Qt::CaseInsensitive) != 0;
    const int legendWidth = labels ? qMin(width() / 2, 160) : 0;
    const qreal d = qMin(width() - legendWidth, height()) - 8.0;
    if (d <= 0) return;
    const QRectF pie(4, (height() - d) / 2, d, d);
    double angle = 90.0;  // from 12 o'clock, clockwise
    const QColor gap = palette().color(QPalette::Window);
    for (int i = 0; i < items_.size(); ++i) {
        const double span = qMax(0.0, items_[i].value) / total * 360.0;
        p.setPen(QPen(gap, 1.5));
        p.setBrush(SeriesColour(i));
        p.drawPie(pie, qRound(angle * 16), -qRound(span * 16));
        angle -= span;
    }
    // A hole makes it read as a ring, which is easier on the eye.
    p.setPen(Qt::NoPen);
    p.setBrush(gap);
    p.drawEllipse(pie.center(), d * 0.28, d * 0.28);
    if (!labels) return;
    const qreal row = p.fontMetrics().height() + 6;
    qreal y = (height() - row * items_.size()) / 2;
    for (int i = 0; i < items_.size(); ++i, y += row) {
        const QRectF swatch(pie.right() + 16, y + (row - 10) / 2, 10, 10);
        p.setBrush(SeriesColour(i));
        p.drawRoundedRect(swatch, 2, 2);
        p.setPen(palette().color(QPalette::WindowText));
        const double share = qMax(0.0, items_[i].value) / total * 100.0;
        DrawLabel(p, QRectF(swatch.right() + 8, y, width() - swatch.right() - 12, row),
                  QStringLiteral("%1  %2%").arg(items_[i].name, QString::number(share, 'f', 0)),
                  Qt::AlignLeft | Qt::AlignVCenter);
        p.setPen(Qt::NoPen);
    }
}

void CChartViewUI::PaintBars(QPainter& p) {
    double top = 0;
    for (const Item& item : items_)
        top = qMax(top, item.value);
    if (top <= 0) top = 1;
    const bool labels = property("showtext").toString().compare("false", Qt::CaseInsensitive) != 0;
    const qreal textH = labels ? p.fontMetrics().height() + 4 : 0;
    const int shadowH = property("shadowimageheight").toInt();
    const QRectF plot(8, textH + 4, width() - 16, height() - 2 * textH - 8 - shadowH);
    if (plot.height() <= 0 || plot.width() <= 0) return;
    const qreal slot = plot.width() / items_.size();
    const int pillarW = property("pillarimagewidth").toInt();
    const qreal barW = pillarW > 0 ? qMin<qreal>(pillarW, slot) : qMin(slot * 0.6, 36.0);
    const QString pillar = property("pillarimage").toString();
    // Guide lines at quarters.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int i = 0; i <= 4; ++i) {
        const qreal y = plot.bottom() - plot.height() * i / 4.0;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    DrawImageString(p, QRect(int(plot.left()), int(plot.bottom()), int(plot.width()), shadowH),
                    property("shadowimage").toString());
    for (int i = 0; i < items_.size(); ++i) {
        const qreal h = qMax(0.0, items_[i].value) / top * plot.height();
        const QRectF bar(plot.left() + slot * i + (slot - barW) / 2, plot.bottom() - h, barW, h);
        if (pillar.isEmpty() || !DrawImageString(p, bar.toRect(), pillar)) {
            QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
            fill.setColorAt(0, SeriesColour(0).lighter(125));
            fill.setColorAt(1, SeriesColour(0));
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(bar, qMin(4.0, barW / 3), qMin(4.0, barW / 3));
        }
        if (!labels) continue;
        p.setPen(palette().color(QPalette::WindowText));
        DrawLabel(p, QRectF(bar.center().x() - slot / 2, bar.top() - textH, slot, textH),
                  Number(items_[i].value), Qt::AlignHCenter | Qt::AlignBottom);
        DrawLabel(p, QRectF(bar.center().x() - slot / 2, plot.bottom() + shadowH + 4, slot, textH),
                  items_[i].name, Qt::AlignHCenter | Qt::AlignTop);
    }
}

}  // namespace omni
