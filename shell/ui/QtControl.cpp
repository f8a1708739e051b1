/*
 * Adapts each skin widget to the UiControl interface. Of() returns the adapter already attached to
 * a widget as a child QObject, or makes one through MakeControl(), which picks a subclass by the
 * widget's Qt type; the adapter is then deleted with its widget. The base class handles identity,
 * the tree (through SkinTree), visibility, text and attributes, and subclasses add selection,
 * values, list items or a palette colour. Containers override Insert() and Take(), which Adopt()
 * and RemoveAt() call. Changes are made inside a SilentScope, and notifications go out through
 * ControlNotifier only when a caller asks for them.
 */
#include "shell/ui/QtControl.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/UiColorPalette.h"
#include "platform/UiKeyButton.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"
#include "shell/ui/ColorPalette.h"
#include "shell/ui/ControlNotifier.h"
#include "shell/ui/OptionGroups.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/SkinAttributes.h"
#include "shell/ui/SkinColor.h"
#include "shell/ui/SkinList.h"
#include "shell/ui/SkinText.h"
#include "shell/ui/SkinTree.h"
#include "shell/ui/controls/CDeviceKeyButtonUI.h"

namespace omni {

namespace {

// A property on a root widget holding the visibility it is meant to have once added to a
// container; an absent property reads as visible.
constexpr const char* kDetachedVisible = "_omni_detached_visible";

// The explicit size lets a string_view without a terminating zero convert; both directions use
// UTF-8.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string S(const QString& s) {
    return s.toStdString();
}

// The skin list a widget is a row of, or null.
SkinList* ListOfRow(const QWidget* w) {
    return qobject_cast<SkinList*>(SkinTree::Parent(w));
}

// False when nothing is selected (CurSel() below zero) instead of asking the list for row -1.
bool IsSelectedRow(const QWidget* w, const SkinList& list) {
    return list.CurSel() >= 0 && list.Row(list.CurSel()) == w;
}

// Only selects; passing false leaves the list's selection as it is.
void SelectRow(QWidget* w, SkinList& list, bool selected, bool notify) {
    if (selected) list.Select(list.IndexOf(w), notify);
}

// Any other widget: a container, a label, an edit of text. A row of a skin
// list is selected through its list.
class PlainControl final : public QtControl, public UiSelectable {
public:
    explicit PlainControl(QWidget* w) : QtControl(w) {}
    // Selectable only while the widget sits as a row of a skin list; anywhere else callers get
    // null.
    UiSelectable* AsSelectable() override { return ListOfRow(widget_) ? this : nullptr; }
    bool IsSelected() const override {
        SkinList* list = ListOfRow(widget_);
        return list && IsSelectedRow(widget_, *list);
    }
    void SetSelected(bool selected, bool notify) override {
        if (SkinList* list = ListOfRow(widget_)) SelectRow(widget_, *list, selected, notify);
    }
};

// Buttons, options and check boxes.
class ButtonControl : public QtControl, public UiSelectable {
public:
    explicit ButtonControl(QAbstractButton* button) : QtControl(button), button_(button) {}
    bool IsSelected() const override { return button_->isChecked(); }
    void SetSelected(bool selected, bool notify) override {
        // A button that is a row of a skin list is selected through its list, as plain rows are.
        if (SkinList* list = ListOfRow(widget_)) return SelectRow(widget_, *list, selected, notify);
        // Nothing changes, and nothing is sent, for a non-checkable button or when the state
        // already matches.
        if (!button_->isCheckable() || button_->isChecked() == selected) return;
        {
            SilentScope silent;
            OptionGroups::SetChecked(button_, selected);
        }
        // Inside an option group the unchecking is not reported, only the check of the option that
        // became selected; outside a group both directions are.
        if (notify && (selected || !OptionGroups::InGroup(button_))) {
            ControlNotifier::SendNotify(button_, NotifyType::SelectChanged);
        }
    }

private:
    QAbstractButton* const button_;
};

// Adds the device key's own operations, each forwarded to the key widget, on top of button
// selection.
class KeyButtonControl final : public ButtonControl, public UiKeyButton {
public:
    explicit KeyButtonControl(CDeviceKeyButtonUI* key) : ButtonControl(key), key_(key) {}
    void Invalidate() override { key_->Invalidate(); }
    void SetLight(uint32_t rgb, int level, bool on) override { key_->SetLight(rgb, level, on); }
    bool IsAreaSelected() const override { return key_->AreaSelected(); }
    void SetAreaSelected(bool selected) override { key_->SetAreaSelected(selected); }
    void SetKeySetHidden(bool hidden) override { key_->SetKeySetHidden(hidden); }
    bool IsKeySetHidden() const override { return key_->KeySetHidden(); }

private:
    CDeviceKeyButtonUI* const key_;
};

// Sliders, progress bars and spin boxes share Qt's range operations.
template <class W>
class RangeControl final : public QtControl, public UiValueControl {
public:
    explicit RangeControl(W* w) : QtControl(w), w_(w) {}
    int GetValue() const override { return w_->value(); }
    void SetValue(int value) override {
        SilentScope silent;
        // A progress bar ignores values outside its range; the skin clamps.
        w_->setValue(std::clamp(value, w_->minimum(), std::max(w_->minimum(), w_->maximum())));
    }
    int GetMinValue() const override { return w_->minimum(); }
    int GetMaxValue() const override { return w_->maximum(); }
    void SetMinValue(int value) override {
        SilentScope silent;
        w_->setMinimum(value);
    }
    void SetMaxValue(int value) override {
        SilentScope silent;
        w_->setMaximum(value);
    }

private:
    W* const w_;
};

// A number edit keeps its range in the skin attributes "minvalue" and "maxvalue".
class EditControl final : public QtControl, public UiValueControl {
public:
    explicit EditControl(QLineEdit* edit) : QtControl(edit), edit_(edit) {}
    // Text that is not an integer reads as 0.
    int GetValue() const override { return edit_->text().toInt(); }
    void SetValue(int value) override {
        SilentScope silent;
        const QVariant min = edit_->property("minvalue");
        const QVariant max = edit_->property("maxvalue");
        // An unset bound leaves that side open: with only maxvalue 50, a value of 70 becomes 50
        // and -5 stays -5.
        const int lo = min.isValid() ? min.toInt() : INT_MIN;
        const int hi = max.isValid() ? max.toInt() : INT_MAX;
        edit_->setText(QString::number(std::clamp(value, lo, std::max(lo, hi))));
    }
    // An unset bound reads as 0 here, not as the open bound SetValue() uses.
    int GetMinValue() const override { return edit_->property("minvalue").toInt(); }
    int GetMaxValue() const override { return edit_->property("maxvalue").toInt(); }
    void SetMinValue(int value) override { SetAttribute("minvalue", std::to_string(value)); }
    void SetMaxValue(int value) override { SetAttribute("maxvalue", std::to_string(value)); }

private:
    QLineEdit* const edit_;
};

// One item of a combo, followed by a persistent index so that it keeps
// pointing at its row while others come and go.
class ComboItem final : public UiSelectable {
public:
    ComboItem(QComboBox* combo, int row)
        : combo_(combo), index_(combo->model()->index(row, combo->modelColumn())) {}

