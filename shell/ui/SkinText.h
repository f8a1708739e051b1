#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace omni {

// The text a widget of the skin shows, whatever its kind (label, button,
// edit, combo, list element, or any widget through its `text` property).
QString WidgetText(const QWidget* widget);
void SetWidgetText(QWidget* widget, const QString& text);

// Shows the language text of a key and keeps the key (dynamic property
// `textkey`) so a language change can show it again. An empty key only
// forgets the key.
void SetWidgetTextKey(QWidget* widget, const QString& key);

// Item data roles of combo items: user data and language key.
inline constexpr int kItemUserDataRole = 0x0100;  // Qt::UserRole
inline constexpr int kItemTextKeyRole = 0x0101;

// Shows again the language text of every key in the tree: `textkey`,
// `tooltipkey` and combo items shown by key.
void RefreshTexts(QWidget* root);
void RefreshAllTexts();

}  // namespace omni
