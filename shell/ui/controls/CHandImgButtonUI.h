#pragma once

#include "shell/ui/SkinButton.h"

namespace omni {

// A button with a picture over its status image ("HandImgButton", picture in
// "handimage"). Says "msenter" and "msleave" as the pointer comes and goes
// while it is enabled. "deletenormalimage" and "deletehotimage" are kept.
class CHandImgButtonUI : public SkinButton {
    Q_OBJECT
public:
    explicit CHandImgButtonUI(QWidget* parent = nullptr);

protected:
    void PaintOverStatus(QPainter& painter) override;
    bool HasOverlay() const override { return true; }
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

}  // namespace omni