    // -1 once the row has left the model; the object itself stays in its combo control's cache.
    int Row() const { return index_.isValid() ? index_.row() : -1; }

    std::string GetName() const override { return {}; }
    std::string GetClass() const override { return "ListLabelElement"; }
    std::string GetUserData() const override {
        return Valid() ? S(combo_->itemData(Row(), kItemUserDataRole).toString()) : std::string();
    }
    void SetUserData(const std::string& data) override {
        if (Valid()) combo_->setItemData(Row(), Q(data), kItemUserDataRole);
    }
    // Null once the combo widget is destroyed, since combo_ is a QPointer.
    UiControl* GetParent() const override { return combo_ ? QtControl::Of(combo_) : nullptr; }
    UiControl* FindSubControl(std::string_view) override { return nullptr; }
    bool IsVisible() const override { return Valid() && !View()->isRowHidden(Row()); }
    void SetVisible(bool visible) override {
        if (Valid()) View()->setRowHidden(Row(), !visible);
    }
    // An item counts as enabled while its combo and its row still exist.
    bool IsEnabled() const override { return Valid(); }
    std::string GetText() const override {
        return Valid() ? S(combo_->itemText(Row())) : std::string();
    }
    void SetText(const std::string& text) override {
        if (!Valid()) return;
        SilentScope silent;
        // Clearing the text key role makes GetTextKey() report no key for a literal text.
        combo_->setItemData(Row(), QVariant(), kItemTextKeyRole);
        combo_->setItemText(Row(), Q(text));
    }
    void SetTextKey(const std::string& key) override {
        if (!Valid()) return;
        SilentScope silent;
        combo_->setItemData(Row(), Q(key), kItemTextKeyRole);
        // Stores the key and shows the resource manager's current text for it.
        combo_->setItemText(Row(), CResourceManager::GetInstance().Text(Q(key)));
    }
    std::string GetTextKey() const override {
        return Valid() ? S(combo_->itemData(Row(), kItemTextKeyRole).toString()) : std::string();
    }
    bool IsSelected() const override { return Valid() && combo_->currentIndex() == Row(); }
    void SetSelected(bool selected, bool notify) override {
        // Goes through the combo's list control so the selection and its notification match
        // SelectItem(); deselecting does nothing.
        if (Valid() && selected) QtControl::Of(combo_)->AsList()->SelectItem(Row(), notify);
    }

private:
    bool Valid() const { return combo_ && index_.isValid(); }
    QListView* View() const { return qobject_cast<QListView*>(combo_->view()); }

