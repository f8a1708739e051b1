#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shell/ui/MakeInputCapture.h"
#include "shell/ui/X11InputCapture.h"

// X's headers last: their macros (None, KeyPress, Bool...) clash with Qt's.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace omni {
namespace {

// X key codes of physical keys (Linux key code + 8).
constexpr unsigned kKeyA = 30 + 8;
constexpr unsigned kKeyB = 48 + 8;
constexpr unsigned kKeyY = 21 + 8;  // labelled Z on a German keyboard
constexpr unsigned kKeyLeftAlt = 56 + 8;
constexpr unsigned kKeyCapsLock = 58 + 8;
constexpr unsigned kKeyRightCtrl = 97 + 8;

struct Report {
    int mode;
    uintptr_t message;
    uint32_t scanCode = 0;
    uint32_t flags = 0;
    uint32_t time = 0;
    int x = 0;
    int y = 0;
    uint32_t mouseData = 0;
};

struct RecordingReceiver : InputCaptureReceiver {
    std::vector<Report> reports;
    void OnCapturedKey(int mode, uintptr_t message, const KeyHookRecord& r) override {
        reports.push_back({mode, message, r.scanCode, r.flags, r.time});
    }
    void OnCapturedMouse(int mode, uintptr_t message, const MouseHookRecord& r) override {
        reports.push_back({mode, message, 0, 0, 0, r.x, r.y, r.mouseData});
    }
};

// The capture on the test's X server, a second client ("the other
// program") with a window of its own, and XTEST input.
class X11Capture : public ::testing::Test {
protected:
    void SetUp() override {
        other_ = XOpenDisplay(nullptr);
        ASSERT_NE(other_, nullptr);
        capture_ = X11InputCapture::Open(receiver_);
        ASSERT_NE(capture_, nullptr);
    }
    void TearDown() override {
        capture_.reset();
        if (other_) {
            XUngrabKeyboard(other_, CurrentTime);
            XCloseDisplay(other_);
        }
    }

    // A window of the other program under the pointer, with the keyboard
    // focus, that wants keys and buttons.
    Window OtherWindowWithFocus() {
        const Window window =
            XCreateSimpleWindow(other_, DefaultRootWindow(other_), 0, 0, 640, 480, 0, 0, 0);
        XSelectInput(
            other_, window,
            KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | ExposureMask);
        XMapRaised(other_, window);
        XSync(other_, False);
        XSetInputFocus(other_, window, RevertToParent, CurrentTime);
        XTestFakeMotionEvent(other_, -1, 100, 100, CurrentTime);
        XSync(other_, False);
        return window;
    }
    // The events of `type` the other program got since the last call.
    int OtherEvents(int type) {
        XSync(other_, False);
        int count = 0;
        XEvent event;
        while (XPending(other_)) {
            XNextEvent(other_, &event);
            if (event.type == type) ++count;
        }
        return count;
    }
    // Presses and releases keys as the user would; `delayMs` before each.
    void Key(unsigned keycode, bool press, unsigned long delayMs = 0) {
        XTestFakeKeyEvent(other_, keycode, press ? True : False, delayMs);
        XFlush(other_);
    }
    void Tap(unsigned keycode) {
        Key(keycode, true);
        Key(keycode, false);
    }
    void Button(unsigned button, bool press) {
        XTestFakeButtonEvent(other_, button, press ? True : False, CurrentTime);
        XFlush(other_);
    }
    // Lets the reports arrive: until `count` are in or a second passed.
    void WaitForReports(size_t count) {
        XSync(other_, False);
        (void)QTest::qWaitFor([&] { return receiver_.reports.size() >= count; }, 1000);
        QTest::qWait(50);  // and nothing more comes
    }
    bool CapsLocked() {
        XkbStateRec state;
        XkbGetState(other_, XkbUseCoreKbd, &state);
        return (state.locked_mods & LockMask) != 0;
    }

