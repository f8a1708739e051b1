#pragma once

#include <QLabel>

namespace omni {

// A text or picture of the skin ("Label"): the skin's background colour and
// image under the text, its fore image over it.
class SkinLabel : public QLabel {
    Q_OBJECT
public:
    explicit SkinLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace omni
