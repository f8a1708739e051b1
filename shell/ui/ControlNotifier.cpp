/*
 * Turns user actions on the skin's widgets into TNotifyUI messages for a notification target.
 * Attach walks a tree once, installs one shared event filter for focus and context-menu events,
 * and connects each control's signals according to its Qt class. Every notification goes through
 * SendNotify, which drops it while any SilentScope lives and otherwise delivers it to the target
 * found by walking from the sender up its parent widgets. Targets are stored as a named child
 * object of a tree's root, so a target is forgotten when that root is destroyed.
 */
#include "shell/ui/ControlNotifier.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>

#include "shell/ui/OptionGroups.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/SkinTree.h"

namespace omni {

namespace {

// Nesting count of live SilentScope objects; notifications are suppressed while it is above zero.
int g_silent = 0;

// Set on a widget once it is connected, so that Attach on an overlapping tree does not connect its
// signals twice.
constexpr const char* kAttachedProperty = "_omni_notifying";

// Holds a tree's notification target as a child of its root.
class TargetHolder final : public QObject {
public:
    // Parented to the root, so Qt deletes the holder together with the root widget.
    explicit TargetHolder(QWidget* root, INotifyUI* t) : QObject(root), target(t) {
        setObjectName(QStringLiteral("_omni_notify_target"));
    }
    INotifyUI* target;
};

TargetHolder* HolderOf(const QWidget* w) {
    // A widget being destroyed may hold null children while its own are
    // deleted (and they say "killfocus" on the way out).
    for (QObject* child : w->children()) {
        // The child is skipped when null; the object name alone identifies a TargetHolder, which
        // makes the static_cast below valid.
        if (child && child->objectName() == QLatin1String("_omni_notify_target")) {
            return static_cast<TargetHolder*>(child);
        }
    }
    return nullptr;
}

// Focus and context-menu events of every attached widget.
class EventWatcher final : public QObject {
public:
    // Always returns false, so the event still reaches the widget; only QWidget objects are given
    // this filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::FocusIn:
                ControlNotifier::SendNotify(w, NotifyType::SetFocus);
                break;
            case QEvent::FocusOut:
                ControlNotifier::SendNotify(w, NotifyType::KillFocus);
                break;
            case QEvent::ContextMenu: {
                const QPoint p = static_cast<QContextMenuEvent*>(event)->globalPos();
                // Each coordinate is masked to 16 bits and packed y high, x low: a point at (300,
                // 200) gives 200 << 16 | 300 = 13107500.
                const intptr_t lParam = (intptr_t(p.y() & 0xFFFF) << 16) | (p.x() & 0xFFFF);
                ControlNotifier::SendNotify(w, NotifyType::Menu, 0, lParam);
                break;
            }
            default:
                break;
        }
        return false;
    }
};

EventWatcher& Watcher() {
    // Created on first use and never deleted, so one instance filters every attached widget.
    static EventWatcher* watcher = new EventWatcher;
    return *watcher;
}

void AttachButton(QAbstractButton* button) {
    // A click that changed the option's state is followed by "selectchanged";
    // a grouped option tells only when it became selected.
    auto changed = std::make_shared<bool>(false);
    // Qt emits toggled before clicked, so this flag tells the click handler whether that click
    // really changed the state; toggles made inside a SilentScope do not set it.
    QObject::connect(button, &QAbstractButton::toggled, button, [changed](bool) {
        if (!SilentScope::Active()) *changed = true;
    });
    QObject::connect(button, &QAbstractButton::clicked, button, [button, changed](bool checked) {
        // The flag is consumed here, so a later click that leaves the state unchanged sends only
        // Click.
        const bool stateChanged = *changed;
        *changed = false;
        // A target's Notify may delete the button; the guard stops the second notification from
        // touching a dead widget.
        QPointer<QAbstractButton> alive(button);
        ControlNotifier::SendNotify(button, NotifyType::Click);
        if (alive && button->isCheckable() && stateChanged &&
            (checked || !OptionGroups::InGroup(button))) {
            ControlNotifier::SendNotify(button, NotifyType::SelectChanged);
        }
    });
}

