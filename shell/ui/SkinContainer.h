#pragma once

#include <QFrame>

namespace omni {

// A container or plain control of the skin ("HorizontalLayout",
// "VerticalLayout", "Container", "Control"), with the same background and
// fore drawing.
class SkinContainer : public QFrame {
    Q_OBJECT
public:
    explicit SkinContainer(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace omni
