/*
 * The message window: MsgBox builds it, fills the title and text, picks the buttons, sizes it to
 * the text, centres it and runs it modally, mapping the result to 1 for confirm and 0 otherwise.
 * InitWindow records the skin layout's size as a floor for FitToText and installs a filter so
 * Escape closes with 0. ShowText decides between a language key and a plain text for each label.
 */
#include "shell/ui/dialogs/CMsgWnd.h"

#include <QKeyEvent>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <functional>

#include "platform/ControlName.h"
#include "shell/ui/QtControl.h"

namespace omni {

namespace {

void ShowText(UiControl* control, const std::string& text, bool isKey) {
    // An empty text leaves the skin's text; a plain text first clears the control's key, so the
    // control holds one or the other.
    if (!control || text.empty()) return;
    if (isKey) {
        control->SetTextKey(text);
    } else {
        control->SetTextKey("");
        control->SetText(text);
    }
}

// The height a window's layout needs at a width. Texts set since the last
// layout pass are not in the nested layouts' caches yet.
int HeightForWidth(QWidget* window, int width) {
    // Every nested layout is invalidated, not only the top one, so a changed label's new size is
    // measured.
    for (QLayout* nested : window->findChildren<QLayout*>())
        nested->invalidate();
    QLayout* layout = window->layout();
    layout->invalidate();
    // A layout with height-for-width (wrapping text) gives its height at this width; others fall
    // back to their size hint.
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                       : layout->totalSizeHint().height();
}

// Escape dismisses the box: the key reaches the window when the focused
// control leaves it.
class EscapeCloses final : public QObject {
public:
    EscapeCloses(QObject* parent, std::function<void()> close)
        : QObject(parent), close_(std::move(close)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) {
            // Anything but an Escape key press passes on unchanged.
            return false;
        }
        close_();
        return true;
    }

private:
    std::function<void()> close_;
};

}  // namespace

CMsgWnd::CMsgWnd() : CChildWnd({"closebtn"}, "MSG_WND DPI SET ERROR", false) {}

void CMsgWnd::InitWindow() {
    CChildWnd::InitWindow();
    // The layout's size, before the window lays it out.
    if (QWidget* root = QtControl::WidgetOf(GetRoot())) designed_ = root->size();
    // The filter is parented to the widget, so Qt deletes it with the widget.
    GetWidget()->installEventFilter(new EscapeCloses(GetWidget(), [this] { Close(0); }));
}

void CMsgWnd::SetTitle(const std::string& title, bool isKey) {
    ShowText(FindControl("MessageTitle"), title, isKey);
}

void CMsgWnd::SetMessage(const std::string& text, bool isKey) {
    ShowText(FindControl("MessageText"), text, isKey);
}

void CMsgWnd::SetButtons(int buttons) {
    UiControl* cancel = FindControl("cancel_btn");
    UiControl* confirm = FindControl("confirm_btn");
    // The controls are looked up first, but a value other than 0 or 1 changes nothing; e.g. 2
    // keeps the skin's buttons.
    if (buttons != 0 && buttons != 1) return;
    if (cancel) cancel->SetVisible(buttons == 1);
    if (confirm) confirm->SetVisible(true);
}

void CMsgWnd::FitToText() {
    QWidget* window = GetWidget();
    if (!window || !window->layout()) return;
    // The width never drops below the designed width or the minimum hint, and the height never
    // below the designed height. For example, a design of 400 x 200 with text needing 260 at width
    // 400 gives 400 x 260.
    const int width = std::max(designed_.width(), window->minimumSizeHint().width());
    window->resize(width, std::max(designed_.height(), HeightForWidth(window, width)));
}

bool CMsgWnd::OnClick(const std::string& name) {
    if (NameEquals(name, "confirm_btn")) {
        Close(1);
        return true;
    }
    if (NameEquals(name, "cancel_btn")) {
        Close(0);
        return true;
    }
    return false;
}

int MsgBox(WindowImplBase* owner, const std::string& title, const std::string& text, int dpi,
           bool textIsKey, int buttons) {
    CMsgWnd box;
    // A window that cannot be built counts as not confirmed.
    if (!box.Create(owner, "msgwnd", 0, 0, 0, 0)) return 0;
    box.SetTitle(title, textIsKey);
    box.SetMessage(text, textIsKey);
    box.SetDpi(dpi);
    // Buttons are set before fitting so their visibility is in the layout, and fitting precedes
    // centring so the final size is centred.
    box.SetButtons(buttons);
    box.FitToText();
    box.CenterWindow();
    // Any result other than 1, such as 0 from Escape or the system Close, becomes 0.
    return box.ShowModal() == 1 ? 1 : 0;
}

}  // namespace omni
