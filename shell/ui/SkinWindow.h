#pragma once

#include <QWidget>

namespace omni {

class WindowImplBase;

// The frameless top-level widget of a WindowImplBase; it hands its window
// events to its owner and is not a control of the skin itself.
class SkinWindow final : public QWidget {
    Q_OBJECT
public:
    SkinWindow(WindowImplBase* owner, QWidget* parent);

    // Forgets the owner (it is going away).
    void Detach() { owner_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    WindowImplBase* owner_;
};

}  // namespace omni
