#include "shell/ui/QtControl.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QListView>
#include <QPersistentModelIndex>
#include <QProgressBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>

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

constexpr const char* kDetachedVisible = "_omni_detached_visible";

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string S(const QString& s) {
    return s.toStdString();
}

// The range an edit accepts, from its skin attributes.
std::pair<int, int> EditRange(const QWidget* w) {
    const QVariant min = w->property("minvalue");
    const QVariant max = w->property("maxvalue");
    return {min.isValid() ? min.toInt() : INT_MIN, max.isValid() ? max.toInt() : INT_MAX};
}

}  // namespace

// One item of a combo, followed by a persistent index so that it keeps
// pointing at its row while others come and go.
class QtControl::ComboItem final : public UiControl {
public:
    ComboItem(QComboBox* combo, int row)
        : combo_(combo), index_(combo->model()->index(row, combo->modelColumn())) {}

    int Row() const { return index_.isValid() ? index_.row() : -1; }

    std::string GetName() const override { return {}; }
    std::string GetClass() const override { return "ListLabelElement"; }
    std::string GetUserData() const override {
        return Valid() ? S(combo_->itemData(Row(), kItemUserDataRole).toString()) : std::string();
    }
    void SetUserData(const std::string& data) override {
        if (Valid()) combo_->setItemData(Row(), Q(data), kItemUserDataRole);
    }
    UiControl* GetParent() const override { return combo_ ? QtControl::Of(combo_) : nullptr; }
    UiControl* FindSubControl(std::string_view) override { return nullptr; }
    bool IsVisible() const override { return Valid() && !View()->isRowHidden(Row()); }
    void SetVisible(bool visible) override {
        if (Valid()) View()->setRowHidden(Row(), !visible);
    }
    bool IsEnabled() const override { return Valid(); }
    std::string GetText() const override {
        return Valid() ? S(combo_->itemText(Row())) : std::string();
    }
    void SetText(const std::string& text) override {
        if (!Valid()) return;
        SilentScope silent;
        combo_->setItemData(Row(), QVariant(), kItemTextKeyRole);
        combo_->setItemText(Row(), Q(text));
    }
    void SetTextKey(const std::string& key) override {
        if (!Valid()) return;
        SilentScope silent;
        combo_->setItemData(Row(), Q(key), kItemTextKeyRole);
        combo_->setItemText(Row(), CResourceManager::GetInstance().Text(Q(key)));
    }
    std::string GetTextKey() const override {
        return Valid() ? S(combo_->itemData(Row(), kItemTextKeyRole).toString()) : std::string();
    }
    bool IsSelected() const override { return Valid() && combo_->currentIndex() == Row(); }
    void SetSelected(bool selected, bool notify) override {
        if (Valid() && selected) QtControl::Of(combo_)->SelectItem(Row(), notify);
    }

private:
    bool Valid() const { return combo_ && index_.isValid(); }
    QListView* View() const { return qobject_cast<QListView*>(combo_->view()); }

    QPointer<QComboBox> combo_;
    QPersistentModelIndex index_;
};

QtControl::QtControl(QWidget* widget) : QObject(widget), widget_(widget) {
    setObjectName(QStringLiteral("_omni_control"));
}

QtControl::~QtControl() = default;

