/*
 * Gives the skin its own view of a Qt widget tree, which differs from plain QObject parentage.
 * ClassOf names a widget's skin class, Children lists the widgets the skin sees below it in layout
 * order, Parent climbs past helpers, and Find searches the Children tree by name. Helpers, meaning
 * Qt's `qt_`-named internals and widgets marked by MarkHelper, are skipped. A look-through
 * helper's children are listed as its parent's own. Nothing is cached: Children and Find recompute
 * on each call.
 */
#include "shell/ui/SkinTree.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>

#include "shell/ui/SkinList.h"

namespace omni::SkinTree {

namespace {

constexpr const char* kHelperProperty = "_omni_helper";
constexpr const char* kLookThroughProperty = "_omni_look_through";

// Widget kinds, most specific first, and the skin class each stands for.
struct KindRow {
    const QMetaObject* meta;
    const char* skinClass;
};

// ClassOf takes the first row a widget inherits, so order decides. A QSpinBox matches the
// QAbstractSpinBox row and becomes "Edit", and checkboxes and radio buttons are named here before
// ClassOf's generic button rule.
const KindRow kKinds[] = {
    {&SkinList::staticMetaObject, "List"},
    {&QStackedWidget::staticMetaObject, "TabLayout"},
    {&QComboBox::staticMetaObject, "Combo"},
    {&QAbstractSlider::staticMetaObject, "Slider"},
    {&QProgressBar::staticMetaObject, "Progress"},
    {&QLineEdit::staticMetaObject, "Edit"},
    {&QAbstractSpinBox::staticMetaObject, "Edit"},
    {&QTextEdit::staticMetaObject, "RichEdit"},
    {&QPlainTextEdit::staticMetaObject, "RichEdit"},
    {&QLabel::staticMetaObject, "Label"},
    {&QCheckBox::staticMetaObject, "Option"},
    {&QRadioButton::staticMetaObject, "Option"},
};

// Walks the meta-object chain by pointer, so a QMetaObject taken from the table can be tested at
// run time. A subclass without Q_OBJECT is seen as its nearest ancestor that has one.
bool Inherits(const QWidget* w, const QMetaObject* meta) {
    for (const QMetaObject* m = w->metaObject(); m; m = m->superClass()) {
        if (m == meta) return true;
    }
    return false;
}

}  // namespace

bool IsLeaf(const QWidget* w) {
    // Scroll areas and lists are ruled out first so their content is still walked, whatever base
    // they share with the leaf kinds below. QTextEdit and QPlainTextEdit are leaves through
    // QAbstractScrollArea.
    if (qobject_cast<const QScrollArea*>(w) || qobject_cast<const SkinList*>(w)) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

namespace {

// Nested layouts are flattened in place, keeping layout order. Spacer items have neither a widget
// nor a layout and add nothing.
void CollectLayout(const QLayout* layout, QList<QWidget*>& out) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            if (!IsHelper(w)) out.append(w);
        } else if (QLayout* inner = item->layout()) {
            CollectLayout(inner, out);
        }
    }
}

}  // namespace

bool IsHelper(const QWidget* w) {
    return w->objectName().startsWith(QLatin1String("qt_")) ||
           w->property(kHelperProperty).toBool();
}

void MarkHelper(QWidget* w) {
    w->setProperty(kHelperProperty, true);
}

void MarkLookThrough(QWidget* w) {
    MarkHelper(w);
    w->setProperty(kLookThroughProperty, true);
}

QString ClassOf(const QWidget* w) {
    if (const QVariant cls = w->property("skinclass"); cls.isValid()) return cls.toString();
    for (const KindRow& row : kKinds) {
        if (Inherits(w, row.meta)) return QString::fromLatin1(row.skinClass);
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        return QString::fromLatin1(button->isCheckable() ? "Option" : "Button");
    }
    // Only box layouts name a direction: a plain QWidget with a QHBoxLayout is "HorizontalLayout",
    // while a grid layout falls through to the last rule.
    if (auto* box = qobject_cast<const QBoxLayout*>(w->layout())) {
        const bool horizontal = box->direction() == QBoxLayout::LeftToRight ||
                                box->direction() == QBoxLayout::RightToLeft;
        return QString::fromLatin1(horizontal ? "HorizontalLayout" : "VerticalLayout");
    }
    // A widget with no layout and no skin-visible children, such as an empty custom QWidget, is
    // "Control".
    return QString::fromLatin1(Children(w).isEmpty() ? "Control" : "Container");
}

QList<QWidget*> Children(const QWidget* w) {
    QList<QWidget*> out;
    // Lists, stacks and scroll areas return only their rows, pages or content widget, and their
    // other QObject children are never listed. Stack pages are included whether or not they are
    // current.
    if (auto* list = qobject_cast<const SkinList*>(w)) {
        for (int i = 0; i < list->Count(); ++i)
            out.append(list->Row(i));
        return out;
    }
    if (auto* stack = qobject_cast<const QStackedWidget*>(w)) {
        for (int i = 0; i < stack->count(); ++i)
            out.append(stack->widget(i));
        return out;
    }
    if (auto* scroll = qobject_cast<const QScrollArea*>(w)) {
        if (scroll->widget()) out.append(scroll->widget());
        return out;
    }
    if (IsLeaf(w)) return out;
    if (w->layout()) CollectLayout(w->layout(), out);
    for (QObject* child : w->children()) {
        auto* cw = qobject_cast<QWidget*>(child);
        // Widgets already taken from the layout are not listed twice, and child windows are left
        // out of the tree.
        if (!cw || cw->isWindow() || out.contains(cw)) continue;
        if (cw->property(kLookThroughProperty).toBool()) {
            // The helper's own skin children take its place in the list.
            out.append(Children(cw));
        } else if (!IsHelper(cw)) {
            out.append(cw);
        }
    }
    return out;
}

QWidget* Parent(const QWidget* w) {
    // The climb stops at a window, so a helper window above the root, such as SkinWindow, gives
    // null.
    if (w->isWindow()) return nullptr;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (!IsHelper(p)) return p;
        if (p->isWindow()) return nullptr;
    }
    return nullptr;
}

QWidget* Find(const QWidget* root, QStringView name) {
    for (QWidget* child : Children(root)) {
        // Pre-order: each child is compared before its subtree, and root itself is never compared.
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
        if (QWidget* found = Find(child, name)) return found;
    }
    return nullptr;
}

}  // namespace omni::SkinTree
