#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

namespace omni {

// A chart of named values. Attributes: "view" ("pie" or "histpgram" for
// bars), "shadowimage" and "shadowimageheight" (a strip under the bars),
// "pillarimage" and "pillarimagewidth" (the bars' picture and width),
// "showtext" (labels, on unless "false"), "showhtml" (labels as rich text),
// "font" (a font id of the skin; the default font otherwise). Keeps the
// base control's class.
class CChartViewUI : public QWidget {
    Q_OBJECT
public:
    explicit CChartViewUI(QWidget* parent = nullptr);

    void Add(const QString& name, double value);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Item {
        QString name;
        double value;
    };
    void PaintPie(QPainter& painter);
    void PaintBars(QPainter& painter);
    void DrawLabel(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment align);

    QVector<Item> items_;
};

}  // namespace omni