QtControl* QtControl::Of(QWidget* widget) {
    if (!widget) return nullptr;
    if (auto* existing = widget->findChild<QtControl*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new QtControl(widget);
}

QWidget* QtControl::WidgetOf(const UiControl* control) {
    auto* qt = dynamic_cast<const QtControl*>(control);
    return qt ? qt->widget_ : nullptr;
}

void QtControl::SetDetachedVisible(QWidget* root, bool visible) {
    root->setProperty(kDetachedVisible, visible);
}

QtControl::ComboItem* QtControl::ComboItemAt(int row) const {
    auto* combo = qobject_cast<QComboBox*>(widget_);
    if (!combo || row < 0 || row >= combo->count()) return nullptr;
    for (auto& item : comboItems_) {
        if (item->Row() == row) return item.get();
    }
    comboItems_.push_back(std::make_unique<ComboItem>(combo, row));
    return comboItems_.back().get();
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
    return Of(SkinTree::Parent(widget_));
}

int QtControl::GetCount() const {
    if (auto* combo = qobject_cast<QComboBox*>(widget_)) return combo->count();
    return static_cast<int>(SkinTree::Children(widget_).size());
}

UiControl* QtControl::GetItemAt(int index) const {
    if (qobject_cast<QComboBox*>(widget_)) return ComboItemAt(index);
    const QList<QWidget*> children = SkinTree::Children(widget_);
    if (index < 0 || index >= children.size()) return nullptr;
    return Of(children[index]);
}

int QtControl::GetItemIndex(const UiControl* child) const {
    if (qobject_cast<QComboBox*>(widget_)) {
        for (auto& item : comboItems_) {
            if (item.get() == child) return item->Row();
        }
        return -1;
    }
    QWidget* w = WidgetOf(child);
    return w ? static_cast<int>(SkinTree::Children(widget_).indexOf(w)) : -1;
}

UiControl* QtControl::FindSubControl(std::string_view name) {
    return Of(SkinTree::Find(widget_, Q(name)));
}

bool QtControl::Add(UiControl* child) {
    QWidget* w = WidgetOf(child);
    if (!w || w == widget_ || w->isAncestorOf(widget_) || SkinTree::IsLeaf(widget_)) return false;
    const bool visible = child->IsVisible();
    w->setProperty(kDetachedVisible, QVariant());
    if (auto* stack = qobject_cast<QStackedWidget*>(widget_)) {
        stack->addWidget(w);
    } else if (auto* list = qobject_cast<SkinList*>(widget_)) {
        list->InsertRow(w);
        w->setVisible(visible);
    } else {
        if (auto* box = qobject_cast<QBoxLayout*>(widget_->layout())) {
            // Before a closing stretch, so the stretch keeps the row packed.
            int at = box->count();
            if (at > 0 && box->itemAt(at - 1)->spacerItem()) --at;
            box->insertWidget(at, w);
        } else if (auto* grid = qobject_cast<QGridLayout*>(widget_->layout())) {
            grid->addWidget(w, grid->rowCount(), 0);
        } else if (QLayout* layout = widget_->layout()) {
            layout->addWidget(w);
        } else {
            w->setParent(widget_);
        }
        w->setVisible(visible);
    }
    OptionGroups::RegisterTree(w);
    ControlNotifier::Attach(w);
    return true;
}

bool QtControl::RemoveAt(int index) {
    SilentScope silent;
    if (auto* combo = qobject_cast<QComboBox*>(widget_)) {
        if (index < 0 || index >= combo->count()) return false;
        combo->removeItem(index);
        return true;
    }
    const QList<QWidget*> children = SkinTree::Children(widget_);
    if (index < 0 || index >= children.size()) return false;
    QWidget* w = children[index];
    if (auto* stack = qobject_cast<QStackedWidget*>(widget_)) {
        stack->removeWidget(w);
    } else if (auto* list = qobject_cast<SkinList*>(widget_)) {
        list->TakeRow(index);
    } else if (QLayout* layout = widget_->layout()) {
        layout->removeWidget(w);
    }
    // Deleted once the current event is over: the caller may be its handler.
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
    return true;
}

void QtControl::RemoveAll() {
    SilentScope silent;
    if (auto* combo = qobject_cast<QComboBox*>(widget_)) {
        combo->clear();
        return;
    }
    for (int i = GetCount() - 1; i >= 0; --i)
        RemoveAt(i);
}

// Common state.

bool QtControl::IsVisible() const {
    if (widget_->isWindow())
        return widget_->property(kDetachedVisible).toBool() ||
               !widget_->property(kDetachedVisible).isValid();
    return !widget_->isHidden();
}

void QtControl::SetVisible(bool visible) {
    SilentScope silent;
    if (widget_->isWindow()) {
        SetDetachedVisible(widget_, visible);
    } else {
        widget_->setVisible(visible);
    }
}

bool QtControl::IsEnabled() const {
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
    if (auto* key = qobject_cast<CDeviceKeyButtonUI*>(widget_)) {
        key->Invalidate();
    } else {
        widget_->update();
    }
}

// Options.

bool QtControl::IsSelected() const {
    if (auto* button = qobject_cast<QAbstractButton*>(widget_)) return button->isChecked();
    if (auto* list = qobject_cast<SkinList*>(SkinTree::Parent(widget_))) {
        return list->CurSel() >= 0 && list->Row(list->CurSel()) == widget_;
    }
    return false;
}

void QtControl::SetSelected(bool selected, bool notify) {
    if (auto* list = qobject_cast<SkinList*>(SkinTree::Parent(widget_))) {
        if (selected) Of(list)->SelectItem(list->IndexOf(widget_), notify);
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget_);
    if (!button || !button->isCheckable() || button->isChecked() == selected) return;
    {
        SilentScope silent;
        OptionGroups::SetChecked(button, selected);
    }
    if (notify && (selected || !OptionGroups::InGroup(button))) {
        ControlNotifier::SendNotify(button, "selectchanged");
    }
}

// Values.

int QtControl::GetValue() const {
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget_)) return slider->value();
    if (auto* progress = qobject_cast<QProgressBar*>(widget_)) return progress->value();
    if (auto* spin = qobject_cast<QSpinBox*>(widget_)) return spin->value();
    if (auto* edit = qobject_cast<QLineEdit*>(widget_)) return edit->text().toInt();
    return 0;
}

