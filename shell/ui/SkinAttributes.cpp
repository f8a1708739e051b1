/*
 * Turns skin attribute names and their string values into widget behaviour. Set sends the
 * well-known names to the control's UiControl methods or to widget setters. Every other name is
 * stored as a lower-case dynamic property, after which Apply re-reads the property-driven
 * behaviour: mouse transparency, font, edit limits and text colour. Get answers with the live
 * control state for text, visible and enabled. For font and cursor it reads the property names
 * that Set really stores them under.
 */
#include "shell/ui/SkinAttributes.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QWidget>

#include "platform/ControlName.h"
#include "platform/UiSelectable.h"
#include "shell/ui/OptionGroups.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/SkinColor.h"
#include "shell/ui/SkinText.h"

namespace omni::SkinAttributes {

namespace {

struct CursorRow {
    const char* name;
    Qt::CursorShape shape;
};

// The pointer shapes the skin names.
constexpr CursorRow kCursors[] = {
    {"arrow", Qt::ArrowCursor},        {"ibeam", Qt::IBeamCursor},
    {"wait", Qt::WaitCursor},          {"cross", Qt::CrossCursor},
    {"uparrow", Qt::UpArrowCursor},    {"size", Qt::SizeAllCursor},
    {"icon", Qt::ArrowCursor},         {"sizenwse", Qt::SizeFDiagCursor},
    {"sizenesw", Qt::SizeBDiagCursor}, {"sizewe", Qt::SizeHorCursor},
    {"sizens", Qt::SizeVerCursor},     {"sizeall", Qt::SizeAllCursor},
    {"no", Qt::ForbiddenCursor},       {"hand", Qt::PointingHandCursor},
};

void SetCursorByName(QWidget* w, const QString& name) {
    for (const CursorRow& row : kCursors) {
        // Names match regardless of case. An unknown name changes neither the cursor nor
        // "cursorname", so Get keeps answering the last recognised name.
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) {
            w->setCursor(row.shape);
            w->setProperty("cursorname", name);
            return;
        }
    }
}

bool IsTrue(const QString& v) {
    // Only "true" in any case, or "1", is true; "yes", "on", an empty value or a padded " true"
    // are false.
    return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

void ApplyEditLimits(QLineEdit* edit) {
    if (const QVariant max = edit->property("maxchar"); max.isValid()) {
        // A maxchar of zero or below still allows one character: "0" gives a maximum length of 1.
        edit->setMaxLength(qMax(1, max.toInt()));
    }
    const bool numberOnly = IsTrue(edit->property("numberonly").toString());
    const QVariant min = edit->property("minvalue");
    const QVariant max = edit->property("maxvalue");
    if (numberOnly || min.isValid() || max.isValid()) {
        // An existing QIntValidator is reused, so repeated Apply calls only change its range
        // instead of adding validators; a validator of another type is replaced. The const_cast is
        // needed because validator() returns a const pointer.
        auto* validator =
            const_cast<QIntValidator*>(qobject_cast<const QIntValidator*>(edit->validator()));
        if (!validator) {
            validator = new QIntValidator(edit);
            edit->setValidator(validator);
        }
        // The minimum comes from minvalue, otherwise 0 for numberonly, otherwise INT_MIN; the
        // maximum comes from maxvalue or INT_MAX. For example, numberonly with maxvalue "99"
        // allows 0 to 99.
        validator->setRange(min.isValid() ? min.toInt() : (numberOnly ? 0 : INT_MIN),
                            max.isValid() ? max.toInt() : INT_MAX);
    }
}

}  // namespace

void Apply(QWidget* w) {
    if (const QVariant mouse = w->property("mouse"); mouse.isValid()) {
        // Any mouse value other than true or 1 makes clicks pass through the widget.
        w->setAttribute(Qt::WA_TransparentForMouseEvents, !IsTrue(mouse.toString()));
    }
    if (w->property("fontid").isValid()) CResourceManager::GetInstance().Fonts().Apply(w);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) ApplyEditLimits(edit);
    const QColor text = PropertyColor(w, "textcolor");
    if (text.isValid()) {
        // setStyleSheet replaces the widget's whole style sheet with this single colour rule.
        w->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4);")
                             .arg(text.red())
                             .arg(text.green())
                             .arg(text.blue())
                             .arg(text.alpha()));
    }
}

void Set(QWidget* w, std::string_view name, std::string_view value) {
    const std::string key = ToLowerAscii(name);
    const QString v = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    UiControl* control = QtControl::Of(w);
    if (key == "text") {
        control->SetText(std::string(value));
    } else if (key == "textkey") {
        control->SetTextKey(std::string(value));
    } else if (key == "tooltip") {
        w->setToolTip(v);
    } else if (key == "visible") {
        control->SetVisible(IsTrue(v));
    } else if (key == "enabled") {
        control->SetEnabled(IsTrue(v));
    } else if (key == "userdata") {
        control->SetUserData(std::string(value));
    } else if (key == "selected") {
        // Controls that are not selectable ignore "selected".
        if (auto* option = control->AsSelectable()) option->SetSelected(IsTrue(v));
    } else if (key == "width") {
        w->setFixedWidth(v.toInt());
    } else if (key == "height") {
        w->setFixedHeight(v.toInt());
    } else if (key == "font") {
        // The font id is stored first, so that Apply finds "fontid" and applies the font.
        w->setProperty("fontid", v.toInt());
        Apply(w);
    } else if (key == "cursor") {
        SetCursorByName(w, v);
    } else {
        // An empty value becomes an invalid QVariant, and setProperty then removes the dynamic
        // property.
        const QVariant value = v.isEmpty() ? QVariant() : QVariant(v);
        // An equal, non-empty value is not passed to setProperty. Instead a DynamicPropertyChange
        // event is sent by hand, so the control still reacts.
        if (w->property(key.c_str()) == value && value.isValid()) {
            // Set again: the control still hears of it (a picture is read anew).
            QDynamicPropertyChangeEvent again(QByteArray(key.c_str()));
            QCoreApplication::sendEvent(w, &again);
        } else {
            w->setProperty(key.c_str(), value);
        }
        // A "group" value joins a button to the option groups instead of running Apply.
        if (key == "group") {
            if (auto* button = qobject_cast<QAbstractButton*>(w)) OptionGroups::Join(button);
        } else {
            Apply(w);
        }
        w->update();
    }
}

std::string Get(const QWidget* w, std::string_view name) {
    const std::string key = ToLowerAscii(name);
    // The const_cast is needed because QtControl::Of takes a non-const widget.
    UiControl* control = QtControl::Of(const_cast<QWidget*>(w));
    if (key == "text") return control->GetText();
    if (key == "visible") return control->IsVisible() ? "true" : "false";
    if (key == "enabled") return control->IsEnabled() ? "true" : "false";
    if (key == "tooltip") return w->toolTip().toStdString();
    // Font and cursor are stored under other names, so Get("font") returns the numeric id as text.
    const char* stored = key == "font" ? "fontid" : key == "cursor" ? "cursorname" : key.c_str();
    const QVariant v = w->property(stored);
    // An attribute that was never set reads as an empty string.
    return v.isValid() ? v.toString().toStdString() : std::string();
}

}  // namespace omni::SkinAttributes
