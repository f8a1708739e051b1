#pragma once

#include <array>

#include "shell/ui/SkinLabel.h"

namespace omni {

// A strip of audio levels ("AudioRecord"): 500 levels on a scale of 0 to
// 8192, level i drawn as a one-pixel black line at x = 2i rising from the
// bottom to level / 8192 of the height, over the background colour. Only
// the levels that fit are drawn: width / 2, rounded up. The levels start as
// 0, 1, 2 ... 255 and then 0.
class CAudioRecordUI : public SkinLabel {
    Q_OBJECT
public:
    static constexpr int kLevels = 500;
    static constexpr int kScale = 8192;

    explicit CAudioRecordUI(QWidget* parent = nullptr);

    int Level(int index) const { return levels_[static_cast<size_t>(index)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<int, kLevels> levels_{};
};

}  // namespace omni
