#pragma once

#include <QObject>

#include "platform/UiControl.h"

class QWidget;

namespace omni {

// The UiControl of a widget of the skin.
//
// Contract: Of() finds or makes the control of a widget, an adapter for the
// widget's kind made once (buttons and options are selectable; sliders,
// progress bars, spin boxes and line edits have a value; combos, skin lists
// and stacked widgets are lists; palettes and device key buttons have their
// own capability; any other widget is a plain container, selectable while
// it is a row of a skin list). It lives as long as the widget (a child object
// of it), so core code may keep the pointer for the window's life. Setters
// change the widget inside a SilentScope and notify only when asked
// (SetSelected, SelectItem). Combo items are controls too (class
// "ListLabelElement"), kept by their combo's control. Add() takes a tree
// built by the skin builder that nobody owns yet, Adopt() one it built inside
// this container; RemoveAt() and RemoveAll() delete the removed children
// (after the current event).
class QtControl : public QObject, public virtual UiControl {
    Q_OBJECT
public:
    static QtControl* Of(QWidget* widget);
    static QWidget* WidgetOf(const UiControl* control);
    // Visibility of a tree's root before it is added to a container.
    static void SetDetachedVisible(QWidget* root, bool visible);

    QWidget* Widget() const { return widget_; }
    // Puts a tree made as a child of this widget in as its last item, shown
    // or hidden; false, leaving it as it is, when this control holds none.
    bool Adopt(QWidget* child, bool visible);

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

protected:
    explicit QtControl(QWidget* widget);
    ~QtControl() override;

    // Puts a child into this container, or takes it out before it is deleted.
    virtual void Insert(QWidget* child, bool visible);
    virtual void Take(QWidget* child, int index);

    QWidget* const widget_;
};

}  // namespace omni
