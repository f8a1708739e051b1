/*
 * Reads and writes the text a widget shows, whatever its Qt kind, and keeps language keys on
 * widgets so their texts can be looked up again. SetWidgetTextKey stores the key in the dynamic
 * property `textkey` and shows CResourceManager's text for it. RefreshTexts and RefreshAllTexts
 * later look up `textkey`, `tooltipkey` and the combo item keys held under kItemTextKeyRole again,
 * so a refresh after the texts change shows the new ones.
 */
#include "shell/ui/SkinText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "shell/ui/ResourceManager.h"

namespace omni {

// Kinds are tried in a fixed order and the first match wins. A widget of none of these kinds
// answers with its dynamic `text` property, which is empty when the property is absent.
QString WidgetText(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    if (auto* text = qobject_cast<const QTextEdit*>(w)) return text->toPlainText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return plain->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->currentText();
    return w->property("text").toString();
}

void SetWidgetText(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        rich->setPlainText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A combo that cannot be edited keeps its current text.
        if (combo->isEditable()) combo->setEditText(text);
    } else {
        w->setProperty("text", text);
        // A dynamic property change does not redraw by itself, so a repaint is asked for here.
        w->update();
    }
}

void SetWidgetTextKey(QWidget* w, const QString& key) {
    // An invalid QVariant removes the dynamic property, so a later refresh finds no key and leaves
    // the text alone.
    w->setProperty("textkey", key.isEmpty() ? QVariant() : QVariant(key));
    if (!key.isEmpty()) SetWidgetText(w, CResourceManager::GetInstance().Text(key));
}

namespace {

void RefreshOne(QWidget* w) {
    const CResourceManager& res = CResourceManager::GetInstance();
    if (const QString key = w->property("textkey").toString(); !key.isEmpty()) {
        SetWidgetText(w, res.Text(key));
    }
    if (const QString key = w->property("tooltipkey").toString(); !key.isEmpty()) {
        w->setToolTip(res.Text(key));
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i) {
            // Items without key data keep their text.
            const QString key = combo->itemData(i, kItemTextKeyRole).toString();
            if (!key.isEmpty()) combo->setItemText(i, res.Text(key));
        }
    }
}

}  // namespace

void RefreshTexts(QWidget* root) {
    RefreshOne(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        RefreshOne(w);
}

void RefreshAllTexts() {
    for (QWidget* w : QApplication::allWidgets())
        RefreshOne(w);
}

}  // namespace omni
