/*
 * Checks that a KeyCapture installed on a line edit turns the key events sent to it into reports
 * on a receiver and keeps them from the edit, and that uninstalling hands the keys back.
 * RecordingReceiver keeps each call as a Report, with mouse calls marked by mode -1. SendKey
 * builds Qt key events whose native scan code is the Linux code plus 8, with an optional repeat
 * flag and timestamp.
 */
#include "shell/ui/KeyCapture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace omni {
namespace {

// One captured call: the mode and message passed in, plus the scan code and time taken from the
// record.
struct Report {
    int mode;
    uintptr_t message;
    uint32_t scanCode;
    uint32_t time;
};

struct RecordingReceiver : InputCaptureReceiver {
    std::vector<Report> reports;
    void OnCapturedKey(int mode, uintptr_t message, const KeyHookRecord& r) override {
        reports.push_back({mode, message, r.scanCode, r.time});
    }
    void OnCapturedMouse(int, uintptr_t, const MouseHookRecord&) override {
        reports.push_back({-1, 0, 0, 0});
    }
};

// A key as the window system gives it: Linux key code plus 8.
void SendKey(QWidget& to, QEvent::Type type, quint32 evdev, bool repeat = false, ulong time = 0) {
    QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, evdev + 8, 0, 0, QString(), repeat);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(&to, &event);
}

// In-window capture: the keys typed in the program's widgets become reports
// of the installed mode, by position, and the widgets never see them.
TEST(KeyCapture, KeysInTheWindowAreReportedInsteadOfTyped) {
    QLineEdit edit;
    RecordingReceiver receiver;
    KeyCapture capture(receiver, &edit);
    EXPECT_EQ(capture.Scope(), InputCapture::Reach::Window);
    // Install reports 1 on success, and Mode then returns the mode that was installed.
    ASSERT_EQ(capture.Install(capture_mode::kAfter, true, true), 1);
    EXPECT_EQ(capture.Mode(), capture_mode::kAfter);
    SendKey(edit, QEvent::KeyPress, 30, false, 1000);  // A
    SendKey(edit, QEvent::KeyPress, 30, true, 1030);   // its repeat
    SendKey(edit, QEvent::KeyRelease, 30, false, 1120);
    SendKey(edit, QEvent::KeyPress, 56);  // left Alt
    SendKey(edit, QEvent::KeyPress, 48);  // B
    SendKey(edit, QEvent::KeyRelease, 56);
    SendKey(edit, QEvent::KeyPress, 0x2000);  // no scan code: swallowed
    EXPECT_TRUE(edit.text().isEmpty());
    const auto& r = receiver.reports;
    // Seven events go in but only five reports come out: the auto-repeat and the key with scan
    // code 0x2000 produce none, which leaves A down, A up, Alt down, B down and Alt up.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].mode, capture_mode::kAfter);
    EXPECT_EQ(r[0].message, kKeyMessageDown);
    // 0x1E is 30, the Linux code that was sent, so the 8 added in SendKey is taken off again.
    EXPECT_EQ(r[0].scanCode, 0x1Eu);
    EXPECT_EQ(r[1].message, kKeyMessageUp);
    // The up report carries the release's timestamp of 1120, which is 120 after the press at 1000.
    EXPECT_EQ(r[1].time - r[0].time, 120u);
    EXPECT_EQ(r[2].message, kKeyMessageSystemDown) << "Alt itself";
    EXPECT_EQ(r[3].message, kKeyMessageSystemDown) << "B with Alt";
    EXPECT_EQ(r[4].message, kKeyMessageUp) << "Alt let go";

    EXPECT_EQ(capture.Uninstall(), 1);
    EXPECT_EQ(capture.Mode(), 0);
    // A second Uninstall has nothing left to remove and returns 0.
    EXPECT_EQ(capture.Uninstall(), 0);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, 45 + 8, 0, 0, "x");
    QCoreApplication::sendEvent(&edit, &typed);
    EXPECT_EQ(edit.text(), "x") << "keys are typed again";
    // Once uninstalled, the capture adds no report for the typed key.
    EXPECT_EQ(r.size(), 5u);
}

}  // namespace
}  // namespace omni
