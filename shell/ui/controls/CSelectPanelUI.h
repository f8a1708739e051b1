#pragma once

#include <QRect>

#include "shell/ui/SkinContainer.h"

class QRubberBand;

namespace omni {

// The surface of a device picture ("SelectPanel") on which dragging selects
// keys: its direct "DeviceKeyButton" children are placed freely on it.
//
// Contract: a press, a move and a release mark every direct key child whose
// rectangle meets the dragged rectangle as area-selected and every other one
// as not (so a drag over no key clears them all), then say
// "click_select_end" (both parameters 0). A press and release without a move
// changes nothing and says nothing. While dragging, the rectangle is shown.
class CSelectPanelUI : public SkinContainer {
    Q_OBJECT
public:
    explicit CSelectPanelUI(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect Selection() const;

    bool pressed_ = false;
    bool dragging_ = false;
    QPoint start_, current_;
    QRubberBand* band_ = nullptr;
};

}  // namespace omni
