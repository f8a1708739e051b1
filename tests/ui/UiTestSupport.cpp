/*
 * Implements helpers shared by the UI tests. They cover a skin fixture that resets two singletons
 * before loading the source-tree skin, builders for Designer .ui XML text, and a notification
 * recorder. There is also a window that logs every message, synthetic mouse input, an
 * event-pumping wait and a paint counter. Tests compose a layout with UiFile, Item and Prop, store
 * it with WriteLayout in the fixture's temporary folder, and pass the returned path to a window.
 */
#include "tests/ui/UiTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>

#include "shell/ui/ControlFactory.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/UiStartup.h"

namespace omni::test {

void SkinTest::SetUp() {
    // Both singletons are reset first so that state from an earlier test cannot leak. The skin is
    // loaded afterwards, and SetUp fails if it will not load.
    CResourceManager::GetInstance().Reset();
    CControlFactory::GetInstance().Reset();
    ASSERT_TRUE(LoadSkin(QStringLiteral(OMNI_SKIN_DIR)));
}

void SkinTest::TearDown() {
    // Widgets deleted with deleteLater go before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string SkinTest::WriteLayout(const std::string& name, const std::string& content) {
    const auto path = dir_ / name;
    // Creates the parent folders, so a name such as "sub/x.xml" also works.
    std::filesystem::create_directories(path.parent_path());
    WriteFileBytes(path, content);
    return path.string();
}

std::string UiFile(const std::string& items, const std::string& rootClass) {
    // Arguments are pasted in without escaping, so callers pass XML-safe text.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n"
           "<widget class=\"" +
           rootClass +
           "\" name=\"root\">\n"
           "<layout class=\"QVBoxLayout\" name=\"root_layout\">\n" +
           items + "</layout>\n</widget>\n</ui>\n";
}

std::string Item(const std::string& cls, const std::string& name, const std::string& inner) {
    return "<item><widget class=\"" + cls + "\" name=\"" + name + "\">" + inner +
           "</widget></item>\n";
}

std::string Prop(const std::string& name, const std::string& value) {
    // Always marked dynamic with stdset="0", and always string-typed.
    return "<property name=\"" + name + "\" stdset=\"0\"><string>" + value + "</string></property>";
}

std::string BoolProp(const std::string& name, bool value, bool dynamic) {
    // When dynamic is set, stdset="0" is added; otherwise the name is read as a standard property.
    return "<property name=\"" + name + "\"" + (dynamic ? " stdset=\"0\"" : "") + "><bool>" +
           (value ? "true" : "false") + "</bool></property>";
}

void Recorder::Notify(TNotifyUI& msg) {
    // A notification without a sender is recorded with an empty sender name.
    seen.push_back(
        {msg.type, msg.pSender ? msg.pSender->GetName() : std::string(), msg.wParam, msg.lParam});
}

std::vector<NotifyType> Recorder::Types() const {
    std::vector<NotifyType> types;
    for (const Seen& s : seen)
        types.push_back(s.type);
    return types;
}

int Recorder::Count(NotifyType type) const {
    int n = 0;
    for (const Seen& s : seen)
        n += s.type == type ? 1 : 0;
    return n;
}

intptr_t TestWindow::HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, bool& handled) {
    messages.emplace_back(msg, wParam);
    // Every message is logged first. A refused close is reported as handled with result 0 and
    // never reaches the base class.
    if (msg == WindowMessage::kClose && refuseClose) {
        handled = true;
        return 0;
    }
    return WindowImplBase::HandleMessage(msg, wParam, lParam, handled);
}

namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // Press and release report LeftButton as the button that changed, and a move reports none.
    // buttons holds what is down after the event, which is NoButton after a release.
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    // sendEvent delivers synchronously, so the widget has already reacted when the helper returns.
    QApplication::sendEvent(w, &event);
}

}  // namespace

void Press(QWidget* w, QPoint at) {
    SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
}
void Move(QWidget* w, QPoint to) {
    SendMouse(w, QEvent::MouseMove, to, Qt::LeftButton);
}
void Release(QWidget* w, QPoint at) {
    SendMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // pred is checked before the first pump, so a condition that already holds returns at once.
    // Each pass pumps for at most 10 ms, so the timeout can overshoot by about that much.
    while (!pred()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

PaintCounter::PaintCounter(QWidget* w) {
    w->installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint) ++paints;
    // Returning false lets every event, paint events included, continue to the widget unchanged.
    return false;
}

std::unique_ptr<PaintCounter> CountPaints(QWidget* w) {
    return std::make_unique<PaintCounter>(w);
}

int Paints(const PaintCounter& counter) {
    return counter.paints;
}

}  // namespace omni::test
