/*
 * A skin button whose only addition is its "RedioMacroButton" skin class.
 */
#include "shell/ui/controls/CRedioMacroButtonUI.h"

namespace omni {

CRedioMacroButtonUI::CRedioMacroButtonUI(QWidget* parent) : SkinButton(parent) {
    setProperty("skinclass", QStringLiteral("RedioMacroButton"));
}

}  // namespace omni
