#pragma once

#include <QObject>

#include <functional>

#include "platform/KeyHookRecord.h"

namespace omni {

// Takes the keys pressed in the program's own windows while it is active and
// reports each by its physical position (set-1 scan code and extended flag,
// from the Linux key code the window system passes on), never by the
// character the keyboard layout makes of it. The keys are not delivered to
// the widget with the focus.
//
// Contract: runs on the user-interface thread; `report` gets the key message
// (256 pressed, 257 released) and a record valid during the call. A key with
// no scan code is swallowed without a report.
class KeyCapture final : public QObject {
public:
    using Report = std::function<void(uintptr_t keyMessage, const KeyHookRecord& record)>;

    explicit KeyCapture(Report report) : report_(std::move(report)) {}
    ~KeyCapture() override;

    void SetActive(bool active);
    bool IsActive() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Report report_;
    bool active_ = false;
};

}  // namespace omni
