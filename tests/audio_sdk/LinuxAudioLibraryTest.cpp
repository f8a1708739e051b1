// The Linux audio library through the binding, against a private PulseAudio
// server whose null sink and source carry the simulated headset's USB ids
// (0x0C76, 0x1630) and are not the server's defaults.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "audio_sdk/AudioLibraryPath.h"
#include "audio_sdk/AudioSdk.h"
#include "audio_sdk/linux/EqualiserBands.h"
#include "audio_sdk/linux/ServerModules.h"
#include "tests/support/PulseServer.h"
#include "tests/support/TestSupport.h"

namespace omni::audio {
namespace {

namespace fs = std::filesystem;
using test::Eventually;

// Every headset device carries these properties. The library finds the headset by these ids and
// not by its name, so both the sink and the remapped source must get them.
constexpr char kHeadsetIds[] = "device.vendor.id=0c76 device.product.id=1630";
// One gain per band, in band order. The equaliser module's control list must repeat them in this
// order.
const EqBands kPreset1 = {7, 11, 2, -3, -1, 4, 9, 12, 9, 5};

// Each test gets a new private server and a new temporary config folder. The headset's devices are
// plugged in after the server's own "speakers" sink and "hs_raw" source are loaded.
class LinuxAudioLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT inside SetUp stops the test before its body runs, and nothing in a test works
        // without the server.
        ASSERT_TRUE(server_.Start()) << server_.Error();
        // The library runs inside this process, so it connects to whatever server these variables
        // name. PATH is left unchanged, so only the server connection variables are copied.
        for (const auto& line : server_.ClientEnvironment()) {
            const size_t eq = line.find('=');
            // The text before the first '=' is the variable name and the text after it is the
            // value.
            if (line.substr(0, eq) != "PATH") ::setenv(line.substr(0, eq).c_str(), line.c_str() + eq + 1, 1);
        }
        ::setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
        // The headset's devices are added only after the server has started, so "speakers" stays
        // the default. The first test relies on that.
        PlugHeadset();
    }

    // Also used after a server restart, because the new server holds only its startup modules.
    // Only the sink's module index is kept, so a test can unplug the headset by unloading that one
    // module.
    void PlugHeadset() {
        sinkModule_ = server_.LoadModule(
            "module-null-sink", std::string("sink_name=hs_sink sink_properties='") + kHeadsetIds + "'");
        ASSERT_GE(sinkModule_, 0) << server_.Error();
        ASSERT_GE(server_.LoadModule("module-remap-source",
                                     std::string("source_name=hs_mic master=hs_raw source_properties='") +
                                         kHeadsetIds + "'"),
                  0)
            << server_.Error();
    }

    // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions returning
    // void.
    std::unique_ptr<AudioSdk> StartSdk() {
        auto sdk = std::make_unique<AudioSdk>(
            fs::path(OMNI_TEST_SDK_DIR) / kLinuxAudioLibraryFile, nullptr);
        EXPECT_EQ(sdk->Start().outcome, AudioStartOutcome::kStarted);
        return sdk;
    }

    // A failed pactl call gives an empty string, so comparisons against it fail instead of
    // throwing.
    std::string Pactl(std::vector<std::string> args) { return server_.Pactl(args).value_or(""); }

    // Loaded modules of ours with that role, as the server lists them.
    std::vector<std::string> Ours(const std::string& role) {
        // The library tags its modules with this property. With an empty role only the prefix is
        // searched, which the release test uses to mean a module of any role.
        return server_.ModulesWith("omnivar512.role=" + role);
    }

    // "pactl list short sinks" prints one tab-separated line per sink, with the index first and
    // the name second. Searching for the name between tabs keeps "hs_sink" from matching
    // "hs_sink.ladspa". The result "none" never matches a "Sink: <index>" line.
    std::string SinkIndex(const std::string& name) {
        std::stringstream in(Pactl({"list", "short", "sinks"}));
        for (std::string line; std::getline(in, line);)
            if (line.find("\t" + name + "\t") != std::string::npos) return line.substr(0, line.find('\t'));
        return "none";
    }

    // The sink input listed with `text`, as "pactl list sink-inputs" shows it; empty when none.
    std::string SinkInput(const std::string& text) {
        // The whole listing is searched once, and the block holding `text` is then cut out of it.
        const std::string all = Pactl({"list", "sink-inputs"});
        const size_t at = all.find(text);
        if (at == std::string::npos) return "";
        // The header before the match starts the block. The next header, or the end of the text,
        // closes it. For example, with inputs #3 and #5 and `text` inside #3, the result runs from
        // "Sink Input #3" up to "Sink Input #5".
        const size_t start = all.rfind("Sink Input #", at);
        const size_t end = all.find("Sink Input #", at);
        return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }

