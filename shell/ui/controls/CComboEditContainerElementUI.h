#pragma once

#include "shell/ui/SkinContainer.h"

namespace omni {

// One row of an editable list ("ComboEditContainerElement"): its content is
// built from "ComboEditElementItem.xml", whose "text1", "text2" and
// "delay_edit" it keeps. A plain click selects the row, a click with Ctrl
// toggles it, and either says "itemclick"; Return on the focused, enabled row
// activates it and says "return". The row's own status images are ignored.
class CComboEditContainerElementUI : public SkinContainer {
    Q_OBJECT
public:
    explicit CComboEditContainerElementUI(QWidget* parent = nullptr);

    QWidget* Text1() const { return text1_; }
    QWidget* Text2() const { return text2_; }
    QWidget* DelayEdit() const { return delayEdit_; }
    bool IsSelected() const { return selected_; }
    void SetSelected(bool selected);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* text1_ = nullptr;
    QWidget* text2_ = nullptr;
    QWidget* delayEdit_ = nullptr;
    bool selected_ = false;
};

// A row of a shared-profile list ("CloudShareListItemUI"): a double click
// says "itemactivate", a right click "menu".
class CCloudShareListItemUI : public SkinContainer {
    Q_OBJECT
public:
    explicit CCloudShareListItemUI(QWidget* parent = nullptr);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace omni