void AttachSlider(QAbstractSlider* slider) {
    // While the handle is held down the value counts as moving; changes by keyboard or by code
    // arrive with the slider up and give ValueChanged.
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [slider](int) {
        ControlNotifier::SendNotify(slider, slider->isSliderDown() ? NotifyType::MoveValueChanged
                                                                   : NotifyType::ValueChanged);
    });
    // Ends a drag with one ValueChanged carrying the settled value.
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider,
                     [slider] { ControlNotifier::SendNotify(slider, NotifyType::ValueChanged); });
}

void AttachCombo(QComboBox* combo) {
    // The index at attach time, shared by copy with the lambda so it can report the previous
    // index.
    auto last = std::make_shared<int>(combo->currentIndex());
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo, last](int index) {
        // The stored index is updated even when SendNotify is silent, so the next user change
        // reports the true old index: going from 0 to 2 sends wParam 2, lParam 0.
        const int old = *last;
        *last = index;
        ControlNotifier::SendNotify(combo, NotifyType::ItemSelect, static_cast<uintptr_t>(index),
                                    old);
    });
}

void AttachOne(QWidget* w) {
    // Repeated attachment returns here, leaving the existing connections as they are.
    if (w->property(kAttachedProperty).toBool()) return;
    w->setProperty(kAttachedProperty, true);
    w->installEventFilter(&Watcher());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        AttachButton(button);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        AttachSlider(slider);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        AttachCombo(combo);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // textEdited is raised only for edits by the user, not for setText, so no SilentScope is
        // needed for this control.
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [edit] { ControlNotifier::SendNotify(edit, NotifyType::TextChanged); });
        QObject::connect(edit, &QLineEdit::returnPressed, edit,
                         [edit] { ControlNotifier::SendNotify(edit, NotifyType::Return); });
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        // textChanged also fires for changes made by code; those rely on the caller's SilentScope
        // to stay quiet.
        QObject::connect(rich, &QTextEdit::textChanged, rich,
                         [rich] { ControlNotifier::SendNotify(rich, NotifyType::TextChanged); });
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain,
                         [plain] { ControlNotifier::SendNotify(plain, NotifyType::TextChanged); });
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        QObject::connect(spin, &QSpinBox::valueChanged, spin,
                         [spin] { ControlNotifier::SendNotify(spin, NotifyType::ValueChanged); });
    }
}

void AttachTree(QWidget* w) {
    AttachOne(w);
    for (QWidget* child : SkinTree::Children(w))
        AttachTree(child);
}

}  // namespace

SilentScope::SilentScope() {
    // Nested scopes count up, so suppression lasts until the outermost one is destroyed.
    ++g_silent;
}
SilentScope::~SilentScope() {
    --g_silent;
}
bool SilentScope::Active() {
    return g_silent > 0;
}

namespace ControlNotifier {

void Attach(QWidget* root) {
    AttachTree(root);
}

void SetNotifyTarget(QWidget* root, INotifyUI* target) {
    // With a holder present, a non-null target replaces the old one and a null target removes the
    // holder.
    if (TargetHolder* holder = HolderOf(root)) {
        if (target) {
            holder->target = target;
        } else {
            delete holder;
        }
    } else if (target) {
        // A null target with no holder does nothing; otherwise the new holder becomes a child of
        // root.
        new TargetHolder(root, target);
    }
}

INotifyUI* NotifyTargetOf(const QWidget* w) {
    // The sender is checked first, then each parent widget, so the nearest holder wins.
    for (; w; w = w->parentWidget()) {
        if (TargetHolder* holder = HolderOf(w)) return holder->target;
    }
    return nullptr;
}

bool SendNotify(QWidget* sender, NotifyType type, uintptr_t wParam, intptr_t lParam) {
    // Returns false without a message when silent, when there is no sender, or when no target
    // exists up the chain.
    if (SilentScope::Active() || !sender) return false;
    INotifyUI* target = NotifyTargetOf(sender);
    if (!target) return false;
    TNotifyUI msg{type, QtControl::Of(sender), wParam, lParam};
    target->Notify(msg);
    return true;
}

}  // namespace ControlNotifier

}  // namespace omni
