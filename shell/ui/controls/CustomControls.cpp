/*
 * Lists the custom controls in one table and uses it two ways. RegisterCustomControls hands every
 * row's class name and maker to the control factory, and CreateCustomControl makes the first row
 * whose layout tag matches. Rows for controls with their own classes construct that class. Rows
 * for the pages, panels and device containers make a plain SkinContainer carrying a skin class
 * name instead. A row with a null tag can only be made through the factory by class name.
 */
#include "shell/ui/controls/CustomControls.h"

#include <QWidget>

#include "platform/ControlName.h"
#include "shell/ui/ControlFactory.h"
#include "shell/ui/SkinContainer.h"
#include "shell/ui/controls/CAudioRecordUI.h"
#include "shell/ui/controls/CChartViewUI.h"
#include "shell/ui/controls/CCircleProgressUI.h"
#include "shell/ui/controls/CComboEditContainerElementUI.h"
#include "shell/ui/controls/CDeviceKeyButtonUI.h"
#include "shell/ui/controls/CEqCurveUI.h"
#include "shell/ui/controls/CHandImgButtonUI.h"
#include "shell/ui/controls/CHandImgSelectButtonUI.h"
#include "shell/ui/controls/CRedioMacroButtonUI.h"
#include "shell/ui/controls/CSelectPanelUI.h"
#include "shell/ui/controls/CWndUI.h"

namespace omni {

namespace {

// Gives every control class a maker with the one signature the table stores.
template <typename T>
QWidget* Make(QWidget* parent) {
    return new T(parent);
}

// The pages, tabs and device panels are containers on the screen; what they
// do is core code bound to them by name. Their class names make containers
// that say which skin class they are.
template <const char* SkinClass>
QWidget* MakeContainer(QWidget* parent) {
    // Each call makes a new container parented to `parent`, returned as a plain QWidget.
    auto* container = new SkinContainer(parent);
    container->setProperty("skinclass", QString::fromLatin1(SkinClass));
    return container;
}

// These arrays have static storage, so their addresses can serve as template arguments to
// MakeContainer. Each container kind thereby gets its own plain function pointer with no captured
// state.
constexpr char kDeviceOption[] = "DeviceOption";
constexpr char kMpDevicePower[] = "MpDevicePower";
constexpr char kUpdateInfoListItem[] = "UpdateInfoListItem";
constexpr char kLightControl[] = "LightControl";
constexpr char kMacroControl[] = "MacroControl";
constexpr char kKeySetControl[] = "KeySetControl";
constexpr char kDeviceProfile[] = "DeviceProfile";
constexpr char kShootControl[] = "ShootControl";
constexpr char kMagicControl[] = "MagicControl";
constexpr char kVoice6533Control[] = "Voice6533Control";
constexpr char kUsbDevice[] = "QelvanorUSBDevice";
constexpr char kMousePadDevice[] = "QelvanorMousePadDevice";
constexpr char kHs6533Device[] = "QelvanorHS6533Device";

// One table row: the name the factory knows the control by, the tag a layout uses for it, and the
// function that builds it under a parent.
struct ControlRow {
    const char* className;
    const char* tag;  // null: not made by tag
    QWidget* (*create)(QWidget*);
};

constexpr ControlRow kControls[] = {
    {"CDeviceKeyButtonUI", "DeviceKeyButton", &Make<CDeviceKeyButtonUI>},
    {"CSelectPanelUI", "SelectPanel", &Make<CSelectPanelUI>},
    {"CHandImgButtonUI", "HandImgButton", &Make<CHandImgButtonUI>},
    {"CHandImgSelectButtonUI", "HandImgSelectButton", &Make<CHandImgSelectButtonUI>},
    {"CRedioMacroButtonUI", "RedioMacroButton", &Make<CRedioMacroButtonUI>},
    {"CAudioRecordUI", "AudioRecord", &Make<CAudioRecordUI>},
    {"CCircleProgressUI", "CircleProgress", &Make<CCircleProgressUI>},
    {"CWndUI", nullptr, &Make<CWndUI>},
    {"CChartViewUI", nullptr, &Make<CChartViewUI>},
    {"CEqCurveUI", "EqCurve", &Make<CEqCurveUI>},
    {"CComboEditContainerElementUI", "ComboEditContainerElement",
     &Make<CComboEditContainerElementUI>},
    {"CCloudShareListItemUI", nullptr, &Make<CCloudShareListItemUI>},
    {"CUpdateInfoListItemUI", nullptr, &MakeContainer<kUpdateInfoListItem>},
    {"CDeviceOptionUI", nullptr, &MakeContainer<kDeviceOption>},
    {"CMpDevicePowerUI", nullptr, &MakeContainer<kMpDevicePower>},
    {"CLightControlUI", nullptr, &MakeContainer<kLightControl>},
    {"CMacroControlUI", nullptr, &MakeContainer<kMacroControl>},
    {"CKeySetControlUI", nullptr, &MakeContainer<kKeySetControl>},
    {"CDeviceProfileUI", nullptr, &MakeContainer<kDeviceProfile>},
    {"CShootControlUI", nullptr, &MakeContainer<kShootControl>},
    {"CMagicControlUI", nullptr, &MakeContainer<kMagicControl>},
    {"CVoice6533ControlUI", nullptr, &MakeContainer<kVoice6533Control>},
    {"CQelvanorUSBDevice", nullptr, &MakeContainer<kUsbDevice>},
    {"CQelvanorMousePadDevice", nullptr, &MakeContainer<kMousePadDevice>},
    {"CQelvanorHS6533Device", nullptr, &MakeContainer<kHs6533Device>},
};

}  // namespace

void RegisterCustomControls() {
    CControlFactory& factory = CControlFactory::GetInstance();
    // Every row is registered, including those with a null tag, so the factory can make all of
    // them by class name.
    for (const ControlRow& row : kControls)
        factory.RegistControl(row.className, row.create);
}

QWidget* CreateCustomControl(std::string_view tag, QWidget* parent) {
    for (const ControlRow& row : kControls) {
        // Rows without a tag are skipped. The first matching row wins, and an unknown tag gives
        // null.
        if (row.tag && NameEquals(row.tag, tag)) return row.create(parent);
    }
    return nullptr;
}

}  // namespace omni
