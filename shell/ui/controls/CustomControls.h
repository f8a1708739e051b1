#pragma once

#include <string_view>

class QWidget;

namespace omni {

// Registers the custom controls with the control factory under their class
// names ("CDeviceKeyButtonUI", "CSelectPanelUI", "CHandImgButtonUI",
// "CHandImgSelectButtonUI", "CRedioMacroButtonUI", "CAudioRecordUI",
// "CWndUI", "CChartViewUI", "CCircleProgressUI").
void RegisterCustomControls();

// The custom control a window makes for a layout tag ("DeviceKeyButton",
// "SelectPanel", "HandImgButton", "HandImgSelectButton", "RedioMacroButton",
// "AudioRecord", "CircleProgress"; case ignored), or null.
QWidget* CreateCustomControl(std::string_view tag);

}  // namespace omni
