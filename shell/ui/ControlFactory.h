#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>

class QWidget;

namespace omni {

// Makes a new control of one class, as a child of parent (which may be null).
using ControlCreator = std::function<QWidget*(QWidget* parent)>;

// Control classes and layout tags by name, for the skin builder.
//
// Contract: names compare without regard to case; registering a name again
// replaces it. A layout tag is a class name that stands for a layout file
// ("LightSetControlUI" for "XML\\CustomControlXML\\LightControl.xml"); the
// builder builds that file in its place, with the same window callback.
// Used on the user-interface thread; tests start over with Reset().
class CControlFactory {
public:
    static CControlFactory& GetInstance();

    void RegistControl(const std::string& name, ControlCreator creator);
    void RegistLayout(const std::string& tag, const std::string& layoutFile);
    void Reset();

    // Null when the name is not registered as a control class.
    QWidget* CreateControl(const QString& name, QWidget* parent) const;
    std::optional<std::string> LayoutOf(const QString& tag) const;

private:
    CControlFactory() = default;

    std::map<std::string, ControlCreator> controls_;
    std::map<std::string, std::string> layouts_;
};

}  // namespace omni
