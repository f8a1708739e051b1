#pragma once

#include <QPointer>
#include <QWidget>

namespace omni {

// Keeps another widget in step with this control ("Wnd"): whenever the
// control moves, resizes, shows or hides, the attached widget takes its
// rectangle (in screen terms when it is a window of its own) and its
// visibility. Nothing is attached at first.
class CWndUI : public QWidget {
    Q_OBJECT
public:
    explicit CWndUI(QWidget* parent = nullptr);

    void Attach(QWidget* widget);
    QWidget* Attached() const { return attached_; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Follow();

    QPointer<QWidget> attached_;
};

}  // namespace omni