    // A QPointer, so an item that outlives its combo widget sees null and turns inert.
    QPointer<QComboBox> combo_;
    QPersistentModelIndex index_;
};

// A combo's items are its children.
class ComboControl final : public QtControl, public UiListControl {
public:
    explicit ComboControl(QComboBox* combo) : QtControl(combo), combo_(combo) {}

    int GetCount() const override { return combo_->count(); }
    UiControl* GetItemAt(int index) const override { return ItemAt(index); }
    int GetItemIndex(const UiControl* child) const override {
        // Looks only among cached items; an item whose row was removed reports -1 through Row().
        for (auto& item : items_) {
            if (item.get() == child) return item->Row();
        }
        return -1;
    }
    bool RemoveAt(int index) override {
        if (index < 0 || index >= combo_->count()) return false;
        SilentScope silent;
        combo_->removeItem(index);
        return true;
    }
    void RemoveAll() override {
        SilentScope silent;
        // Cached ComboItems stay; clearing invalidates their persistent indexes, so they act as
        // removed.
        combo_->clear();
    }

    int GetCurSel() const override { return combo_->currentIndex(); }
    bool SelectItem(int index, bool notify) override {
        // -1 clears the selection and never notifies.
        if (index == -1) {
            SilentScope silent;
            combo_->setCurrentIndex(-1);
            return true;
        }
        if (index < 0 || index >= combo_->count()) return false;
        const int old = combo_->currentIndex();
        {
            SilentScope silent;
            combo_->setCurrentIndex(index);
        }
        // ItemSelect carries the new index and the previous one; picking the current item again
        // sends nothing.
        if (notify && old != index) {
            ControlNotifier::SendNotify(combo_, NotifyType::ItemSelect,
                                        static_cast<uintptr_t>(index), old);
        }
        return true;
    }
    UiControl* AddListItem(const ListItemSpec& entry) override {
        SilentScope silent;
        const QString shown =
            entry.textIsKey ? CResourceManager::GetInstance().Text(Q(entry.text)) : Q(entry.text);
        combo_->addItem(shown, Q(entry.userData));
        // addItem appends, so the new item is the last row.
        const int row = combo_->count() - 1;
        if (entry.textIsKey) combo_->setItemData(row, Q(entry.text), kItemTextKeyRole);
        // The row's height comes from the spec through Qt's size-hint role.
        combo_->setItemData(row, QSize(0, entry.height), Qt::SizeHintRole);
        // Asking for the view makes the combo's popup: only a hidden row needs it.
        if (auto* view = entry.visible ? nullptr : qobject_cast<QListView*>(combo_->view())) {
            view->setRowHidden(row, true);
        }
        return ItemAt(row);
    }

private:
    // Returns the cached item whose row matches or makes and caches one, so repeated calls for a
    // row give the same pointer; null outside 0 to count-1.
    ComboItem* ItemAt(int row) const {
        if (row < 0 || row >= combo_->count()) return nullptr;
        for (auto& item : items_) {
            if (item->Row() == row) return item.get();
        }
        items_.push_back(std::make_unique<ComboItem>(combo_, row));
        return items_.back().get();
    }

