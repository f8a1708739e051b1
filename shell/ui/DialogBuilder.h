#pragma once

#include <string>
#include <string_view>

#include "platform/UiControl.h"

class QWidget;

namespace omni {

// Asked by the builder for the classes the control factory does not know.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    // A new control for the tag (a layout of its own included) made as a
    // child of `parent`, where it will live, or null to let the builder go on.
    virtual QWidget* CreateControl(const std::string& tag, QWidget* parent) = 0;
};

// Builds control trees from the skin's layout files, Qt Designer XML read
// at run time.
//
// Contract: `layout` is a resource name of the resource list ("XML_MAIN")
// or a file of the skin, with either kind of slash. A widget's class is
// resolved by, in order: the control factory; the callback; a layout tag of
// the factory (its file is built in place, with the same callback); Qt's
// classes (buttons, labels and plain containers draw the skin's images); an
// unknown class becomes a plain container and writes a debug line. The
// returned root is nobody's until added to a container (it is not shown by
// itself). A missing or malformed file, or a layout tag that contains itself,
// fails the whole build: null and a debug line naming the file. With a
// `parent`, the root is made as its child but is not yet in its layout: the
// parent's control takes it with QtControl::Adopt().
class CDialogBuilder {
public:
    static QWidget* Create(std::string_view layout, IDialogBuilderCallback* callback = nullptr,
                           QWidget* parent = nullptr);
};

// The builder as core code sees it.
class SkinUiBuilder final : public UiBuilder {
public:
    explicit SkinUiBuilder(IDialogBuilderCallback* callback = nullptr) : callback_(callback) {}
    UiControl* Create(std::string_view layoutFile, UiControl* into) override;

private:
    IDialogBuilderCallback* callback_;
};

}  // namespace omni