    test::TempDir config_;
    // hs_raw has no headset ids. It only feeds the hs_mic remap, so the library must change hs_mic
    // and leave hs_raw alone.
    test::PulseServer server_{{"module-null-sink sink_name=speakers",
                               "module-null-source source_name=hs_raw"}};
    // Stays -1 until PlugHeadset loads the headset's sink.
    int sinkModule_ = -1;
};

TEST_F(LinuxAudioLibrary, TheHeadsetIsFoundByItsUsbIdsAndOnlyItsFeaturesAreReported) {
    // The default is not the headset, so the library has to find the headset by its ids.
    ASSERT_EQ(server_.DefaultSink(), "speakers");
    auto sdk = StartSdk();
    EXPECT_TRUE(sdk->HasEndpoint(kOmniFlowCapture));
    EXPECT_TRUE(sdk->Features(kOmniFlowCapture).Has(kOmniFeatureMonitoring));
    EXPECT_FALSE(sdk->Features(kOmniFlowCapture).Has(kOmniFeatureVoiceChanger));
    // The equaliser is reported exactly when its plugin is installed on this machine.
    EXPECT_EQ(sdk->Features(kOmniFlowRender).Has(kOmniFeatureEqualiser), EqPluginInstalled());
    EXPECT_FALSE(sdk->Features(kOmniFlowRender).Has(kOmniFeatureSurround));
}

TEST_F(LinuxAudioLibrary, MicrophoneLevel37GivesTheHeadsetsSourceAVolumeOf37Percent) {
    auto sdk = StartSdk();
    // Captures hs_raw's volume before the change, so the test can show that only hs_mic moved.
    const std::string defaultSourceBefore = Pactl({"get-source-volume", "hs_raw"});
    // A scalar of 0.37 must read back from the server as 37% on hs_mic.
    ASSERT_EQ(sdk->SetFloat(kOmniFlowCapture, "VolumeScalarControl", 0.37f, {-1}), kAudioSdkOk);
    EXPECT_NE(Pactl({"get-source-volume", "hs_mic"}).find("/  37% /"), std::string::npos)
        << Pactl({"get-source-volume", "hs_mic"});
    EXPECT_EQ(Pactl({"get-source-volume", "hs_raw"}), defaultSourceBefore);
    // The reported microphone value is the same level as a whole percent.
    EXPECT_EQ(sdk->ReadAudioValues().micInValue, 37);
    EXPECT_TRUE(sdk->GetNumber(kOmniFlowCapture, "VolumeControl", {-1}).value < -25);
}

TEST_F(LinuxAudioLibrary, MuteAndUnmuteReachTheHeadsetsSource) {
    auto sdk = StartSdk();
    // The sequence 1, 0, 1 covers both transitions and checks that muting again after an unmute
    // still works.
    for (int mute : {1, 0, 1}) {
        ASSERT_EQ(sdk->SetInteger(kOmniFlowCapture, "MuteControl", mute), kAudioSdkOk);
        EXPECT_EQ(Pactl({"get-source-mute", "hs_mic"}), mute ? "Mute: yes\n" : "Mute: no\n");
        // micInSelect is the reverse of the mute: 0 when muted and 1 when live.
        EXPECT_EQ(sdk->ReadAudioValues().micInSelect, mute ? 0 : 1);
    }
}

// The level set while monitoring is off is only remembered. Turning monitoring on loads the
// loopback already at that level, a later level change adjusts the running loopback, and turning
// monitoring off unloads it.
TEST_F(LinuxAudioLibrary, MonitoringOnLoadsTheLoopbackWithItsLevelAndOffRemovesIt) {
    auto sdk = StartSdk();
    EXPECT_TRUE(Ours("monitor").empty());
    ASSERT_EQ(sdk->SetFloat(kOmniFlowCapture, "AAVolumeScalarControl", 0.6f, {0}), kAudioSdkOk);
    ASSERT_EQ(sdk->SetInteger(kOmniFlowCapture, "AAMuteControl", 0), kAudioSdkOk);
    ASSERT_EQ(Ours("monitor").size(), 1u);
    // The loopback runs from the headset's source to the headset's sink, with the device names
    // quoted.
    EXPECT_NE(Ours("monitor")[0].find("source=\"hs_mic\" sink=\"hs_sink\" latency_msec=20"),
              std::string::npos);
    EXPECT_NE(SinkInput("omnivar512.role = \"monitor\"").find("/  60% /"),
              std::string::npos);
    ASSERT_EQ(sdk->SetFloat(kOmniFlowCapture, "AAVolumeScalarControl", 0.25f, {0}), kAudioSdkOk);
    // The level changes on the existing sink input. The test does not check whether the module was
    // reloaded.
    EXPECT_NE(SinkInput("omnivar512.role = \"monitor\"").find("/  25% /"),
              std::string::npos);
    EXPECT_EQ(sdk->ReadAudioValues().micMoniterValue, 25);
    ASSERT_EQ(sdk->SetInteger(kOmniFlowCapture, "AAMuteControl", 1), kAudioSdkOk);
    EXPECT_TRUE(Ours("monitor").empty());
}

