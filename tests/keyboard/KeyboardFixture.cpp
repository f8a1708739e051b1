/*
 * Builds the keyboard test fixture: a fake panel tree with the picture's 126 key buttons and the
 * settings page, and a device context pointing at the simulated backend, the manual clock and
 * loop, and the data folders. The keyboard is bound to that panel. The helpers plug the simulated
 * cable, run the connection, read parameters through the device's callback, push lighting through
 * the profile, and write macro files into the model data folder.
 */
#include "tests/keyboard/KeyboardFixture.h"

#include "profiles/JsonFile.h"

namespace omni::test {
namespace {

// Adds the keyboard settings page's option, slider, label and rich-edit children; the slider's
// maximum is 100.
void AddSettingsPage(FakeControl& page) {
    for (const char* name : {"winlockflag_option", "wflag_option", "6flag_option"})
        page.AddChild(name, "Option");
    for (int i = 0; i < 4; ++i) {
        page.AddChild("polling_rate_option_" + std::to_string(i), "Option");
        page.AddChild("repeat_delay_check_" + std::to_string(i), "Option");
    }
    page.AddChild("repeat_rate_slider", "Slider")->SetMaxValue(100);
    page.AddChild("repeat_delay_time_label1", "Label");
    page.AddChild("repeat_input_richedit", "RichEdit");
}

}  // namespace

// The data and temporary folders live inside this test's own TempDir, so each test starts with no
// profiles or macros of earlier tests.
KeyboardFixture::KeyboardFixture() : folders(OMNI_SOURCE_DATA_DIR, dir / "data", dir / "tmp") {
    context.backend = &sim;
    context.clock = &clock;
    context.loop = &loop;
    context.folders = &folders;

    // Button i carries user data light_i, from light_0 to light_125.
    FakeControl* picture = panel.AddChild("keyboard_device_key_light", "SelectPanel");
    for (int i = 0; i < 126; ++i) {
        picture->AddChild("key_" + std::to_string(i), "DeviceKeyButton")
            ->SetUserData("light_" + std::to_string(i));
    }
    panel.AddChild("DeviceProfileItem", "Container");
    panel.AddChild("LightControlItem", "Container");
    FakeControl* functions = panel.AddChild("device_function_switch", "TabLayout");
    for (int i = 0; i < 4; ++i)
        functions->AddChild("function_page_" + std::to_string(i), "Container");
    // The settings page sits inside function page 3.
    AddSettingsPage(*functions->Child("function_page_3")->AddChild("keyboard_setting_page", "Container"));
    panel.AddChild("device_key_function_switch", "TabLayout");

    // The keyboard is built only after the context and panel are complete, since it is handed
    // both.
    keyboard = std::make_unique<KeyboardUnderTest>(context);
    keyboard->SetPanel(&panel);
    keyboard->SetPanelName("XML\\DeviceXml\\keyboarddevice.xml");
    keyboard->SetKeyCount(170);
    keyboard->SetLedCount(170);
    keyboard->AttachPanel();
}

// Destroys the keyboard before the panel, context and simulator that it was given pointers to.
KeyboardFixture::~KeyboardFixture() {
    keyboard.reset();
}

void KeyboardFixture::Plug() {
    Firmware().Plug(SimTransport::Cable);
    CommandPort& port = keyboard->Port();
    // A failed open makes ASSERT_TRUE return from Plug, leaving the transport unset and the port
    // closed.
    ASSERT_TRUE(port.CableChannel().Open(Firmware().ControlPath(SimTransport::Cable), true, true,
                                         true, false));
    port.SetTransport(Transport::Cable);
    port.SetOpen(true);
}

void KeyboardFixture::Connect() {
    Plug();
    keyboard->OnConnected();
    keyboard->StopLightThread();
}

int KeyboardFixture::ReadParameters() {
    // -2 stays when the callback never runs, which keeps it apart from the -1 that a closed-port
    // read reports.
    int profile = -2;
    keyboard->ReadDeviceParameters([&profile](int read) { profile = read; });
    return profile;
}

void KeyboardFixture::SetLighting(uint8_t mode, uint8_t speed, bool multiColour) {
    LightInfo info = keyboard->LightParameters();
    info.SelectItem = mode;
    info.Speed = speed;
    // Brightness 4 and colours 10, 20, 30 are set on every call; only mode, speed and multi-colour
    // vary.
    info.Light = 4;
    info.MultiColor = multiColour ? 1 : 0;
    info.Red = 10;
    info.Green = 20;
    info.Blue = 30;
    keyboard->SetLightParameters(info);
    // Saved and then applied, so the change reaches both the profile file and the live lighting.
    keyboard->SaveProfile();
    keyboard->ApplyProfile();
}

void KeyboardFixture::WriteMacros(int count, int eventsEach) {
    Json::Value config;
    for (int m = 0; m < count; ++m) {
        // The fixed prefix plus the index ties macro m in macro.config to its .mac file.
        const std::string guid = "2026_01_01_00_00_00_00" + std::to_string(m);
        config["MacroInfo"][m]["MacroName"] = "macro_" + std::to_string(m + 1);
        config["MacroInfo"][m]["Guid"] = guid;
        Json::Value macro;
        for (int e = 0; e < eventsEach; ++e) {
            Json::Value event;
            event["Type"] = 10;
            event["Button"] = 4 + m;  // A, B, C...
            // Events alternate down and up with delays 10, 20, 30 and so on. With two events,
            // macro m presses button 4 + m at 10 and releases it at 20.
            event["Action"] = e % 2 == 0 ? "down" : "up";
            event["Delay"] = std::to_string(10 * (e + 1));
            macro["Events"].append(event);
        }
        // A failed write marks the test failed and returns from this helper before macro.config is
        // written.
        ASSERT_TRUE(WriteJsonFile(UserFolder() / (guid + ".mac"), macro));
    }
    ASSERT_TRUE(WriteJsonFile(UserFolder() / "macro.config", config));
}

size_t KeyboardFixture::BytesRequested(uint8_t command) {
    // Sums Length() over each request of this command since the last ClearRequests().
    size_t bytes = 0;
    for (const SimRequest& r : Requests(command))
        bytes += r.Length();
    return bytes;
}

}  // namespace omni::test
