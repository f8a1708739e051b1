#include "shell/ui/controls/CAudioRecordUI.h"

#include <QPainter>

#include "shell/ui/SkinColor.h"

namespace omni {

CAudioRecordUI::CAudioRecordUI(QWidget* parent) : SkinLabel(parent) {
    setProperty("skinclass", QStringLiteral("AudioRecord"));
    for (int i = 0; i < 256; ++i)
        levels_[static_cast<size_t>(i)] = i;
}

void CAudioRecordUI::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor bk = PropertyColor(this, "bkcolor");
    if (bk.isValid()) p.fillRect(rect(), bk);
    const int h = height();
    p.setPen(QPen(QColor(0, 0, 0), 1));
    for (int i = 0; i < kLevels && 2 * i < width(); ++i) {
        const int rise =
            static_cast<int>(static_cast<int64_t>(levels_[static_cast<size_t>(i)]) * h / kScale);
        if (rise <= 0) continue;
        const int x = 2 * i;
        p.drawLine(x, h - rise, x, h - 1);
    }
}

}  // namespace omni
