/*
 * Stands in for the layout builder in tests by building fake control trees in code instead of
 * reading layout files. Create asks Build for the tree of a layout path and, when a parent is
 * given, attaches the tree to it. Build records each build per file in `created` and returns null
 * for files listed in `broken` or not recognised, so a test can make a layout fail or count how
 * often it was built. The four device panels share one shape from Panel and differ only in class
 * name and key count. AddMainWindowControls fills a root with the named controls of the main
 * window.
 */
#include "tests/support/FakeDeviceSkin.h"

namespace omni::test {
namespace {

// Returns a new root with no parent; whoever receives it through Create owns it.
FakeControl* Tree(const std::string& name, const std::string& cls) {
    return new FakeControl(name, cls);
}

// Key buttons sit one level under "device_key_light", and each carries user data matching its
// index. For example, keyButtons 3 gives key_0, key_1 and key_2 with light_0, light_1 and light_2.
// With 0, the select panel is left empty.
FakeControl* Panel(const std::string& cls, int keyButtons) {
    FakeControl* panel = Tree("", cls);
    FakeControl* select = panel->AddChild("device_key_light", "SelectPanel");
    for (int i = 0; i < keyButtons; ++i) {
        FakeControl* key = select->AddChild("key_" + std::to_string(i), "DeviceKeyButton");
        key->SetUserData("light_" + std::to_string(i));
    }
    panel->AddChild("device_function_switch", "TabLayout");
    return panel;
}

}  // namespace

UiControl* FakeBuilder::Create(std::string_view layoutFile, UiControl* into) {
    UiControl* tree = Build(layoutFile);
    // A tree the parent refuses is deleted here, and the caller gets null, as for a failed build.
    // With no parent, the tree is returned unattached.
    if (tree && into && !into->Add(tree)) {
        delete tree;
        return nullptr;
    }
    return tree;
}

UiControl* FakeBuilder::Build(std::string_view layoutFile) {
    const std::string file(layoutFile);
    // Broken files are rejected before the count, so they never appear in `created`. Unrecognised
    // names are still counted even though they return null at the end.
    if (broken.count(file)) return nullptr;
    ++created[file];
    // The path must match exactly, backslashes included; any other spelling falls through to null.
    if (file == "XML\\CustomControlXML\\MpDevicePower.xml") {
        FakeControl* power = Tree("", "MpDevicePower");
        FakeControl* layout = power->AddChild("device_power_Layout", "HorizontalLayout");
        layout->AddChild("device_Power_progress", "CircleProgress");
        layout->AddChild("device_power_value", "Label");
        layout->AddChild("device_wuxian_logo", "Control");
        layout->AddChild("device_power_status", "Control");
        layout->AddChild("device_phone_type", "Label");
        return power;
    }
    if (file == "XML\\CustomControlXML\\DeviceOption.xml") {
        FakeControl* tab = Tree("", "DeviceOption");
        tab->AddChild("device_select", "Option");
        tab->AddChild("synchro_device_select", "Option");
        tab->AddChild("device_select_name", "Label");
        return tab;
    }
    if (file == "XML\\DeviceXml\\mousedevice.xml") return Panel("QelvanorMouseDevice", 11);
    if (file == "XML\\DeviceXml\\keyboarddevice.xml") return Panel("QelvanorKeyboardDevice", 126);
    if (file == "XML\\DeviceXml\\mousepaddevice.xml") return Panel("QelvanorMousePadDevice", 15);
    if (file == "XML\\DeviceXml\\hs6533device.xml") return Panel("QelvanorHS6533Device", 13);
    return nullptr;
}

// Each of the two switch tab layouts starts with one placeholder page. setting_progress and
// device_open_notice start hidden.
void AddMainWindowControls(FakeControl& root) {
    root.AddChild("device_select_layout", "HorizontalLayout");
    FakeControl* deviceSwitch = root.AddChild("device_switch", "TabLayout");
    deviceSwitch->AddChild("empty_page", "Container");
    FakeControl* powerSwitch = root.AddChild("device_power_switch", "TabLayout");
    powerSwitch->AddChild("empty_power", "Container");
    root.AddChild("No_device_Link", "VerticalLayout");
    root.AddChild("control_light_status", "Button");
    root.AddChild("setting_progress", "Progress")->SetVisible(false);
    root.AddChild("setbtn", "Button");
    root.AddChild("device_open_notice", "HorizontalLayout")->SetVisible(false);
    root.AddChild("device_open_notice_text", "Label");
}

}  // namespace omni::test
