#pragma once

namespace omni {

// Registers the layout tags of the device panels with the control factory:
// "DeviceProfileUI" builds "XML\\CustomControlXML\\DeviceProfile.xml" (the
// profile bar at the top of every device panel) in its place.
void RegisterPanelLayouts();

}  // namespace omni
