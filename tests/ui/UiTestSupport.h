#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/UiControl.h"
#include "shell/ui/WindowImplBase.h"
#include "shell/ui/WindowMessage.h"
#include "tests/support/NotifyTypePrinter.h"
#include "tests/support/TestSupport.h"

class QWidget;

namespace omni::test {

// The real skin (from the source tree), a fresh resource manager and control
// factory for every test.
class SkinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a layout file into the test's folder and returns its path.
    std::string WriteLayout(const std::string& name, const std::string& content);

    TempDir dir_;
};

// A Designer file whose root "root" holds `items` (layout items) in a
// vertical layout.
std::string UiFile(const std::string& items, const std::string& rootClass = "QWidget");
// One <item> holding a widget.
std::string Item(const std::string& cls, const std::string& name, const std::string& inner = "");
std::string Prop(const std::string& name, const std::string& value);      // string, dynamic
std::string BoolProp(const std::string& name, bool value, bool dynamic);  // bool

// One notification as a test sees it.
struct Seen {
    NotifyType type;
    std::string sender;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Collects what reaches it.
class Recorder : public INotifyUI {
public:
    void Notify(TNotifyUI& msg) override;
    std::vector<Seen> seen;
    std::vector<NotifyType> Types() const;
    int Count(NotifyType type) const;
};

// A window of the skin built from a layout file, recording its
// notifications and messages.
class TestWindow : public WindowImplBase {
public:
    explicit TestWindow(std::string layout) : layout_(std::move(layout)) {}

    void Notify(TNotifyUI& msg) override {
        recorder.Notify(msg);
        WindowImplBase::Notify(msg);
    }

    Recorder recorder;
    std::vector<std::pair<uint32_t, uintptr_t>> messages;
    bool refuseClose = false;
    int finalMessages = 0;

protected:
    std::string GetSkinFile() override { return layout_; }
    std::string GetWindowClassName() const override { return "TestWnd"; }
    intptr_t HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, bool& handled) override;
    void OnFinalMessage() override { ++finalMessages; }

private:
    std::string layout_;
};

// Pointer input as the window system would deliver it.
void Press(QWidget* w, QPoint at);
void Move(QWidget* w, QPoint to);
void Release(QWidget* w, QPoint at);

// Runs the event loop until pred holds or timeoutMs pass.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 2000);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w);
    bool eventFilter(QObject*, QEvent* event) override;
    int paints = 0;
};
std::unique_ptr<PaintCounter> CountPaints(QWidget* w);
int Paints(const PaintCounter& counter);

}  // namespace omni::test