    Display* other_ = nullptr;
    RecordingReceiver receiver_;
    std::unique_ptr<X11InputCapture> capture_;
};

TEST_F(X11Capture, KeysAreReportedByPositionWithTheServersTimes) {
    ASSERT_EQ(capture_->Install(capture_mode::kAppend, true, true), 1);
    EXPECT_EQ(capture_->Mode(), capture_mode::kAppend);
    EXPECT_EQ(capture_->Scope(), InputCapture::Reach::Desktop);
    Key(kKeyA, true);
    Key(kKeyA, false);
    Key(kKeyB, true, 120);  // the server waits 120 ms first
    Key(kKeyB, false);
    Tap(kKeyRightCtrl);
    WaitForReports(6);
    const auto& r = receiver_.reports;
    ASSERT_EQ(r.size(), 6u);
    const std::pair<uintptr_t, uint32_t> expected[] = {
        {kKeyMessageDown, 0x1E}, {kKeyMessageUp, 0x1E},   {kKeyMessageDown, 0x30},
        {kKeyMessageUp, 0x30},   {kKeyMessageDown, 0x1D}, {kKeyMessageUp, 0x1D},
    };
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].mode, capture_mode::kAppend) << i;
        EXPECT_EQ(r[i].message, expected[i].first) << i;
        EXPECT_EQ(r[i].scanCode, expected[i].second) << i;
    }
    EXPECT_EQ(r[0].flags & kKeyHookExtended, 0u);
    EXPECT_EQ(r[4].flags & kKeyHookExtended, kKeyHookExtended) << "right Ctrl is extended";
    const uint32_t apart = r[2].time - r[0].time;
    EXPECT_GE(apart, 115u);
    EXPECT_LE(apart, 400u);

    EXPECT_EQ(capture_->Uninstall(), 1);
    EXPECT_EQ(capture_->Mode(), 0);
    EXPECT_EQ(capture_->Uninstall(), 0);
    receiver_.reports.clear();
    Tap(kKeyA);
    WaitForReports(1);
    EXPECT_TRUE(receiver_.reports.empty()) << "nothing once removed";
}

// The server repeats a held key as presses; one press and one release are
// reported.
TEST_F(X11Capture, AHeldKeyIsOnePressAndOneRelease) {
    XkbSetAutoRepeatRate(other_, XkbUseCoreKbd, 100, 20);
    XSync(other_, False);
    ASSERT_EQ(capture_->Install(capture_mode::kAppend, true, false), 1);
    Key(kKeyA, true);
    QTest::qWait(500);  // some ten repeats
    Key(kKeyA, false);
    WaitForReports(2);
    ASSERT_EQ(receiver_.reports.size(), 2u);
    EXPECT_EQ(receiver_.reports[0].message, kKeyMessageDown);
    EXPECT_EQ(receiver_.reports[1].message, kKeyMessageUp);
}

// While Alt is held keys are system keys; Alt's own release is not.
TEST_F(X11Capture, KeysWhileAltIsHeldAreSystemKeys) {
    ASSERT_EQ(capture_->Install(capture_mode::kAppend, true, false), 1);
    Key(kKeyLeftAlt, true);
    Tap(kKeyA);
    Key(kKeyLeftAlt, false);
    Tap(kKeyA);
    WaitForReports(6);
    std::vector<uintptr_t> messages;
    for (const Report& r : receiver_.reports)
        messages.push_back(r.message);
    EXPECT_EQ(messages, (std::vector<uintptr_t>{kKeyMessageSystemDown, kKeyMessageSystemDown,
                                                kKeyMessageSystemUp, kKeyMessageUp, kKeyMessageDown,
                                                kKeyMessageUp}));
}