    QComboBox* const combo_;
    // Mutable so const lookups can fill the cache; no entry is ever erased from it, only
    // invalidated.
    mutable std::vector<std::unique_ptr<ComboItem>> items_;
};

// A skin list: rows are any widgets; AddListItem() makes a text row.
class SkinListControl final : public QtControl, public UiListControl {
public:
    explicit SkinListControl(SkinList* list) : QtControl(list), list_(list) {}

    int GetCurSel() const override { return list_->CurSel(); }
    bool SelectItem(int index, bool notify) override { return list_->Select(index, notify); }
    UiControl* AddListItem(const ListItemSpec& entry) override {
        SilentScope silent;
        auto* element = new SkinListElement;
        // A text row takes its fixed height from the spec and keeps its user data in the
        // "userdata" property, which GetUserData() reads.
        element->setFixedHeight(entry.height);
        element->setProperty("userdata", Q(entry.userData));
        if (entry.textIsKey) {
            SetWidgetTextKey(element, Q(entry.text));
        } else {
            element->SetText(Q(entry.text));
        }
        list_->InsertRow(element);
        element->setVisible(entry.visible);
        ControlNotifier::Attach(element);
        return Of(element);
    }

protected:
    void Insert(QWidget* child, bool visible) override {
        list_->InsertRow(child);
        child->setVisible(visible);
    }
    // The skin list takes a row out by its position, not by the widget.
    void Take(QWidget*, int index) override { list_->TakeRow(index); }

private:
    SkinList* const list_;
};

// A tab layout: its items are its pages.
class StackControl final : public QtControl, public UiListControl {
public:
    explicit StackControl(QStackedWidget* stack) : QtControl(stack), stack_(stack) {}

    int GetCurSel() const override { return stack_->currentIndex(); }
    // Pages change without any notification; the notify flag is ignored.
    bool SelectItem(int index, bool) override {
        if (index < 0 || index >= stack_->count()) return false;
        SilentScope silent;
        stack_->setCurrentIndex(index);
        return true;
    }

protected:
    void Insert(QWidget* child, bool) override { stack_->addWidget(child); }
    // removeWidget only takes the page out of the stack; RemoveAt() deletes it afterwards.
    void Take(QWidget* child, int) override { stack_->removeWidget(child); }

private:
    QStackedWidget* const stack_;
};

class PaletteControl final : public QtControl, public UiColorPalette {
public:
    explicit PaletteControl(ColorPalette* palette) : QtControl(palette), palette_(palette) {}
    Argb GetSelectColor() const override { return ColorToArgb(palette_->SelectColor()); }
    void SetSelectColor(Argb color) override {
        SilentScope silent;
        palette_->SetSelectColor(ArgbToColor(color));
    }

private:
    ColorPalette* const palette_;
};

// The adapter for a widget's kind; the most special kind first.
QtControl* MakeControl(QWidget* w) {
    // Device key buttons are buttons too, so they must be tried before the general button case.
    if (auto* key = qobject_cast<CDeviceKeyButtonUI*>(w)) return new KeyButtonControl(key);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return new ButtonControl(button);
    // Progress bars and spin boxes are not sliders but share value(), minimum() and maximum(),
    // which is all RangeControl needs.
    if (auto* slider = qobject_cast<QAbstractSlider*>(w)) return new RangeControl(slider);
    if (auto* progress = qobject_cast<QProgressBar*>(w)) return new RangeControl(progress);
    if (auto* spin = qobject_cast<QSpinBox*>(w)) return new RangeControl(spin);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return new EditControl(edit);
    if (auto* combo = qobject_cast<QComboBox*>(w)) return new ComboControl(combo);
    if (auto* list = qobject_cast<SkinList*>(w)) return new SkinListControl(list);
    if (auto* stack = qobject_cast<QStackedWidget*>(w)) return new StackControl(stack);
    if (auto* palette = qobject_cast<ColorPalette*>(w)) return new PaletteControl(palette);
    // Anything else, skin list rows included, gets a plain control.
    return new PlainControl(w);
}

}  // namespace