// The headset becomes the default sink, and a stream is already playing on it before the library
// starts. This shows that enabling the equaliser moves both the default sink and the streams that
// are already running.
TEST_F(LinuxAudioLibrary, TheEqualiserGoesInFrontOfTheHeadsetsSinkWithTheBandsGains) {
    if (!EqPluginInstalled()) GTEST_SKIP() << "the equaliser plugin (package caps) is not installed";
    ASSERT_TRUE(server_.SetDefaultSink("hs_sink"));
    auto player = server_.Play("hs_sink", test::SineWave(440, 3000, 48000, 2, 20000));
    ASSERT_TRUE(player) << server_.Error();
    const auto stream = [&] { return SinkInput("application.name = \"pacat\""); };
    // The stream must exist before the library starts, otherwise nothing would show that existing
    // streams are moved.
    ASSERT_TRUE(Eventually([&] { return !stream().empty(); }));
    auto sdk = StartSdk();
    // The controls are named EQ_Slider1 to EQ_Slider10, while kPreset1 is indexed from 0.
    for (int band = 0; band < 10; ++band)
        ASSERT_EQ(sdk->SetInteger(kOmniFlowRender, "EQ_Slider" + std::to_string(band + 1), kPreset1[band]),
                  kAudioSdkOk);
    EXPECT_TRUE(Ours("equaliser").empty());  // bands alone load nothing
    // Enabling loads a single equaliser module, with the headset's sink as its master and the ten
    // gains as its control list.
    ASSERT_EQ(sdk->SetInteger(kOmniFlowRender, "Enable_EQ_GFX", 1), kAudioSdkOk);
    ASSERT_EQ(Ours("equaliser").size(), 1u);
    EXPECT_NE(Ours("equaliser")[0].find("sink_master=\"hs_sink\" plugin=caps label=Eq10 "
                                        "control=7,11,2,-3,-1,4,9,12,9,5"),
              std::string::npos);
    // The headset's default and its playing stream are on the equaliser now.
    EXPECT_EQ(server_.DefaultSink(), "hs_sink.ladspa");
    // pacat's sink input now names the ladspa sink's index.
    EXPECT_NE(stream().find("Sink: " + SinkIndex("hs_sink.ladspa") + "\n"), std::string::npos);

    // Changing one band while the equaliser is on still leaves exactly one module, and its control
    // list carries the new gain.
    ASSERT_EQ(sdk->SetInteger(kOmniFlowRender, "EQ_Slider10", -13), kAudioSdkOk);
    ASSERT_EQ(Ours("equaliser").size(), 1u);
    EXPECT_NE(Ours("equaliser")[0].find("control=7,11,2,-3,-1,4,9,12,9,-13"), std::string::npos);
    EXPECT_EQ(sdk->GetNumber(kOmniFlowRender, "EQ_Slider10").value, -13);
    // A gain of 30 is refused with kOmniAudioBadValue.
    EXPECT_EQ(sdk->SetInteger(kOmniFlowRender, "EQ_Slider1", 30), kOmniAudioBadValue);

    // Disabling undoes both moves: the default sink and the stream go back to hs_sink.
    ASSERT_EQ(sdk->SetInteger(kOmniFlowRender, "Enable_EQ_GFX", 0), kAudioSdkOk);
    EXPECT_TRUE(Ours("equaliser").empty());
    EXPECT_EQ(server_.DefaultSink(), "hs_sink");
    EXPECT_NE(stream().find("Sink: " + SinkIndex("hs_sink") + "\n"), std::string::npos);
}

TEST_F(LinuxAudioLibrary, AfterReleaseNoModuleOfOursIsLeftLoaded) {
    auto sdk = StartSdk();
    // Return codes are ignored here. The ASSERT below only needs at least one of the library's
    // modules to be loaded.
    sdk->SetInteger(kOmniFlowCapture, "AAMuteControl", 0);
    if (EqPluginInstalled()) sdk->SetInteger(kOmniFlowRender, "Enable_EQ_GFX", 1);
    ASSERT_FALSE(Ours("").empty());
    // Release must unload every module of the library's, whatever its role.
    sdk->Release();
    EXPECT_TRUE(Ours("").empty()) << Pactl({"list", "short", "modules"});
}

