#pragma once

#include <QPointF>
#include <QPointer>
#include <QVector>
#include <QWidget>

class QAbstractSlider;

namespace omni {

// An equaliser's response ("EqCurve"): a container for the band sliders that
// draws, under them, a smooth line through their handles and the value of
// each band above it.
//
// Attributes: "sliders" (the band sliders' name without the band number;
// bands are numbered from 0), "bands" (how many, 10 unless given),
// "forecolor" (the line, #AARRGGBB; the skin's accent otherwise).
// The bands are looked for among the control's own descendants first, then
// in its window; missing bands are left out of the line.
//
// Contract: the line follows the sliders by itself: every value or range
// change of a band repaints it, whoever made the change, so filling the page
// and dragging a slider look the same. The control keeps no values of its
// own. Disabled, it draws in the skin's grey.
class CEqCurveUI : public QWidget {
    Q_OBJECT
public:
    explicit CEqCurveUI(QWidget* parent = nullptr);

    // The centres of the bands' handles in this control's coordinates, band
    // order; a band without its slider is skipped.
    QVector<QPointF> BandPoints();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The bands' sliders still there, band order.
    QVector<QAbstractSlider*> Bands();

    // Guarded: the bands may be this control's children, which outlive
    // its members while it is destroyed.
    QVector<QPointer<QAbstractSlider>> bands_;
    bool searched_ = false;
};

}  // namespace omni