// Parenting to the widget makes the control a child object, deleted with the widget and found
// again by Of().
QtControl::QtControl(QWidget* widget) : QObject(widget), widget_(widget) {
    setObjectName(QStringLiteral("_omni_control"));
}

QtControl::~QtControl() = default;

QtControl* QtControl::Of(QWidget* widget) {
    if (!widget) return nullptr;
    // Any direct QtControl child counts, whatever its name; without one, a new adapter is made,
    // and it attaches itself through its constructor.
    if (auto* existing = widget->findChild<QtControl*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return MakeControl(widget);
}

QWidget* QtControl::WidgetOf(const UiControl* control) {
    // Null for controls that are not widget adapters, such as combo items, so Add() refuses them.
    auto* qt = dynamic_cast<const QtControl*>(control);
    return qt ? qt->widget_ : nullptr;
}

void QtControl::SetDetachedVisible(QWidget* root, bool visible) {
    root->setProperty(kDetachedVisible, visible);
}

// Identity.

std::string QtControl::GetName() const {
    return S(widget_->objectName());
}

std::string QtControl::GetClass() const {
    return S(SkinTree::ClassOf(widget_));
}

std::string QtControl::GetUserData() const {
    return S(widget_->property("userdata").toString());
}

void QtControl::SetUserData(const std::string& data) {
    widget_->setProperty("userdata", Q(data));
}

// Tree.

UiControl* QtControl::GetParent() const {
    // When SkinTree gives no parent, Of(null) yields null.
    return Of(SkinTree::Parent(widget_));
}

int QtControl::GetCount() const {
    return static_cast<int>(SkinTree::Children(widget_).size());
}

UiControl* QtControl::GetItemAt(int index) const {
    const QList<QWidget*> children = SkinTree::Children(widget_);
    if (index < 0 || index >= children.size()) return nullptr;
    return Of(children[index]);
}

int QtControl::GetItemIndex(const UiControl* child) const {
    QWidget* w = WidgetOf(child);
    // -1 for a control that isn't a widget adapter or isn't among this widget's skin children.
    return w ? static_cast<int>(SkinTree::Children(widget_).indexOf(w)) : -1;
}

UiControl* QtControl::FindSubControl(std::string_view name) {
    return Of(SkinTree::Find(widget_, Q(name)));
}

bool QtControl::Add(UiControl* child) {
    QWidget* w = WidgetOf(child);
    // The child's current visibility is carried over; for a detached root that is its recorded
    // flag.
    return w && Adopt(w, child->IsVisible());
}

bool QtControl::Adopt(QWidget* w, bool visible) {
    // Refuses the widget itself, any ancestor (which would make a cycle) and leaf controls,
    // leaving w untouched.
    if (w == widget_ || w->isAncestorOf(widget_) || SkinTree::IsLeaf(widget_)) return false;
    // The flag only matters before adding; from here on the `visible` argument rules.
    w->setProperty(kDetachedVisible, QVariant());
    Insert(w, visible);
    // Groups are joined after Insert() so that option->window() already names the new window.
    OptionGroups::RegisterTree(w);
    ControlNotifier::Attach(w);
    return true;
}

void QtControl::Insert(QWidget* w, bool visible) {
    if (auto* box = qobject_cast<QBoxLayout*>(widget_->layout())) {
        // Before a closing stretch, so the stretch keeps the row packed.
        int at = box->count();
        // With two widgets and a trailing stretch, count is 3 and the new widget goes in at 2.
        if (at > 0 && box->itemAt(at - 1)->spacerItem()) --at;
        box->insertWidget(at, w);
    } else if (auto* grid = qobject_cast<QGridLayout*>(widget_->layout())) {
        // Each widget added to a grid starts a new row in the first column.
        grid->addWidget(w, grid->rowCount(), 0);
    } else if (QLayout* layout = widget_->layout()) {
        layout->addWidget(w);
    } else {
        // Without a layout the widget is only reparented; reparenting hides it, which the
        // setVisible below undoes when asked.
        w->setParent(widget_);
    }
    w->setVisible(visible);
}

bool QtControl::RemoveAt(int index) {
    SilentScope silent;
    const QList<QWidget*> children = SkinTree::Children(widget_);
    if (index < 0 || index >= children.size()) return false;
    QWidget* w = children[index];
    // Take() runs first, while the container still holds the widget at this index.
    Take(w, index);
    // Deleted once the current event is over: the caller may be its handler.
    w->hide();
    // Unparenting takes the widget out of this control's children at once, before deleteLater()
    // runs.
    w->setParent(nullptr);
    w->deleteLater();
    return true;
}

void QtControl::Take(QWidget* w, int) {
    if (QLayout* layout = widget_->layout()) layout->removeWidget(w);
}

void QtControl::RemoveAll() {
    SilentScope silent;
    // Backwards, so each removal leaves the indexes still to visit unchanged.
    for (int i = GetCount() - 1; i >= 0; --i)
        RemoveAt(i);
}

// Common state.

bool QtControl::IsVisible() const {
    // A window (a root not yet added) reports its recorded flag, visible when none was recorded,
    // not Qt's own state.
    if (widget_->isWindow())
        return widget_->property(kDetachedVisible).toBool() ||
               !widget_->property(kDetachedVisible).isValid();
    // isHidden() is the widget's own flag, so a shown child of a hidden parent still counts as
    // visible.
    return !widget_->isHidden();
}

void QtControl::SetVisible(bool visible) {
    SilentScope silent;
    if (widget_->isWindow()) {
        // Only recorded; a detached root is not shown on screen.
        SetDetachedVisible(widget_, visible);
    } else {
        widget_->setVisible(visible);
    }
}

bool QtControl::IsEnabled() const {
    // Only the widget's own disabling counts: a widget disabled through a disabled ancestor still
    // reads as enabled.
    return !widget_->testAttribute(Qt::WA_ForceDisabled);
}

void QtControl::SetEnabled(bool enabled) {
    SilentScope silent;
    widget_->setEnabled(enabled);
}

std::string QtControl::GetText() const {
    return S(WidgetText(widget_));
}

void QtControl::SetText(const std::string& text) {
    SilentScope silent;
    // Clearing the key keeps the literal text, and GetTextKey() then returns empty.
    widget_->setProperty("textkey", QVariant());
    SetWidgetText(widget_, Q(text));
}

void QtControl::SetTextKey(const std::string& key) {
    SilentScope silent;
    SetWidgetTextKey(widget_, Q(key));
}

std::string QtControl::GetTextKey() const {
    return S(widget_->property("textkey").toString());
}

void QtControl::SetToolTip(const std::string& text) {
    widget_->setToolTip(Q(text));
}

Argb QtControl::GetBkColor() const {
    return ColorToArgb(PropertyColor(widget_, "bkcolor"));
}

void QtControl::SetBkColor(Argb color) {
    // Stored as an unsigned property that GetBkColor() reads back; update() schedules a repaint.
    widget_->setProperty("bkcolor", QVariant::fromValue<uint>(color));
    widget_->update();
}

void QtControl::SetAttribute(std::string_view name, std::string_view value) {
    SilentScope silent;
    SkinAttributes::Set(widget_, name, value);
}

std::string QtControl::GetAttribute(std::string_view name) const {
    return SkinAttributes::Get(widget_, name);
}

void QtControl::SetFocus() {
    SilentScope silent;
    widget_->setFocus(Qt::OtherFocusReason);
}

void QtControl::Invalidate() {
    widget_->update();
}

}  // namespace omni
