/*
 * Keeps one exclusive QButtonGroup per group name as a named child of each window, so checkable
 * buttons that share a `group` property act as radio buttons. Join() finds or makes the group
 * through GroupIn() and moves the button into it; RegisterTree() applies Join() to a subtree.
 */
#include "shell/ui/OptionGroups.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QWidget>

namespace omni::OptionGroups {

namespace {

const QString kGroupPrefix = QStringLiteral("_omni_group:");

// Names match case-insensitively: "Tabs" and "tabs" share one group, which the window owns and
// deletes with itself.
QButtonGroup* GroupIn(QWidget* window, const QString& name) {
    const QString objectName = kGroupPrefix + name.toLower();
    for (QObject* child : window->children()) {
        if (child->objectName() == objectName) return static_cast<QButtonGroup*>(child);
    }
    auto* group = new QButtonGroup(window);
    group->setObjectName(objectName);
    group->setExclusive(true);
    return group;
}

}  // namespace

void Join(QAbstractButton* option) {
    const QString name = option->property("group").toString();
    // A button that isn't checkable or has no group name gets null here, so it only leaves the
    // group it was in.
    QButtonGroup* wanted =
        option->isCheckable() && !name.isEmpty() ? GroupIn(option->window(), name) : nullptr;
    QButtonGroup* current = option->group();
    if (current == wanted) return;
    if (current) current->removeButton(option);
    if (!wanted) return;
    if (option->isChecked()) {
        // One selected option per group: the newcomer gives way.
        for (QAbstractButton* other : wanted->buttons()) {
            if (other->isChecked()) {
                option->setChecked(false);
                break;
            }
        }
    }
    wanted->addButton(option);
}

void RegisterTree(QWidget* root) {
    if (auto* b = qobject_cast<QAbstractButton*>(root)) Join(b);
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        Join(b);
}

bool InGroup(const QAbstractButton* option) {
    return option->group() != nullptr;
}

void SetChecked(QAbstractButton* option, bool checked) {
    QButtonGroup* group = option->group();
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for this
    // one call.
    if (!checked && group && group->exclusive() && option->isChecked()) {
        group->setExclusive(false);
        option->setChecked(false);
        group->setExclusive(true);
        return;
    }
    option->setChecked(checked);
}

}  // namespace omni::OptionGroups
