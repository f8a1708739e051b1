/*
 * Base for skin windows: Create builds the control tree from the skin file into a SkinWindow, and
 * the class then routes window messages, control notifications and timers through a MessageLoop.
 * Every message goes through Dispatch, which asks the overridable HandleMessage first and falls
 * back to default system-command handling. SendMessage runs at once on the loop thread and
 * otherwise hands the call to the loop, while PostMessage queues it. Deferred callbacks hold a
 * weak_ptr to alive_ and do nothing once it has expired. Most methods return early until Create
 * has succeeded.
 */
#include "shell/ui/WindowImplBase.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "platform/ControlName.h"
#include "shell/ui/ControlNotifier.h"
#include "shell/ui/OptionGroups.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/QtMessageLoop.h"
#include "shell/ui/SkinTree.h"
#include "shell/ui/WindowMessage.h"

namespace omni {

namespace {

// Dragging a title bar moves its window: by the window manager when it can,
// by hand otherwise.
class CaptionDrag final : public QObject {
public:
    explicit CaptionDrag(QObject* parent) : QObject(parent) {}

    // Returning true swallows the event, so the caption widget itself never sees the drag.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* caption = static_cast<QWidget*>(watched);
        QWidget* window = caption->window();
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton) return false;
                // startSystemMove returns false where the window manager cannot move windows, and
                // the drag is then done by hand below.
                if (window->windowHandle() && window->windowHandle()->startSystemMove()) {
                    return true;
                }
                dragging_ = true;
                // The cursor's offset from the frame corner is kept: a press at (500, 300) with
                // the frame at (400, 250) gives (100, 50), and a move to (600, 320) puts the frame
                // at (500, 270).
                grab_ = e->globalPosition().toPoint() - window->frameGeometry().topLeft();
                return true;
            }
            case QEvent::MouseMove:
                if (!dragging_) return false;
                window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grab_);
                return true;
            case QEvent::MouseButtonRelease:
                if (!dragging_) return false;
                dragging_ = false;
                return true;
            default:
                return false;
        }
    }

private:
    bool dragging_ = false;
    QPoint grab_;
};

}  // namespace

WindowImplBase::WindowImplBase(MessageLoop* loop)
    : loop_(loop ? loop : &QtMessageLoop::Default()) {}

WindowImplBase::~WindowImplBase() {
    // Ends the timers of this window and of every control that used SetTimer, so none fires into
    // the destroyed object.
    for (const void* owner : timerOwners_)
        loop_->KillTimers(owner);
    if (window_) {
        // Controls going away say nothing more to this half-destroyed window.
        ControlNotifier::SetNotifyTarget(window_, nullptr);
        window_->Detach();
        delete window_.data();
    }
}

bool WindowImplBase::Create(WindowImplBase* owner, const std::string& caption, int x, int y, int cx,
                            int cy) {
    if (window_) return false;
    QWidget* root = CDialogBuilder::Create(GetSkinFile(), this);
    if (!root) return false;
    // With an owner, this window is a Qt child window of the owner's window rather than an
    // independent top-level.
    window_ = new SkinWindow(this, owner ? owner->window_.data() : nullptr);
    window_->setObjectName(QString::fromStdString(GetWindowClassName()));
    window_->setWindowTitle(QString::fromStdString(caption));
    window_->layout()->addWidget(root);
    // The root's shown state follows its control's IsVisible, and the `_omni_detached_visible`
    // property is then removed from it.
    root->setVisible(QtControl::Of(root)->IsVisible());
    root->setProperty("_omni_detached_visible", QVariant());
    root_ = root;
    ControlNotifier::SetNotifyTarget(window_, this);
    OptionGroups::RegisterTree(root);
    InstallCaptionDrag(root);
    window_->setGeometry(x, y, cx, cy);
    // InitWindow runs last, once root_, the notify target and the geometry are in place, so an
    // override can look up controls and sizes.
    InitWindow();
    return true;
}

void WindowImplBase::InstallCaptionDrag(QWidget* root) {
    // One filter serves every caption and is owned by window_. Only widgets present now with a
    // true `caption` property get it.
    auto* drag = new CaptionDrag(window_);
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (w->property("caption").toBool()) w->installEventFilter(drag);
    }
}

