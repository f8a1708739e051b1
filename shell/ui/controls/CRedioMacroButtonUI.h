#pragma once

#include "shell/ui/SkinButton.h"

namespace omni {

// A plain button of the macro pages ("RedioMacroButton") that keeps its
// "redioimage" attribute for the page to read.
class CRedioMacroButtonUI : public SkinButton {
    Q_OBJECT
public:
    explicit CRedioMacroButtonUI(QWidget* parent = nullptr);
};

}  // namespace omni
