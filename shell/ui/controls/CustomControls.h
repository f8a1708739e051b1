#pragma once

#include <string_view>

class QWidget;

namespace omni {

// Registers every custom control with the control factory under its class
// name (for example "CDeviceKeyButtonUI", "CSelectPanelUI").
void RegisterCustomControls();

// The custom control a window makes for a layout tag ("DeviceKeyButton",
// "SelectPanel", "HandImgButton", "HandImgSelectButton", "RedioMacroButton",
// "AudioRecord", "CircleProgress"; case ignored) as a child of `parent`, or
// null.
QWidget* CreateCustomControl(std::string_view tag, QWidget* parent = nullptr);

}  // namespace omni