// Keys typed while captured reach no other program, yet Caps Lock toggles.
TEST_F(X11Capture, CapturedKeysReachNoOtherProgramButCapsLockStillToggles) {
    OtherWindowWithFocus();
    Tap(kKeyA);
    ASSERT_EQ(OtherEvents(KeyPress), 1) << "the other program has the keyboard focus";
    const bool capsBefore = CapsLocked();

    ASSERT_EQ(capture_->Install(capture_mode::kAppend, true, true), 1);
    Tap(kKeyA);
    Tap(kKeyCapsLock);
    WaitForReports(4);
    EXPECT_EQ(receiver_.reports.size(), 4u);
    EXPECT_EQ(OtherEvents(KeyPress), 0);
    EXPECT_NE(CapsLocked(), capsBefore);

    capture_->Uninstall();
    Tap(kKeyCapsLock);  // as it was
    Tap(kKeyA);
    EXPECT_EQ(OtherEvents(KeyPress), 2) << "keys go back once removed";
    EXPECT_EQ(CapsLocked(), capsBefore);
}

TEST_F(X11Capture, MouseButtonsAreReportedWithThePointAndTheSideButtonsNumber) {
    OtherWindowWithFocus();
    XTestFakeMotionEvent(other_, -1, 300, 200, CurrentTime);
    ASSERT_EQ(capture_->Install(capture_mode::kBefore, true, true), 1);
    struct Case {
        unsigned button;
        uintptr_t down, up;
        uint32_t highWord;
    };
    const Case cases[] = {
        {1, kMouseLeftDown, kMouseLeftUp, 0},     {3, kMouseRightDown, kMouseRightUp, 0},
        {2, kMouseMiddleDown, kMouseMiddleUp, 0}, {8, kMouseSideDown, kMouseSideUp, 1},
        {9, kMouseSideDown, kMouseSideUp, 2},
    };
    for (const Case& c : cases) {
        receiver_.reports.clear();
        Button(c.button, true);
        Button(c.button, false);
        WaitForReports(2);
        ASSERT_EQ(receiver_.reports.size(), 2u) << "button " << c.button;
        for (size_t i = 0; i < 2; ++i) {
            const Report& r = receiver_.reports[i];
            EXPECT_EQ(r.mode, capture_mode::kBefore);
            EXPECT_EQ(r.message, i == 0 ? c.down : c.up) << "button " << c.button;
            EXPECT_EQ(r.mouseData >> 16, c.highWord) << "button " << c.button;
            EXPECT_EQ(r.x, 300);
            EXPECT_EQ(r.y, 200);
        }
    }
    EXPECT_EQ(OtherEvents(ButtonPress), 0) << "the buttons reach no other program";
}

// Capturing one key for a key assignment leaves the mouse to the user, who
// ends it by clicking elsewhere.
TEST_F(X11Capture, KeyCaptureLeavesTheMouseAlone) {
    OtherWindowWithFocus();
    ASSERT_EQ(capture_->Install(capture_mode::kSingleKey, true, true), 1);
    Button(1, true);
    Button(1, false);
    Tap(kKeyA);
    WaitForReports(2);
    ASSERT_EQ(receiver_.reports.size(), 2u) << "only the key";
    EXPECT_EQ(receiver_.reports[0].message, kKeyMessageDown);
    EXPECT_EQ(OtherEvents(ButtonPress), 1);
}

// A key keeps its position whatever the layout says it means.
TEST_F(X11Capture, ALayoutChangesNoScanCode) {
    ASSERT_EQ(
        std::system(
            ("setxkbmap -display " + std::string(DisplayString(other_)) + " -layout de").c_str()),
        0)
        << "setxkbmap (x11-xkb-utils) is needed";
    XSync(other_, False);
    EXPECT_EQ(XkbKeycodeToKeysym(other_, kKeyY, 0, 0), static_cast<KeySym>(XK_z))
        << "the German layout is in force";
    ASSERT_EQ(capture_->Install(capture_mode::kAppend, true, false), 1);
    Tap(kKeyY);
    WaitForReports(2);
    std::system(
        ("setxkbmap -display " + std::string(DisplayString(other_)) + " -layout us").c_str());
    ASSERT_EQ(receiver_.reports.size(), 2u);
    EXPECT_EQ(receiver_.reports[0].scanCode, 0x15u) << "Y's place, as with the US layout";
}