// The state file sits in this fixture's config folder, so the first SDK's settings are seen by the
// second SDK. The hand-loaded loopback carries the library's own tag, and the second SDK has to
// take it over rather than add another one.
TEST_F(LinuxAudioLibrary, SettingsComeBackAfterARestartAndALeftoverIsReusedNotLoadedTwice) {
    {
        auto sdk = StartSdk();
        sdk->SetFloat(kOmniFlowCapture, "AAVolumeScalarControl", 0.4f, {0});
        sdk->SetInteger(kOmniFlowCapture, "AAMuteControl", 0);
    }
    // Destroying the first SDK removed its loopback, so the only monitor module left will be the
    // hand-loaded one.
    EXPECT_TRUE(Ours("monitor").empty());
    // What a crashed program would have left behind.
    const ModuleLoad leftover = MonitorLoopback("hs_mic", "hs_sink");
    const int leftoverIndex = server_.LoadModule(leftover.name, leftover.argument);
    ASSERT_GE(leftoverIndex, 0);
    auto sdk = StartSdk();
    ASSERT_EQ(Ours("monitor").size(), 1u);
    // Each line from Ours starts with the module index and a tab, so this shows that the
    // hand-loaded module is the one still in use.
    EXPECT_TRUE(Ours("monitor")[0].starts_with(std::to_string(leftoverIndex) + "\t"));
    // The saved level of 0.4 is applied to the module that was taken over.
    EXPECT_NE(SinkInput("omnivar512.role = \"monitor\"").find("/  40% /"),
              std::string::npos);
    EXPECT_EQ(sdk->ReadAudioValues().micMoniterSelect, 1);
}

// Each unsupported feature refuses 1 with kOmniAudioNotSupported, accepts 0, and reads back as 0.
// The aux values are passed through unchanged on every call.
TEST_F(LinuxAudioLibrary, FeaturesItCannotProvideReadOffAcceptOffAndRefuseOn) {
    auto sdk = StartSdk();
    struct Case {
        int32_t flow;
        const char* name;
        std::initializer_list<int32_t> aux;
    } cases[] = {
        {kOmniFlowCapture, "Enable_MAGICVOICE", {}},
        {kOmniFlowCapture, "Enable_ENC_LFX", {}},
        {kOmniFlowRender, "VirtualSurroundEffectControl", {4, -1, 0}},
        {kOmniFlowRender, "Enable_RFX_GFX", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sdk->SetInteger(c.flow, c.name, 1, c.aux), kOmniAudioNotSupported);
        EXPECT_EQ(sdk->SetInteger(c.flow, c.name, 0, c.aux), kAudioSdkOk);
        const auto r = sdk->GetNumber(c.flow, c.name, c.aux);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.value, 0);
    }
}

TEST_F(LinuxAudioLibrary, TheHeadsetGoingTakesOursAwayAndItsReturnBringsThemBack) {
    auto sdk = StartSdk();
    ASSERT_EQ(sdk->SetInteger(kOmniFlowCapture, "AAMuteControl", 0), kAudioSdkOk);
    ASSERT_EQ(Ours("monitor").size(), 1u);
    // Unloading the headset sink's module unplugs the headset.
    ASSERT_TRUE(server_.UnloadModule(sinkModule_));
    // The library notices the removal on its own, so the test polls instead of checking once.
    EXPECT_TRUE(Eventually([&] { return Ours("monitor").empty(); }));
    // While the headset is gone, even turning a feature off reports kOmniAudioDeviceAbsent.
    EXPECT_EQ(sdk->SetInteger(kOmniFlowRender, "Enable_EQ_GFX", 0), kOmniAudioDeviceAbsent);
    // The sink comes back with the same ids, and the library reloads the monitor from the setting
    // it kept.
    sinkModule_ = server_.LoadModule(
        "module-null-sink", std::string("sink_name=hs_sink sink_properties='") + kHeadsetIds + "'");
    EXPECT_TRUE(Eventually([&] { return Ours("monitor").size() == 1; }));
}

TEST_F(LinuxAudioLibrary, AfterTheServerRestartsTheSettingsAreLoadedIntoTheNewOne) {
    auto sdk = StartSdk();
    ASSERT_EQ(sdk->SetInteger(kOmniFlowCapture, "AAMuteControl", 0), kAudioSdkOk);
    // The library loses its connection. Its setting must survive the restart and be loaded into
    // the new server.
    server_.Kill();
    ASSERT_TRUE(server_.Start()) << server_.Error();
    // The new server starts without the headset, so it is plugged in again.
    PlugHeadset();
    // The library is given up to ten seconds to reconnect and reload.
    EXPECT_TRUE(Eventually([&] { return Ours("monitor").size() == 1; }, std::chrono::seconds(10)));
}

}  // namespace
}  // namespace omni::audio