int WindowImplBase::ShowModal() {
    if (!window_) return -1;
    QEventLoop loop;
    modalLoop_ = &loop;
    window_->setWindowModality(Qt::ApplicationModal);
    ShowWindow(true);
    std::weak_ptr<int> alive = alive_;
    // exec returns the value Close passes to exit, and modalLoop_ is cleared only if the object
    // still lives afterwards.
    const int result = loop.exec();
    if (!alive.expired()) modalLoop_ = nullptr;
    return result;
}

void WindowImplBase::ShowWindow(bool show) {
    if (!window_) return;
    if (show) {
        window_->show();
        window_->raise();
        window_->activateWindow();
    } else {
        window_->hide();
    }
}

void WindowImplBase::CenterWindow() {
    if (!window_) return;
    QRect area;
    // The area is a visible owner's frame, or else the window's screen or the primary one. For
    // example, an available area of 1920x1040 at the origin and an 800x600 frame give a top-left
    // of (560, 220).
    if (QWidget* owner = window_->parentWidget(); owner && owner->isVisible()) {
        area = owner->window()->frameGeometry();
    } else if (QScreen* screen =
                   window_->screen() ? window_->screen() : QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isEmpty()) return;
    QRect frame = window_->frameGeometry();
    frame.moveCenter(area.center());
    window_->move(frame.topLeft());
}

void WindowImplBase::Close(int result) {
    if (!window_) return;
    bool refused = false;
    // HandleMessage may set the flag to keep the window open; the result is passed as wParam.
    HandleMessage(WindowMessage::kClose, static_cast<uintptr_t>(result), 0, refused);
    if (refused) return;
    window_->hide();
    if (modalLoop_) modalLoop_->exit(result);
    for (const void* owner : timerOwners_)
        loop_->KillTimers(owner);
    timerOwners_.clear();
    bool handled = false;
    HandleMessage(WindowMessage::kDestroy, 0, 0, handled);
    OnFinalMessage();
}

bool WindowImplBase::IsWindowVisible() const {
    return window_ && window_->isVisible() && !window_->isMinimized();
}

void WindowImplBase::Minimize() {
    // Routed as a message so an override of HandleMessage can intercept it before
    // RunSystemCommand.
    SendMessage(WindowMessage::kSysCommand, WindowMessage::kScMinimize);
}

void WindowImplBase::Maximize() {
    SendMessage(WindowMessage::kSysCommand, WindowMessage::kScMaximize);
}

void WindowImplBase::Restore() {
    SendMessage(WindowMessage::kSysCommand, WindowMessage::kScRestore);
}

UiControl* WindowImplBase::GetRoot() const {
    return root_ ? QtControl::Of(root_) : nullptr;
}

UiControl* WindowImplBase::FindControl(std::string_view name) const {
    if (!root_) return nullptr;
    // SkinTree::Find never compares the root, so the root is checked here first.
    if (NameEquals(root_->objectName().toStdString(), name)) return QtControl::Of(root_);
    return QtControl::Of(SkinTree::Find(root_, QString::fromUtf8(name.data(), name.size())));
}

void WindowImplBase::SendNotify(UiControl* control, NotifyType type, uintptr_t wParam,
                                intptr_t lParam, bool async) {
    if (async) {
        std::weak_ptr<int> alive = alive_;
        loop_->Post([this, alive, control, type, wParam, lParam] {
            if (alive.expired()) return;
            TNotifyUI msg{type, control, wParam, lParam};
            Notify(msg);
        });
        return;
    }
    TNotifyUI msg{type, control, wParam, lParam};
    Notify(msg);
}

void WindowImplBase::AddVirtualWnd(const std::string& name, INotifyUI* target) {
    // Names are lowercased, so lookups ignore ASCII case, and registering a name again replaces
    // its target.
    virtualWnds_[ToLowerAscii(name)] = target;
}

void WindowImplBase::RemoveVirtualWnd(const std::string& name) {
    virtualWnds_.erase(ToLowerAscii(name));
}

