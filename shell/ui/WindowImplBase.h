#pragma once

#include <QPointer>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/MessageLoop.h"
#include "platform/UiControl.h"
#include "shell/ui/DialogBuilder.h"
#include "shell/ui/SkinWindow.h"

class QEventLoop;
class QWidget;

namespace omni {

// A top-level window of the skin: frameless, drawn entirely from its layout
// file, with its own title bar (a widget whose `caption` property is true;
// dragging it moves the window).
//
// Contract:
// - Create() builds GetSkinFile() with this window as the builder callback
//   (CreateControl is asked for unknown classes), then calls InitWindow().
//   False, and no window, when the skin cannot be built.
// - Every notification of the window's controls reaches Notify(). The base
//   Notify() routes a notification to the page object added with
//   AddVirtualWnd() under the `virtualwnd` property of the sender or its
//   nearest ancestor that has one; subclasses call it for what they leave.
//   "windowinit" comes once, from the root, after the window was first
//   shown; "windowsize" from the root whenever it is resized.
// - HandleMessage() sees the window's own messages (WindowMessage, timers,
//   anything posted or sent to it). Unhandled system commands do the usual
//   thing (minimise, maximise, restore, close).
// - Close(result) asks HandleMessage(kClose) first (handled = refused),
//   hides the window, ends ShowModal() with the result, sends kDestroy and
//   calls OnFinalMessage(), which may delete the object.
// - Timers run on the message loop: SetTimer(id) delivers kTimer to
//   HandleMessage, SetTimer(control, id) a "timer" notification from the
//   control (wParam the id). All end with the window.
class WindowImplBase : public INotifyUI, public IDialogBuilderCallback {
public:
    explicit WindowImplBase(MessageLoop* loop = nullptr);
    ~WindowImplBase() override;
    WindowImplBase(const WindowImplBase&) = delete;
    WindowImplBase& operator=(const WindowImplBase&) = delete;

    bool Create(WindowImplBase* owner, const std::string& caption, int x, int y, int cx, int cy);
    int ShowModal();
    void ShowWindow(bool show = true);
    void CenterWindow();
    void Close(int result = 0);
    bool IsWindowVisible() const;
    void Minimize();
    void Maximize();
    void Restore();

    QWidget* GetWidget() const { return window_; }
    UiControl* GetRoot() const;
    UiControl* FindControl(std::string_view name) const;
    // Builds layouts with this window as the callback, for core code.
    UiBuilder& Builder() { return builder_; }
    MessageLoop& Loop() const { return *loop_; }

    void SendNotify(UiControl* control, NotifyType type, uintptr_t wParam = 0, intptr_t lParam = 0,
                    bool async = false);
    void AddVirtualWnd(const std::string& name, INotifyUI* target);
    void RemoveVirtualWnd(const std::string& name);

    void SetTimer(int id, int elapseMs);
    void KillTimer(int id);
    void SetTimer(UiControl* control, int id, int elapseMs);
    void KillTimer(UiControl* control, int id);

    // The window's message queue: PostMessage runs HandleMessage later on the
    // loop thread (dropped if the window is gone by then); SendMessage runs it
    // now on the loop thread, waiting when called from another thread.
    void PostMessage(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
    intptr_t SendMessage(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0,
                         Event* cancel = nullptr);

    void Notify(TNotifyUI& msg) override;
    QWidget* CreateControl(const std::string&, QWidget*) override { return nullptr; }

protected:
    virtual std::string GetSkinFile() = 0;
    virtual std::string GetWindowClassName() const = 0;
    virtual void InitWindow() {}
    virtual intptr_t HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, bool& handled);
    virtual void OnFinalMessage() {}
    // Minimise, maximise or restore (and bring to the front) the window.
    void RunSystemCommand(uintptr_t command);

private:
    friend class SkinWindow;
    intptr_t Dispatch(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    void OnFirstShow();
    void OnResized();
    void InstallCaptionDrag(QWidget* root);

    MessageLoop* loop_;
    SkinUiBuilder builder_{this};
    QPointer<SkinWindow> window_;
    QWidget* root_ = nullptr;
    std::map<std::string, INotifyUI*> virtualWnds_;
    std::set<const void*> timerOwners_;
    QEventLoop* modalLoop_ = nullptr;
    bool shownOnce_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace omni
