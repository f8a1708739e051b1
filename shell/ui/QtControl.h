#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

#include "platform/UiControl.h"

class QWidget;

namespace omni {

// The one UiControl over any widget of the skin.
//
// Contract: Of() finds or makes the control of a widget; it lives as long as
// the widget (a child object of it), so core code may keep the pointer for
// the window's life. Setters change the widget inside a SilentScope and
// notify only when asked (SetSelected, SelectItem). Combo items are controls
// too (class "ListLabelElement"), kept by their combo's control. Add() takes
// a tree built by the skin builder that nobody owns yet; RemoveAt() and
// RemoveAll() delete the removed children (after the current event).
class QtControl final : public QObject, public UiControl {
    Q_OBJECT
public:
    static QtControl* Of(QWidget* widget);
    static QWidget* WidgetOf(const UiControl* control);
    // Visibility of a tree's root before it is added to a container.
    static void SetDetachedVisible(QWidget* root, bool visible);

    QWidget* Widget() const { return widget_; }

    std::string GetName() const override;
    std::string GetClass() const override;
    std::string GetUserData() const override;
    void SetUserData(const std::string& data) override;

    UiControl* GetParent() const override;
    int GetCount() const override;
    UiControl* GetItemAt(int index) const override;
    int GetItemIndex(const UiControl* child) const override;
    UiControl* FindSubControl(std::string_view name) override;
    bool Add(UiControl* child) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    bool IsVisible() const override;
    void SetVisible(bool visible) override;
    bool IsEnabled() const override;
    void SetEnabled(bool enabled) override;
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void SetTextKey(const std::string& key) override;
    std::string GetTextKey() const override;
    void SetToolTip(const std::string& text) override;
    Argb GetBkColor() const override;
    void SetBkColor(Argb color) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    std::string GetAttribute(std::string_view name) const override;
    void SetFocus() override;
    void Invalidate() override;

    bool IsSelected() const override;
    void SetSelected(bool selected, bool notify = false) override;

    int GetValue() const override;
    void SetValue(int value) override;
    int GetMinValue() const override;
    int GetMaxValue() const override;
    void SetMinValue(int value) override;
    void SetMaxValue(int value) override;

    int GetCurSel() const override;
    bool SelectItem(int index, bool notify = false) override;
    UiControl* AddListItem(const ListItemSpec& entry) override;

    Argb GetSelectColor() const override;
    void SetSelectColor(Argb color) override;

    void SetLight(uint32_t rgb, int level, bool on) override;
    bool IsAreaSelected() const override;
    void SetAreaSelected(bool selected) override;
    void SetKeySetHidden(bool hidden) override;
    bool IsKeySetHidden() const override;

private:
    class ComboItem;

    explicit QtControl(QWidget* widget);
    ~QtControl() override;
    ComboItem* ComboItemAt(int row) const;

    QWidget* widget_;
    mutable std::vector<std::unique_ptr<ComboItem>> comboItems_;
};

}  // namespace omni
