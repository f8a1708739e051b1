#pragma once

#include <QProgressBar>

namespace omni {

// A ring-shaped progress ("CircleProgress"): the background colour as a
// disc, a pie in the fore colour ("forecolor") from the bottom, clockwise,
// with a sweep of value / (maximum - minimum) x 360 degrees (whole degrees),
// then a disc in the inset colour ("insetcolor", white unless the skin says
// otherwise) 10 pixels inside every edge, which leaves a ring.
class CCircleProgressUI : public QProgressBar {
    Q_OBJECT
public:
    explicit CCircleProgressUI(QWidget* parent = nullptr);

    // The sweep in whole degrees; 0 when the range is empty.
    int SweepDegrees() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace omni