void QtControl::SetValue(int value) {
    SilentScope silent;
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget_)) {
        slider->setValue(value);
    } else if (auto* progress = qobject_cast<QProgressBar*>(widget_)) {
        // A progress bar ignores values outside its range; the skin clamps.
        progress->setValue(std::clamp(value, progress->minimum(), progress->maximum()));
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget_)) {
        spin->setValue(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget_)) {
        const auto [min, max] = EditRange(edit);
        edit->setText(QString::number(std::clamp(value, min, std::max(min, max))));
    }
}

int QtControl::GetMinValue() const {
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget_)) return slider->minimum();
    if (auto* progress = qobject_cast<QProgressBar*>(widget_)) return progress->minimum();
    if (auto* spin = qobject_cast<QSpinBox*>(widget_)) return spin->minimum();
    return widget_->property("minvalue").toInt();
}

int QtControl::GetMaxValue() const {
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget_)) return slider->maximum();
    if (auto* progress = qobject_cast<QProgressBar*>(widget_)) return progress->maximum();
    if (auto* spin = qobject_cast<QSpinBox*>(widget_)) return spin->maximum();
    return widget_->property("maxvalue").toInt();
}

void QtControl::SetMinValue(int value) {
    SilentScope silent;
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget_)) {
        slider->setMinimum(value);
    } else if (auto* progress = qobject_cast<QProgressBar*>(widget_)) {
        progress->setMinimum(value);
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget_)) {
        spin->setMinimum(value);
    } else if (qobject_cast<QLineEdit*>(widget_)) {
        SkinAttributes::Set(widget_, "minvalue", std::to_string(value));
    }
}

void QtControl::SetMaxValue(int value) {
    SilentScope silent;
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget_)) {
        slider->setMaximum(value);
    } else if (auto* progress = qobject_cast<QProgressBar*>(widget_)) {
        progress->setMaximum(value);
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget_)) {
        spin->setMaximum(value);
    } else if (qobject_cast<QLineEdit*>(widget_)) {
        SkinAttributes::Set(widget_, "maxvalue", std::to_string(value));
    }
}

// Lists, combos and tab layouts.

