#pragma once

class QAbstractButton;
class QWidget;

namespace omni {

// Options that share a `group` name within one window behave as radio
// buttons, wherever they sit in the window's tree (so device tabs built from
// separate layout files form one group).
//
// Contract: Join() (re)places an option in its window's group after it was
// built, moved to another window or given another group name; RegisterTree()
// does it for a subtree. SetChecked() may also clear the selected option of
// a group, which a user click cannot.
namespace OptionGroups {

void Join(QAbstractButton* option);
void RegisterTree(QWidget* root);
bool InGroup(const QAbstractButton* option);
void SetChecked(QAbstractButton* option, bool checked);

}  // namespace OptionGroups

}  // namespace omni