// Another program holding the keyboard or one of the buttons: nothing is
// installed and nothing is held.
TEST_F(X11Capture, AGrabHeldElsewhereFailsTheInstallAndTakesNothing) {
    const Window other = OtherWindowWithFocus();
    ASSERT_EQ(XGrabKeyboard(other_, other, False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    EXPECT_EQ(capture_->Install(capture_mode::kAppend, true, true), 0);
    EXPECT_EQ(capture_->Mode(), 0);
    XUngrabKeyboard(other_, CurrentTime);
    OtherEvents(KeyPress);

    XGrabButton(other_, 9, AnyModifier, DefaultRootWindow(other_), False, ButtonPressMask,
                GrabModeAsync, GrabModeAsync, None, None);
    XSync(other_, False);
    EXPECT_EQ(capture_->Install(capture_mode::kAppend, true, true), 0);
    EXPECT_EQ(capture_->Mode(), 0);
    Tap(kKeyA);
    EXPECT_EQ(OtherEvents(KeyPress), 1) << "the keyboard was let go";

    // A failed replacement keeps what was installed.
    ASSERT_EQ(capture_->Install(capture_mode::kAppend, true, false), 1);
    EXPECT_EQ(capture_->Install(capture_mode::kBefore, true, true), 0);
    EXPECT_EQ(capture_->Mode(), capture_mode::kAppend);
    Tap(kKeyA);
    WaitForReports(2);
    EXPECT_EQ(receiver_.reports.size(), 2u);
    EXPECT_EQ(OtherEvents(KeyPress), 0);
}

// The program's own window keeps the focus while keys are captured, so the
// key edit that asked for them stays focused; a click on it still works;
// hiding it does not give the keys back to the desktop.
TEST_F(X11Capture, TheProgramsWindowKeepsTheFocusAndItsClicks) {
    QLineEdit edit;
    edit.resize(300, 40);
    edit.move(0, 0);
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.hasFocus(); }));
    capture_->SetOwnWindow(&edit);
    ASSERT_EQ(capture_->Install(capture_mode::kAppend, true, true), 1);
    QTest::qWait(600);
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_TRUE(edit.isActiveWindow());

    edit.setText(QStringLiteral("abc"));
    edit.setCursorPosition(3);
    const QPoint inside = edit.mapToGlobal(QPoint(2, edit.height() / 2));
    XTestFakeMotionEvent(other_, -1, inside.x(), inside.y(), CurrentTime);
    Button(1, true);
    Button(1, false);
    Tap(kKeyA);
    WaitForReports(2);
    QTest::qWait(100);
    EXPECT_EQ(edit.cursorPosition(), 0) << "the click reached the window";
    EXPECT_EQ(edit.text(), QStringLiteral("abc")) << "the key did not";
    EXPECT_EQ(receiver_.reports.size(), 2u) << "the key alone";

    // Hidden, the window lets the keyboard go; the capture keeps it.
    const Window other = OtherWindowWithFocus();
    edit.hide();
    QTest::qWait(100);
    XSetInputFocus(other_, other, RevertToParent, CurrentTime);
    OtherEvents(KeyPress);
    receiver_.reports.clear();
    Tap(kKeyA);
    WaitForReports(2);
    EXPECT_EQ(receiver_.reports.size(), 2u);
    EXPECT_EQ(OtherEvents(KeyPress), 0);
}

TEST(X11CaptureChoice, OnAnX11ServerTheCaptureIsDesktopWide) {
    RecordingReceiver receiver;
    const auto capture = MakeInputCapture(receiver, nullptr);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->Scope(), InputCapture::Reach::Desktop);
}

}  // namespace
}  // namespace omni
