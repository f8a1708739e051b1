/*
 * Builds the mouse test fixture: a tree of fake controls shaped like the device panel, a device
 * context that points at the simulated backend, manual clock, message loop and data folders, and
 * the mouse object bound to that panel. Tests call Plug or Connect to open the simulated cable
 * channel. The other helpers then change the profile's buttons, DPI stages, lighting and macro
 * files, and Notify feeds control events into the device's pages. The context holds pointers to
 * fixture members, so the mouse is created after them and released first in the destructor.
 */
#include "tests/mouse/MouseFixture.h"

#include "profiles/JsonFile.h"

namespace omni::test {
namespace {

// Adds five DPI rows with names suffixed _0 to _4. Each row has an enable check, a horizontal
// layout holding the select option, slider, edit and colour button, and a polling rate option.
void AddDpiPage(FakeControl& page) {
    for (int n = 0; n < 5; ++n) {
        const std::string i = std::to_string(n);
        page.AddChild("DPI_enable_check_" + i, "CheckBox");
        FakeControl* row = page.AddChild("DPI_layout_" + i, "HorizontalLayout");
        row->AddChild("DPI_select_check_" + i, "Option");
        row->AddChild("DPI_slider_" + i, "Slider");
        row->AddChild("DPI_edit_" + i, "Edit");
        row->AddChild("DPI_color_option_" + i, "Button");
        page.AddChild("polling_rate_option_" + i, "Option");
    }
}

// The three sliders share a maximum of 20. The two checks are the page's only other controls.
void AddPointerPage(FakeControl& page) {
    for (const char* slider : {"pointer_speed_slider", "scroll_speed_slider", "double_click_slider"})
        page.AddChild(slider, "Slider")->SetMaxValue(20);
    page.AddChild("pointer_precision_check", "CheckBox");
    page.AddChild("scrolls_page_check", "CheckBox");
}

}  // namespace

// The folders are rooted at the source data directory and at two subfolders of this test's own
// temporary directory, so each test starts with its own data folder.
MouseFixture::MouseFixture() : folders(OMNI_SOURCE_DATA_DIR, dir / "data", dir / "tmp") {
    // The context only points at fixture members, so those members must outlive the mouse.
    context.backend = &sim;
    context.clock = &clock;
    context.loop = &loop;
    context.folders = &folders;

    // The picture holds 15 light buttons and 11 key buttons, matching the LED and key counts set
    // on the mouse below.
    FakeControl* picture = panel.AddChild("mouse_device_key_light", "SelectPanel");
    for (int i = 0; i < 15; ++i)
        picture->AddChild("light_" + std::to_string(i), "DeviceKeyButton");
    for (int i = 0; i < 11; ++i)
        picture->AddChild("key_" + std::to_string(i), "DeviceKeyButton");
    panel.AddChild("DeviceProfileItem", "Container");
    // The panel's two page switches, nested as in the skin.
    FakeControl* keySwitch = panel.AddChild("device_key_function_switch", "TabLayout");
    FakeControl* functionPage = keySwitch->AddChild("mouse_key_function_page_0", "VerticalLayout");
    // AddFakeKeySetPage adds the key page between function page 0 and page 2, so the switch's
    // indices 0, 1 and 2 are the ones the tab tests expect.
    AddFakeKeySetPage(*keySwitch);
    keySwitch->AddChild("mouse_key_function_page_2", "Container");
    // The inner switch's pages are, in order, lighting, page 1, shooting and system, which is the
    // order the function page index selects.
    FakeControl* pages = functionPage->AddChild("device_function_switch", "TabLayout");
    pages->AddChild("LightControlItem", "Container");
    pages->AddChild("mouse_function_page_1", "Container");
    pages->AddChild("mouse_shoot_page", "Container");
    FakeControl* settings = pages->AddChild("mouse_system_page", "HorizontalLayout");
    AddDpiPage(*settings->AddChild("mouse_dpi_page", "Container"));
    AddPointerPage(*settings->AddChild("mouse_pointer_page", "Container"));

    // AttachPanel runs last, after the panel, its name and the key and LED counts are set on the
    // mouse.
    mouse = std::make_unique<MouseUnderTest>(context);
    mouse->SetPanel(&panel);
    mouse->SetPanelName("XML\\DeviceXml\\mousedevice.xml");
    mouse->SetKeyCount(11);
    mouse->SetLedCount(15);
    mouse->AttachPanel();
}

MouseFixture::~MouseFixture() {
    // Releases the mouse before the members its context points at are destroyed.
    mouse.reset();
}

void MouseFixture::Plug() {
    // The simulated mouse is plugged on the cable first, so its control path exists before the
    // channel opens it.
    Firmware().Plug(SimTransport::Cable);
    CommandPort& port = mouse->Port();
    // As in any gtest helper, a failed ASSERT_TRUE returns only from Plug. The port is then left
    // unmarked while the calling test keeps running.
    ASSERT_TRUE(port.CableChannel().Open(Firmware().ControlPath(SimTransport::Cable), true, true,
                                         true, false));
    port.SetTransport(Transport::Cable);
    port.SetOpen(true);
}

void MouseFixture::Connect() {
    Plug();
    // The light thread is stopped right after connecting, so tests call LightPass themselves. The
    // connect's requests are cleared, so a test sees only its own.
    mouse->OnConnected();
    mouse->StopLightThread();
    Firmware().ClearRequests();
}

void MouseFixture::Assign(size_t button, uint8_t type, uint8_t v1, uint8_t v2) {
    // Copies the whole list, changes one entry and writes the list back. The entry's own index
    // goes in as the first field of the new code.
    std::vector<KeyAssignment> buttons = mouse->ProfileData().GetKeyList();
    // An index past the list ends the helper without touching the profile.
    ASSERT_LT(button, buttons.size());
    buttons[button].Current = {static_cast<uint16_t>(button), type, v1, v2};
    mouse->ProfileData().SetKeyAssignments(buttons);
}

void MouseFixture::SetStages(const std::vector<DpiStage>& stages, int active) {
    // Replaces the stored list, whatever it held before.
    Json::Value node = mouse->MouseData().DeviceNode();
    node["DPIStages"]["StageDPIs"] = Json::Value(Json::arrayValue);
    Json::Value document;
    // The file keeps the node as the first entry of the Device array.
    document["Device"][0] = node;
    ASSERT_TRUE(WriteJsonFile(mouse->MouseData().GetProfilePath(), document));
    mouse->MouseData().LoadProfile(mouse->MouseData().GetProfilePath());
    mouse->MouseData().SetDpiStages(stages);
    mouse->MouseData().SetActiveDpiStage(active);
    // Saving and refreshing put the stages both in the file and on the DPI rows.
    mouse->SaveProfile();
    mouse->RefreshPages();
}

void MouseFixture::SetLighting(uint8_t mode, bool multiColour) {
    // Keeps the other light fields and fixes brightness 4, speed 4 and colour 10, 20, 30. Tests
    // read these back; for example, the first cable frame byte is 10 * 255 / 256 = 9.
    LightInfo info = mouse->LightParameters();
    info.SelectItem = mode;
    info.Light = 4;
    info.Speed = 4;
    info.MultiColor = multiColour ? 1 : 0;
    info.Red = 10;
    info.Green = 20;
    info.Blue = 30;
    mouse->SetLightParameters(info);
    mouse->SaveProfile();
    // ApplyProfile follows SaveProfile so the mouse object acts on the lighting just stored.
    mouse->ApplyProfile();
}

// Writes one .mac file per macro, then macro.config, which lists each macro by name and guid.
void MouseFixture::WriteMacros(int count, int eventsEach) {
    Json::Value config;
    for (int m = 0; m < count; ++m) {
        // The guid ends with the macro's index, so every macro gets its own file name.
        const std::string guid = "2026_01_01_00_00_00_00" + std::to_string(m);
        config["MacroInfo"][m]["MacroName"] = "macro_" + std::to_string(m);
        config["MacroInfo"][m]["Guid"] = guid;
        Json::Value macro;
        // With eventsEach negative, macro m gets m + 1 presses of two events each: macro 0 has 2
        // events and macro 2 has 6.
        const int presses = eventsEach >= 0 ? eventsEach : m + 1;
        for (int e = 0; e < presses; ++e) {
            for (const char* action : {"down", "up"}) {
                Json::Value event;
                event["Type"] = 10;
                event["Button"] = 4 + m;  // macro m presses key 4 + m
                event["Action"] = action;
                event["Delay"] = "10";
                macro["Events"].append(event);
            }
        }
        // A failed write ends the helper early and leaves macro.config unwritten.
        ASSERT_TRUE(WriteJsonFile(UserFolder() / (guid + ".mac"), macro));
    }
    ASSERT_TRUE(WriteJsonFile(UserFolder() / "macro.config", config));
}

bool MouseFixture::Notify(NotifyType type, const std::string& control) {
    TNotifyUI msg;
    msg.type = type;
    // An unknown control name gives a null sender, and the call then returns false without
    // reaching the pages.
    msg.pSender = panel.Child(control);
    return msg.pSender && mouse->NotifyPages(msg);
}

}  // namespace omni::test
