/*
 * Two skinned list rows that turn mouse and key input into ControlNotifier notifications. The
 * editable row builds its content from an XML layout, keeps pointers to three named children, and
 * holds a selection flag mirrored into a "selected" dynamic property. Each handler passes its
 * event on to SkinContainer, except Return on the editable row, which it consumes.
 */
#include "shell/ui/controls/CComboEditContainerElementUI.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "shell/ui/ControlNotifier.h"
#include "shell/ui/DialogBuilder.h"

namespace omni {

CComboEditContainerElementUI::CComboEditContainerElementUI(QWidget* parent)
    : SkinContainer(parent) {
    setProperty("skinclass", QStringLiteral("ComboEditContainerElement"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // If the builder returns null, or a name is absent from the layout, the matching pointer stays
    // null, so Text1(), Text2() and DelayEdit() can return nullptr.
    if (QWidget* content =
            CDialogBuilder::Create("XML\\CustomControlXML\\ComboEditElementItem.xml")) {
        layout->addWidget(content);
        text1_ = content->findChild<QWidget*>(QStringLiteral("text1"));
        text2_ = content->findChild<QWidget*>(QStringLiteral("text2"));
        delayEdit_ = content->findChild<QWidget*>(QStringLiteral("delay_edit"));
    }
}

void CComboEditContainerElementUI::SetSelected(bool selected) {
    // Setting the same state again neither touches the property nor repaints.
    if (selected_ == selected) return;
    selected_ = selected;
    setProperty("selected", selected);
    update();
}

void CComboEditContainerElementUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        // A Ctrl-click on a selected row deselects it, while a plain click always leaves it
        // selected. ItemClick is sent even when the state did not change.
        SetSelected(event->modifiers().testFlag(Qt::ControlModifier) ? !selected_ : true);
        ControlNotifier::SendNotify(this, NotifyType::ItemClick);
    }
    SkinContainer::mousePressEvent(event);
}

void CComboEditContainerElementUI::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled() &&
        hasFocus()) {
        SetSelected(true);
        ControlNotifier::SendNotify(this, NotifyType::Return);
        // Returning here keeps Return from reaching the base handler.
        return;
    }
    SkinContainer::keyPressEvent(event);
}

CCloudShareListItemUI::CCloudShareListItemUI(QWidget* parent) : SkinContainer(parent) {
    setProperty("skinclass", QStringLiteral("CloudShareListItemUI"));
}

void CCloudShareListItemUI::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        ControlNotifier::SendNotify(this, NotifyType::ItemActivate);
    SkinContainer::mouseDoubleClickEvent(event);
}

void CCloudShareListItemUI::mousePressEvent(QMouseEvent* event) {
    // The base handler still runs after the Menu notification.
    if (event->button() == Qt::RightButton) ControlNotifier::SendNotify(this, NotifyType::Menu);
    SkinContainer::mousePressEvent(event);
}

}  // namespace omni
