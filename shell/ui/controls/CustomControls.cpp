#include "shell/ui/controls/CustomControls.h"

#include <QWidget>

#include "platform/ControlName.h"
#include "shell/ui/ControlFactory.h"
#include "shell/ui/controls/CAudioRecordUI.h"
#include "shell/ui/controls/CChartViewUI.h"
#include "shell/ui/controls/CCircleProgressUI.h"
#include "shell/ui/controls/CDeviceKeyButtonUI.h"
#include "shell/ui/controls/CHandImgButtonUI.h"
#include "shell/ui/controls/CHandImgSelectButtonUI.h"
#include "shell/ui/controls/CRedioMacroButtonUI.h"
#include "shell/ui/controls/CSelectPanelUI.h"
#include "shell/ui/controls/CWndUI.h"

namespace omni {

namespace {

template <typename T>
QWidget* Make(QWidget* parent) {
    return new T(parent);
}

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
};

}  // namespace

void RegisterCustomControls() {
    CControlFactory& factory = CControlFactory::GetInstance();
    for (const ControlRow& row : kControls)
        factory.RegistControl(row.className, row.create);
}

QWidget* CreateCustomControl(std::string_view tag) {
    for (const ControlRow& row : kControls) {
        if (row.tag && NameEquals(row.tag, tag)) return row.create(nullptr);
    }
    return nullptr;
}

}  // namespace omni