void WindowImplBase::Notify(TNotifyUI& msg) {
    if (virtualWnds_.empty()) return;
    // Climbs from the sender's widget through QObject parents to the nearest one with a
    // `virtualwnd` name and stops there, whether or not that name is registered. For example, a
    // button inside a panel named "Page" reaches the target added as "page".
    for (QWidget* w = QtControl::WidgetOf(msg.pSender); w; w = w->parentWidget()) {
        const QString name = w->property("virtualwnd").toString();
        if (name.isEmpty()) continue;
        auto it = virtualWnds_.find(ToLowerAscii(name.toStdString()));
        // A target that is this window is skipped, so Notify never calls itself again.
        if (it != virtualWnds_.end() && it->second != this) it->second->Notify(msg);
        return;
    }
}

void WindowImplBase::SetTimer(int id, int elapseMs) {
    // The owner is recorded so Close and the destructor can kill every timer it started.
    timerOwners_.insert(this);
    std::weak_ptr<int> alive = alive_;
    loop_->SetTimer(this, id, elapseMs, [this, alive, id] {
        if (!alive.expired()) Dispatch(WindowMessage::kTimer, static_cast<uintptr_t>(id), 0);
    });
}

void WindowImplBase::KillTimer(int id) {
    loop_->KillTimer(this, id);
}

void WindowImplBase::SetTimer(UiControl* control, int id, int elapseMs) {
    timerOwners_.insert(control);
    std::weak_ptr<int> alive = alive_;
    loop_->SetTimer(control, id, elapseMs, [this, alive, control, id] {
        // A control's timer arrives as a Timer notification with the id as wParam, not as kTimer.
        if (!alive.expired()) SendNotify(control, NotifyType::Timer, static_cast<uintptr_t>(id));
    });
}

void WindowImplBase::KillTimer(UiControl* control, int id) {
    loop_->KillTimer(control, id);
}

void WindowImplBase::PostMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    std::weak_ptr<int> alive = alive_;
    loop_->Post([this, alive, msg, wParam, lParam] {
        if (!alive.expired()) Dispatch(msg, wParam, lParam);
    });
}

intptr_t WindowImplBase::SendMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam,
                                     Event* cancel) {
    // On the loop thread the message runs at once, even inside another handler. Elsewhere
    // loop_->Send runs it with cancel, and result stays 0 if alive_ has expired by then.
    if (loop_->IsLoopThread()) return Dispatch(msg, wParam, lParam);
    intptr_t result = 0;
    std::weak_ptr<int> alive = alive_;
    loop_->Send(
        [&, alive] {
            if (!alive.expired()) result = Dispatch(msg, wParam, lParam);
        },
        cancel);
    return result;
}

intptr_t WindowImplBase::HandleMessage(uint32_t, uintptr_t, intptr_t, bool& handled) {
    handled = false;
    return 0;
}

intptr_t WindowImplBase::Dispatch(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    bool handled = false;
    const intptr_t result = HandleMessage(msg, wParam, lParam, handled);
    // Only an unhandled kSysCommand gets the defaults: kScClose becomes Close(0), which still asks
    // kClose, and other commands go to RunSystemCommand.
    if (handled || msg != WindowMessage::kSysCommand || !window_) return result;
    if (wParam == WindowMessage::kScClose) {
        Close(0);
    } else {
        RunSystemCommand(wParam);
    }
    return result;
}

void WindowImplBase::RunSystemCommand(uintptr_t command) {
    if (!window_) return;
    switch (command) {
        case WindowMessage::kScMinimize:
            window_->showMinimized();
            break;
        case WindowMessage::kScMaximize:
            window_->showMaximized();
            break;
        case WindowMessage::kScRestore:
            window_->showNormal();
            window_->raise();
            window_->activateWindow();
            break;
        default:
            break;
    }
}

void WindowImplBase::OnFirstShow() {
    // WindowInit is sent only once, and posting it makes it arrive after the show has finished.
    if (shownOnce_ || !root_) return;
    shownOnce_ = true;
    SendNotify(QtControl::Of(root_), NotifyType::WindowInit, 0, 0, true);
}

void WindowImplBase::OnResized() {
    if (!root_) return;
    const QSize size = window_->size();
    // Height goes in the high 16 bits and width in the low ones, so 800x600 gives (600 << 16) |
    // 800 = 39322400.
    PostMessage(WindowMessage::kSize, 0, (intptr_t(size.height()) << 16) | size.width());
    SendNotify(QtControl::Of(root_), NotifyType::WindowSize);
}

}  // namespace omni