int QtControl::GetCurSel() const {
    if (auto* combo = qobject_cast<QComboBox*>(widget_)) return combo->currentIndex();
    if (auto* list = qobject_cast<SkinList*>(widget_)) return list->CurSel();
    if (auto* stack = qobject_cast<QStackedWidget*>(widget_)) return stack->currentIndex();
    return -1;
}

bool QtControl::SelectItem(int index, bool notify) {
    if (auto* list = qobject_cast<SkinList*>(widget_)) return list->Select(index, notify);
    if (auto* combo = qobject_cast<QComboBox*>(widget_)) {
        if (index == -1) {
            SilentScope silent;
            combo->setCurrentIndex(-1);
            return true;
        }
        if (index < 0 || index >= combo->count()) return false;
        const int old = combo->currentIndex();
        {
            SilentScope silent;
            combo->setCurrentIndex(index);
        }
        if (notify && old != index) {
            ControlNotifier::SendNotify(combo, "itemselect", static_cast<uintptr_t>(index), old);
        }
        return true;
    }
    if (auto* stack = qobject_cast<QStackedWidget*>(widget_)) {
        if (index < 0 || index >= stack->count()) return false;
        SilentScope silent;
        stack->setCurrentIndex(index);
        return true;
    }
    return false;
}

UiControl* QtControl::AddListItem(const ListItemSpec& entry) {
    SilentScope silent;
    const QString shown =
        entry.textIsKey ? CResourceManager::GetInstance().Text(Q(entry.text)) : Q(entry.text);
    if (auto* combo = qobject_cast<QComboBox*>(widget_)) {
        combo->addItem(shown, Q(entry.userData));
        const int row = combo->count() - 1;
        if (entry.textIsKey) combo->setItemData(row, Q(entry.text), kItemTextKeyRole);
        combo->setItemData(row, QSize(0, entry.height), Qt::SizeHintRole);
        if (auto* view = qobject_cast<QListView*>(combo->view())) {
            view->setRowHidden(row, !entry.visible);
        }
        return ComboItemAt(row);
    }
    auto* list = qobject_cast<SkinList*>(widget_);
    if (!list) return nullptr;
    auto* element = new SkinListElement;
    element->setFixedHeight(entry.height);
    element->setProperty("userdata", Q(entry.userData));
    if (entry.textIsKey) {
        SetWidgetTextKey(element, Q(entry.text));
    } else {
        element->SetText(shown);
    }
    list->InsertRow(element);
    element->setVisible(entry.visible);
    ControlNotifier::Attach(element);
    return Of(element);
}

// Colour palettes.

Argb QtControl::GetSelectColor() const {
    auto* palette = qobject_cast<ColorPalette*>(widget_);
    return palette ? ColorToArgb(palette->SelectColor()) : 0;
}

void QtControl::SetSelectColor(Argb color) {
    if (auto* palette = qobject_cast<ColorPalette*>(widget_)) {
        SilentScope silent;
        palette->SetSelectColor(ArgbToColor(color));
    }
}

// Device key buttons.

void QtControl::SetLight(uint32_t rgb, int level, bool on) {
    if (auto* key = qobject_cast<CDeviceKeyButtonUI*>(widget_)) key->SetLight(rgb, level, on);
}

bool QtControl::IsAreaSelected() const {
    auto* key = qobject_cast<CDeviceKeyButtonUI*>(widget_);
    return key && key->AreaSelected();
}

void QtControl::SetAreaSelected(bool selected) {
    if (auto* key = qobject_cast<CDeviceKeyButtonUI*>(widget_)) key->SetAreaSelected(selected);
}

void QtControl::SetKeySetHidden(bool hidden) {
    if (auto* key = qobject_cast<CDeviceKeyButtonUI*>(widget_)) key->SetKeySetHidden(hidden);
}

bool QtControl::IsKeySetHidden() const {
    auto* key = qobject_cast<CDeviceKeyButtonUI*>(widget_);
    return !key || key->KeySetHidden();
}

}  // namespace omni
