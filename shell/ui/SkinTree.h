#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class QWidget;

namespace omni {

// The skin's view of a widget tree: which widgets are controls, their skin
// classes, and children in layout order. Qt's own helper widgets (scroll
// area viewports, a list's row column...) are not controls and are looked
// through.
namespace SkinTree {

// "Button", "Option", "Label", "Combo", "Slider", "Progress", "Edit",
// "RichEdit", "TabLayout", "HorizontalLayout", "VerticalLayout", "List",
// "Container", "Control", or the dynamic property `skinclass`.
QString ClassOf(const QWidget* widget);

// Children in layout order: the pages of a tab layout, the rows of a list,
// the widgets of a layout and then any placed freely. Leaves have none.
QList<QWidget*> Children(const QWidget* widget);

// The nearest ancestor that is a control; null at a tree's root.
QWidget* Parent(const QWidget* widget);

// Depth first through the subtree below root, names compared without
// regard to case.
QWidget* Find(const QWidget* root, QStringView name);

// Widgets whose children are their own business (buttons, labels, edits...).
bool IsLeaf(const QWidget* widget);

// A widget that the skin does not see as a control.
bool IsHelper(const QWidget* widget);

// Marks a widget as a helper (for widgets that controls make internally).
void MarkHelper(QWidget* widget);

// Marks a helper whose children the skin sees as its parent's own (a device
// picture keeps its keys on such a surface).
void MarkLookThrough(QWidget* helper);

}  // namespace SkinTree

}  // namespace omni
