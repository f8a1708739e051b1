/*
 * Maps control class names to creators and layout tags to file paths. Keys are lowered as ASCII
 * both when stored and when looked up, so case never matters. One instance is built on the first
 * GetInstance call.
 */
#include "shell/ui/ControlFactory.h"

#include "platform/ControlName.h"

namespace omni {

CControlFactory& CControlFactory::GetInstance() {
    // A function-local static is initialized once, even if first calls come from several threads
    // at the same time.
    static CControlFactory factory;
    return factory;
}

void CControlFactory::RegistControl(const std::string& name, ControlCreator creator) {
    controls_[ToLowerAscii(name)] = std::move(creator);
}

void CControlFactory::RegistLayout(const std::string& tag, const std::string& layoutFile) {
    layouts_[ToLowerAscii(tag)] = layoutFile;
}

void CControlFactory::Reset() {
    controls_.clear();
    layouts_.clear();
}

QWidget* CControlFactory::CreateControl(const QString& name, QWidget* parent) const {
    auto it = controls_.find(ToLowerAscii(name.toStdString()));
    // Returns whatever the creator returns, with the given parent.
    return it == controls_.end() ? nullptr : it->second(parent);
}

std::optional<std::string> CControlFactory::LayoutOf(const QString& tag) const {
    auto it = layouts_.find(ToLowerAscii(tag.toStdString()));
    if (it == layouts_.end()) return std::nullopt;
    // Returns a copy of the stored path.
    return it->second;
}

}  // namespace omni
