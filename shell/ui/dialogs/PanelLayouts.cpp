/*
 * Registers each custom-control tag with the control factory, so the XML file named beside it is
 * built wherever a layout uses that tag. Rows are handed to RegistLayout one at a time, in table
 * order.
 */
#include "shell/ui/dialogs/PanelLayouts.h"

#include "shell/ui/ControlFactory.h"

namespace omni {

namespace {

struct LayoutTag {
    const char* tag;
    const char* file;
};

constexpr LayoutTag kPanelLayouts[] = {
    {"DeviceProfileUI", "XML\\CustomControlXML\\DeviceProfile.xml"},
    {"KeySetControlUI", "XML\\CustomControlXML\\KeySetControl.xml"},
    {"Voice6533SetControlUI", "XML\\CustomControlXML\\Voice6533Control.xml"},
    {"MagicSetControlUI", "XML\\CustomControlXML\\MagicControl.xml"},
    {"VirtualSetControlUI", "XML\\CustomControlXML\\VirtualSet.xml"},
    {"ShootKeySetControlUI", "XML\\CustomControlXML\\ShootControl.xml"},
    {"KeySetControlNarrowUI", "XML\\CustomControlXML\\KeySetControlNarrow.xml"},
};

}  // namespace

void RegisterPanelLayouts() {
    CControlFactory& factory = CControlFactory::GetInstance();
    // One RegistLayout call per row, in the order the table lists them.
    for (const LayoutTag& row : kPanelLayouts)
        factory.RegistLayout(row.tag, row.file);
}

}  // namespace omni
