/*
 * Tests CQelvanorHS6533Device against a simulated backend and a simulated audio library whose
 * calls a probe records, with the device bound to a panel of fake controls. The tests cover preset
 * and custom equaliser handling, the custom-name limit and case rule, deletion, microphone level
 * and mute, LED reports, the settings block, and page visibility. Each test builds the panel
 * first, then the headset, then calls Connect, and drives the device through NotifyPages with a
 * control event. A subclass repeats some checks with the Linux audio library against a private
 * sound server, asserting on the server's own state.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "devices/CQelvanorHS6533Device.h"
#include "devices/HeadsetLedReports.h"
#include "platform/ManualMessageLoop.h"
#include "platform/MsgBox.h"
#include "profiles/DataFolders.h"
#include "sim/SimBackend.h"
#include "tests/audio_sdk/SimAudioProbe.h"
#include "tests/support/FakeControl.h"
#include "tests/support/PulseServer.h"
#include "tests/support/TestSupport.h"

namespace omni::test {
namespace {

// The simulated library reports its calls to the probe; the Linux library is used only by
// HeadsetOnSoundServerTest.
const std::filesystem::path kSimLibrary = std::filesystem::path(OMNI_TEST_SDK_DIR) / "libomniaudio-sim.so";
const std::filesystem::path kLinuxLibrary = std::filesystem::path(OMNI_TEST_SDK_DIR) / "libomniaudio.so";

// Copies at most as many values as there are bands; extra values are ignored and missing bands
// stay zero.
EqBands ToBands(const std::vector<int32_t>& values) {
    EqBands bands{};
    for (size_t i = 0; i < bands.size() && i < values.size(); ++i) bands[i] = values[i];
    return bands;
}

// Records each message text and answers 1, so tests can assert which message the page showed.
struct RecordedMessages : MsgBoxHost {
    int MsgBox(const std::string&, const std::string& text, int, bool, int) override {
        texts.push_back(text);
        return 1;
    }
    std::vector<std::string> texts;
};

// Preset options are numbered 1 to 13, and the ten band sliders 0 to 9 range from -20 to 20.
// Slider n therefore drives EQ_Slider(n+1) in the library.
void AddVoicePage(FakeControl& page) {
    for (int n = 1; n <= 13; ++n) page.AddChild("6533_eq_option_" + std::to_string(n), "Option");
    for (int i = 0; i < 10; ++i) {
        FakeControl* slider = page.AddChild("6533_eq_hz_slider_" + std::to_string(i), "Slider");
        slider->SetMinValue(-20);
        slider->SetMaxValue(20);
    }
    page.AddChild("custom_eq_option_layout", "HorizontalLayout");
    page.AddChild("custom_eq_name_combo", "Combo");
    page.AddChild("custom_eq_name_edit", "Edit");
    page.AddChild("6533_MicIn_option", "Option");
    page.AddChild("6533_MicIn_slider", "Slider")->SetMaxValue(100);
    page.AddChild("6533_MicMoniter_option", "Option");
    page.AddChild("6533_MicMoniter_slider", "Slider")->SetMaxValue(100);
    page.AddChild("hs_EQ_btn_save", "Button");
    page.AddChild("hs_EQ_btn_delete", "Button");
}

// One headset on the simulated headset's cable, with the simulated audio
// library, bound to a panel of fake controls; its data in a temporary folder.
class HeadsetTest : public ::testing::Test {
protected:
    // The data and temporary folders live under the test's own temporary directory, so each test
    // starts with empty headset files.
    HeadsetTest() : folders(OMNI_SOURCE_DATA_DIR, dir / "data", dir / "tmp"), probe(kSimLibrary) {
        context.backend = &sim;
        context.clock = &clock;
        context.loop = &loop;
        context.folders = &folders;
        context.msgBox = &messages;
        context.audioLibrary = kSimLibrary;

        // The picture has 13 light buttons, matching SetLedCount(13) in MakeHeadset.
        FakeControl* picture = panel.AddChild("hs6533_device_key_light", "SelectPanel");
        for (int i = 0; i < 13; ++i)
            picture->AddChild("light_" + std::to_string(i), "DeviceKeyButton");
        panel.AddChild("DeviceProfileItem", "Container");
        AddVoicePage(*panel.AddChild("Voice6533ControlItem", "Voice6533Control"));
        FakeControl* magic = panel.AddChild("MagicControlItem", "MagicControl");
        magic->AddChild("magic_enable_option", "Option");
        magic->AddChild("magic_option_layout", "HorizontalLayout");
        for (int n = 1; n <= 4; ++n) magic->AddChild("magic_option_" + std::to_string(n), "Option");
        // Called last, because AttachPanel needs the whole panel to exist.
        MakeHeadset();
    }

    void MakeHeadset() {
        // The context points at fixture members declared before headset; members are destroyed in
        // reverse order, so these outlive the headset.
        headset = std::make_unique<CQelvanorHS6533Device>(context);
        headset->SetPanel(&panel);
        headset->SetPanelName("XML\\DeviceXml\\hs6533device.xml");
        headset->SetLedCount(13);
        headset->AttachPanel();
    }

    // Plugs the simulated cable, opens its control channel and marks the port open before
    // OnConnected. The light thread is stopped so that frames go out only when a test calls
    // SendLightFrame. Pending loop work then runs at once.
    void Connect() {
        sim.Headset().Plug(SimTransport::Cable);
        CommandPort& port = headset->Port();
        ASSERT_TRUE(port.CableChannel().Open(sim.Headset().ControlPath(SimTransport::Cable), true,
                                             true, true, false));
        port.SetTransport(Transport::Cable);
        port.SetOpen(true);
        headset->OnConnected();
        headset->StopLightThread();
        loop.RunPending();
    }

    // The headset as connected again: a new object over the same files.
    void Reconnect() {
        // The old object is destroyed before the new one is made, so the new headset reads what
        // the old one left in the data folder.
        headset.reset();
        MakeHeadset();
        Connect();
    }

    FakeControl* Control(const std::string& name) { return panel.Child(name); }
    CVoice6533ControlUI& Voice() { return headset->VoicePage(); }
    HeadsetAudio& Audio() { return *headset->Capability<HeadsetAudio>(); }
    // Presets are numbered from 1, while kEqPresets is indexed from 0.
    EqBands Preset(int n) { return kEqPresets[static_cast<size_t>(n - 1)]; }
    // Puts the name and bands on the page, then saves through the audio capability. As the tests
    // use it, 1 means saved, 0 means the name exists, and -1 means refused.
    int SaveCustom(const std::string& name, const EqBands& bands) {
        Voice().SetCustomEqNameText(name);
        for (int i = 0; i < kEqBandCount; ++i) Voice().SetEqBand(i, bands[static_cast<size_t>(i)]);
        return Audio().SaveCustomEq(name, bands, Voice().GetSelectedCustomEq());
    }

    TempDir dir;
    ManualClock clock{10000};
    ManualMessageLoop loop{clock};
    SimBackend sim;
    DataFolders folders;
    SimAudioProbe probe;
    RecordedMessages messages;
    DeviceContext context;
    FakeControl panel{"", "QelvanorHS6533Device"};
    std::unique_ptr<CQelvanorHS6533Device> headset;
};

TEST_F(HeadsetTest, ChoosingPresetFiveSwitchesTheEqualiserOnWithAllBandsZero) {
    ASSERT_TRUE(probe.Ok());
    Connect();
    probe.Reset();
    Control("6533_eq_option_5")->SetSelected(true);
    headset->NotifyPages({NotifyType::SelectChanged, Control("6533_eq_option_5")});

    const std::vector<std::string> sets = probe.Calls("set render");
    // One call enables the equaliser, then ten calls set EQ_Slider1 to EQ_Slider10 to preset 5's
    // zeros.
    ASSERT_EQ(sets.size(), 11u);
    EXPECT_EQ(sets[0], "set render Enable_EQ_GFX 1");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(sets[static_cast<size_t>(i + 1)], "set render EQ_Slider" + std::to_string(i + 1) + " 0");
    EXPECT_EQ(Audio().Settings().EqType, 5);
    EXPECT_EQ(headset->HeadsetData().GetHeadsetSettings().EqType, 5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Voice().GetEqBand(i), 0);
    EXPECT_EQ(Voice().EqType(), 5);
}

TEST_F(HeadsetTest, MovingABandUnderAPresetTurnsToCustomModeWithoutAnEntry) {
    Connect();
    Audio().ChooseEqPreset(1, -1);
    SaveCustom("mine", Preset(2));
    Audio().ChooseEqPreset(3, -1);
    probe.Reset();
    // Slider 4 sends exactly one call, for EQ_Slider5. The equaliser switches to custom mode with
    // no entry selected (-1) and the custom row enabled.
    Control("6533_eq_hz_slider_4")->SetValue(-6);
    headset->NotifyPages({NotifyType::ValueChanged, Control("6533_eq_hz_slider_4")});
    EXPECT_EQ(Audio().Settings().EqType, kEqCustom);
    EXPECT_EQ(Voice().EqType(), kEqCustom);
    EXPECT_EQ(Voice().GetSelectedCustomEq(), -1);
    EXPECT_TRUE(Control("custom_eq_option_layout")->IsEnabled());
    EXPECT_EQ(probe.Calls("set render"), std::vector<std::string>{"set render EQ_Slider5 -6"});
}

TEST_F(HeadsetTest, CustomEqualisersAreLimitedToTwentyWithNamesComparedWithoutCase) {
    Connect();
    ASSERT_EQ(SaveCustom("Bass", Preset(1)), 1);
    // Names are compared without case, so "bASS" collides with "Bass", returns 0, and adds no
    // name.
    EXPECT_EQ(SaveCustom("bASS", Preset(2)), 0);
    EXPECT_EQ(headset->CustomEqNames(), std::vector<std::string>{"Bass"});
    // The page says that the name exists.
    Voice().SetCustomEqNameText("BASS");
    headset->NotifyPages({NotifyType::Click, Control("hs_EQ_btn_save")});
    // The page reports the duplicate through message key "message_text_5".
    EXPECT_EQ(messages.texts, std::vector<std::string>{"message_text_5"});

    // 19 more saves plus "Bass" make 20, which is the limit; the 21st save returns -1.
    for (int n = 2; n <= 20; ++n) {
        const int saved = SaveCustom("eq" + std::to_string(n), Preset(3));
        ASSERT_EQ(saved, 1) << n;
    }
    EXPECT_EQ(SaveCustom("twenty-one", Preset(4)), -1);
    EXPECT_EQ(headset->CustomEqNames().size(), 20u);
    EXPECT_EQ(Voice().GetCustomEqCount(), 20);
}

TEST_F(HeadsetTest, AnEmptyNameSavesOverTheSelectedEntryOnly) {
    Connect();
    // An empty name with no selection (-1) is refused. With entry 0 selected, the same call
    // overwrites that entry's bands and returns 1.
    EXPECT_EQ(Audio().SaveCustomEq("", Preset(1), -1), -1);
    ASSERT_EQ(SaveCustom("a", Preset(1)), 1);
    EXPECT_EQ(Audio().SaveCustomEq("", Preset(2), 0), 1);
    EXPECT_EQ(ToBands(headset->HeadsetData().GetCustomEqValues(0)), Preset(2));
}

TEST_F(HeadsetTest, DeletingKeepsEachRemainingEqualiserWithItsOwnBands) {
    Connect();
    const EqBands a = Preset(1), b = Preset(2), c = Preset(6);
    ASSERT_EQ(SaveCustom("a", a), 1);
    ASSERT_EQ(SaveCustom("b", b), 1);
    ASSERT_EQ(SaveCustom("c", c), 1);
    // Deleting entry 1 ("b") must keep "a" and "c" with their own bands. The selection moves to
    // entry 0 and the page shows a's bands.
    Voice().SelectCustomEq(1);
    headset->NotifyPages({NotifyType::Click, Control("hs_EQ_btn_delete")});

    EXPECT_EQ(headset->CustomEqNames(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Voice().GetCustomEqCount(), 2);
    EXPECT_EQ(Voice().GetCustomEqNameAt(1), "c");
    EXPECT_EQ(ToBands(headset->HeadsetData().GetCustomEqValues(0)), a);
    EXPECT_EQ(ToBands(headset->HeadsetData().GetCustomEqValues(1)), c);
    EXPECT_EQ(Voice().GetSelectedCustomEq(), 0);
    EXPECT_EQ(Voice().GetEqBands(), a);

    // After reconnecting, the names and bands come only from the saved files.
    Reconnect();
    EXPECT_EQ(headset->CustomEqNames(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ToBands(headset->HeadsetData().GetCustomEqValues(1)), c);
}

TEST_F(HeadsetTest, DeletingTheOnlyEqualiserLeavesNoNameAlsoAfterReconnecting) {
    Connect();
    ASSERT_EQ(SaveCustom("only", Preset(7)), 1);
    Voice().SelectCustomEq(0);
    headset->NotifyPages({NotifyType::Click, Control("hs_EQ_btn_delete")});
    EXPECT_TRUE(headset->CustomEqNames().empty());
    EXPECT_EQ(Voice().GetCustomEqCount(), 0);
    // With no custom equaliser left, the type falls back to 1 and the custom row is disabled.
    EXPECT_EQ(Audio().Settings().EqType, 1);
    EXPECT_FALSE(Control("custom_eq_option_layout")->IsEnabled());

    Reconnect();
    EXPECT_TRUE(headset->CustomEqNames().empty());
    EXPECT_EQ(Voice().GetCustomEqCount(), 0);
}

TEST_F(HeadsetTest, MicrophoneLevelGoesToTheLibraryAsAFractionAndToTheProfileAsPercent) {
    Connect();
    probe.Reset();
    Control("6533_MicIn_slider")->SetValue(37);
    headset->NotifyPages({NotifyType::ValueChanged, Control("6533_MicIn_slider")});
    // Slider 37 reaches the library as 0.37, while the profile stores 37.
    EXPECT_EQ(probe.Calls("set capture"),
              std::vector<std::string>{"set capture VolumeScalarControl 0.37 aux -1"});
    EXPECT_EQ(headset->HeadsetData().GetHeadsetSettings().MicInValue, 37);
}

TEST_F(HeadsetTest, AFailedMuteLeavesTheOptionShowingWhatTheMicrophoneDoes) {
    Connect();
    const bool before = Control("6533_MicIn_option")->IsSelected();
    const HeadsetSettings stored = headset->HeadsetData().GetHeadsetSettings();
    // With no capture endpoint the library fails. After the restart and a click, the option and
    // the stored settings must stay as they were.
    probe.SetEndpoints(kOmniFlowCapture, {});  // the library refuses what it cannot find
    headset->StartAudio();
    loop.RunPending();
    headset->NotifyPages({NotifyType::SelectChanged, Control("6533_MicIn_option")});
    EXPECT_EQ(Control("6533_MicIn_option")->IsSelected(), before);
    EXPECT_EQ(headset->HeadsetData().GetHeadsetSettings(), stored);
}

TEST_F(HeadsetTest, WithoutALibraryNothingIsCalledAndTheAudioShowsUnavailable) {
    // A library path that does not exist leaves the features reporting no library. Calls then
    // reach no library and do not change the stored level.
    context.audioLibrary = dir / "missing.so";
    MakeHeadset();
    Connect();
    EXPECT_FALSE(Audio().Features().library);
    probe.Reset();
    Audio().SetMicInLevel(50);
    EXPECT_TRUE(probe.Log().empty());
    EXPECT_NE(headset->HeadsetData().GetHeadsetSettings().MicInValue, 50);
}

TEST_F(HeadsetTest, GreenOfLedsSevenToTwelveInBankFortyFourReachesTheHeadset) {
    Connect();
    for (size_t led = 0; led < 13; ++led)
        headset->SetLedColour(led, {0, static_cast<uint8_t>(10 * led + 5), 0, 255});
    headset->SendLightFrame();
    // Bank 0x44, group 0xAE carries LEDs 7 to 12. Each value is scaled by 255/256, so 75 becomes
    // 74. The 17-byte report starts 0xFF 0x44 0xAE 0x00, then six values, then zeros; a full frame
    // sends 12 reports.
    const auto report = sim.Headset().LedReport(0x44, 0xAE);
    ASSERT_TRUE(report.has_value());
    std::array<uint8_t, 17> expected{0xFF, 0x44, 0xAE, 0x00};
    for (size_t i = 0; i < 6; ++i) expected[4 + i] = static_cast<uint8_t>((10 * (7 + i) + 5) * 255 / 256);
    EXPECT_EQ(*report, expected);
    EXPECT_EQ(sim.Headset().LedReportCount(), 12u);
}

TEST_F(HeadsetTest, TheAudioPagesTakeThePicturesRoomAndTheOtherPagesGiveItBack) {
    const struct {
        int mode;
        bool pictureShown;
    } cases[] = {{6, false}, {7, false}, {8, true}, {6, false}, {1, true}};
    for (const auto& c : cases) {
        headset->SetFunctionMode(c.mode);
        EXPECT_EQ(Control("hs6533_device_key_light")->IsVisible(), c.pictureShown) << c.mode;
    }
}

TEST(HeadsetLedReportsTest, ChannelValuesAreScaledByTheLevelAndCapped) {
    // A level of 255 on 255 gives 254 before the cap, so 247 shows the cap. 200 at level 128 gives
    // 200·128/256 = 100.
    EXPECT_EQ(HeadsetLedReports::ChannelValue({255, 0, 0, 255}, HeadsetLedReports::kRed), 247);
    EXPECT_EQ(HeadsetLedReports::ChannelValue({0, 200, 0, 128}, HeadsetLedReports::kGreen), 100);
    EXPECT_EQ(HeadsetLedReports::GroupCode(HeadsetLedReports::kBlue, false), 0xAC);
    EXPECT_EQ(HeadsetLedReports::GroupCode(HeadsetLedReports::kRed, true), 0xAD);
}

TEST_F(HeadsetTest, TheSettingsBlockCarriesTheLightAndWhatTheHeadsetKeeps) {
    Connect();
    LightInfo light = headset->LightParameters();
    light.SelectItem = 2;
    light.Speed = 1;
    light.Red = 9;
    headset->SetLightParameters(light);
    headset->ApplyProfile();
    ASSERT_EQ(headset->WriteDeviceParameters(0, 0), kResultOk);
    const SimLightBlock block = sim.Headset().Settings(0);
    // The block sent to the simulated headset holds speed 3 for the object's level 1.
    EXPECT_EQ(block.speed, 3);
    EXPECT_EQ(block.red, 9);
    EXPECT_EQ(headset->SettingsBlock().Bytes()[HeadsetSettingsBlock::kSpeed], 1);  // the object keeps its level
}

// The same headset driven by the Linux audio library against a private sound
// server whose null sink and (remapped) null source carry the simulated
// headset's USB ids: what the page does must reach the server.
class HeadsetOnSoundServerTest : public HeadsetTest {
protected:
    // Starts the private server and points this process at it. The null sink and remapped source
    // get the simulated headset's USB ids, so the Linux library recognises them as the headset.
    // The headset is then rebuilt on that library.
    void SetUp() override {
        ASSERT_TRUE(server.Start()) << server.Error();
        for (const auto& line : server.ClientEnvironment()) {
            const size_t eq = line.find('=');
            // PATH is skipped, so the test keeps its own search path.
            if (line.substr(0, eq) != "PATH") ::setenv(line.substr(0, eq).c_str(), line.c_str() + eq + 1, 1);
        }
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        const std::string ids = "'device.vendor.id=0c76 device.product.id=1630'";
        ASSERT_GE(server.LoadModule("module-null-sink", "sink_name=hs_sink sink_properties=" + ids), 0);
        ASSERT_GE(server.LoadModule("module-remap-source",
                                    "source_name=hs_mic master=hs_raw source_properties=" + ids),
                  0);
        context.audioLibrary = kLinuxLibrary;
        MakeHeadset();
        Connect();
        ASSERT_TRUE(Audio().Features().library) << "the library did not find the headset";
    }

    // A failed pactl gives "", so comparisons fail with a readable message instead of throwing.
    std::string Pactl(std::vector<std::string> args) { return server.Pactl(args).value_or(""); }

    // Loaded modules of ours with that role (all of ours for "").
    std::vector<std::string> Ours(const std::string& role) {
        return server.ModulesWith("omnivar512.role=" + role);
    }

    // A click on an option: the toggles flip the device's own state whatever
    // the option shows; a preset acts when it is selected.
    void Choose(const std::string& option) {
        Control(option)->SetSelected(true);
        headset->NotifyPages({NotifyType::SelectChanged, Control(option)});
    }

    // The server starts with a speakers sink and the raw source that hs_mic remaps in SetUp.
    PulseServer server{{"module-null-sink sink_name=speakers", "module-null-source source_name=hs_raw"}};
};

TEST_F(HeadsetOnSoundServerTest, MicrophoneLevelAndMuteReachTheSourceAndTheProfile) {
    Control("6533_MicIn_slider")->SetValue(37);
    headset->NotifyPages({NotifyType::ValueChanged, Control("6533_MicIn_slider")});
    // Slider value 37 must appear as 37% in the source's volume.
    EXPECT_NE(Pactl({"get-source-volume", "hs_mic"}).find("/  37% /"), std::string::npos)
        << Pactl({"get-source-volume", "hs_mic"});
    EXPECT_EQ(headset->HeadsetData().GetHeadsetSettings().MicInValue, 37);

    ASSERT_EQ(Pactl({"get-source-mute", "hs_mic"}), "Mute: no\n");
    // Each click toggles mute. When muted, the option shows unselected and the profile stores
    // MicInSelect 0.
    Choose("6533_MicIn_option");
    EXPECT_EQ(Pactl({"get-source-mute", "hs_mic"}), "Mute: yes\n");
    EXPECT_FALSE(Control("6533_MicIn_option")->IsSelected());
    EXPECT_EQ(headset->HeadsetData().GetHeadsetSettings().MicInSelect, 0);
    Choose("6533_MicIn_option");
    EXPECT_EQ(Pactl({"get-source-mute", "hs_mic"}), "Mute: no\n");
    EXPECT_TRUE(Control("6533_MicIn_option")->IsSelected());
}

TEST_F(HeadsetOnSoundServerTest, PresetOnePutsTheEqualiserInFrontOfTheHeadsetWithItsGains) {
    // The equaliser needs the caps plugin, so the test is skipped where that plugin is absent.
    if (!Audio().Features().equaliser) GTEST_SKIP() << "the equaliser plugin (package caps) is not installed";
    Choose("6533_eq_option_1");
    const auto eq = Ours("equaliser");
    ASSERT_EQ(eq.size(), 1u) << Pactl({"list", "short", "modules"});
    // Preset 1 loads one equaliser module in front of hs_sink, carrying preset 1's ten gains as
    // its control list.
    EXPECT_NE(eq[0].find("sink_master=\"hs_sink\" plugin=caps label=Eq10 control=7,11,2,-3,-1,4,9,12,9,5"),
              std::string::npos)
        << eq[0];
    EXPECT_EQ(headset->HeadsetData().GetHeadsetSettings().EqType, 1);
}

TEST_F(HeadsetOnSoundServerTest, WhenTheProgramEndsNoModuleOfOursIsLeftLoaded) {
    Control("6533_MicMoniter_slider")->SetValue(45);
    headset->NotifyPages({NotifyType::ValueChanged, Control("6533_MicMoniter_slider")});
    if (!Control("6533_MicMoniter_option")->IsSelected()) Choose("6533_MicMoniter_option");
    if (Audio().Features().equaliser) Choose("6533_eq_option_3");
    ASSERT_EQ(Ours("monitor").size(), 1u) << Pactl({"list", "short", "modules"});
    // Destroying the headset must unload every module it loaded, whatever its role.
    headset.reset();
    EXPECT_TRUE(Ours("").empty()) << Pactl({"list", "short", "modules"});
}

}  // namespace
}  // namespace omni::test
