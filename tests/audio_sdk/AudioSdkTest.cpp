// The binding over the simulated library: start-up, messages, value shapes,
// defaulting, reading, and a library that is not there.

#include "audio_sdk/AudioSdk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "audio_sdk/AudioLibraryPath.h"
#include "tests/audio_sdk/SimAudioProbe.h"
#include "tests/support/TestSupport.h"

namespace omni::audio {
namespace {

namespace fs = std::filesystem;
using test::SimAudioProbe;

// Records every message text and whether it was passed as a key, and answers 1 to each.
class RecordingMsgBox : public MsgBoxHost {
public:
    int MsgBox(const std::string&, const std::string& text, int, bool textIsKey, int) override {
        texts.push_back(text);
        keys.push_back(textIsKey);
        return 1;
    }
    std::vector<std::string> texts;
    std::vector<bool> keys;
};

// A program folder with the simulated library in its SDK folder.
class SimBinding : public ::testing::Test {
protected:
    // The destination comes from AudioLibraryPath, so the binding finds the copy exactly where its
    // own lookup for the simulated library points.
    static fs::path InstallSim(const fs::path& program) {
        fs::create_directories(program / "SDK" / "linux");
        const fs::path file = AudioLibraryPath(program, AudioLibraryKind::kSimulated, nullptr);
        fs::copy_file(fs::path(OMNI_TEST_SDK_DIR) / kSimAudioLibraryFile, file);
        return file;
    }
    fs::path File() const { return file_; }

    // Declaration order matters: file_ is built from dir_ and sim_ from file_, and members are
    // initialised in this order.
    test::TempDir dir_;
    fs::path file_ = InstallSim(dir_ / "program");
    SimAudioProbe sim_{file_};
    RecordingMsgBox messages_;
};

TEST_F(SimBinding, StartUpInitialisesListsSelectsAndReadsBothFeatureWords) {
    ASSERT_TRUE(sim_.Ok());
    AudioSdk sdk(File(), &messages_);
    const AudioStartResult r = sdk.Start();
    EXPECT_EQ(r.outcome, AudioStartOutcome::kStarted);
    // Start-up order: init, build the device list, then count and fetch device 0 for arguments 0
    // and 1, and finally read capture's and then render's feature text.
    EXPECT_EQ(sim_.Log(), (std::vector<std::string>{
                              "ConfLibInit", "CreateDeviceList", "GetDeviceCount 0",
                              "GetDeviceById 0 0", "GetDeviceCount 1", "GetDeviceById 1 0",
                              "get capture GetSupportFeature", "get render GetSupportFeature"}));
    EXPECT_TRUE(sdk.Features(kOmniFlowCapture).Has(kOmniFeatureVoiceChanger));
    EXPECT_TRUE(sdk.Features(kOmniFlowRender).Has(kOmniFeatureEqualiser));
    EXPECT_TRUE(messages_.texts.empty());
}

// Init result 5 is reported and its message is shown as literal text, not as a key, yet device
// listing still happens.
TEST_F(SimBinding, AFailedInitShowsItsMessageAndTheSequenceGoesOn) {
    sim_.SetInitResult(5);
    AudioSdk sdk(File(), &messages_);
    EXPECT_EQ(sdk.Start().initResult, 5);
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"ConfLibInit called failed!"});
    EXPECT_EQ(messages_.keys, std::vector<bool>{false});
    EXPECT_EQ(sim_.Calls("CreateDeviceList").size(), 1u);
}

// Three fields are fewer than the seven ParseFeatureWords needs, so capture keeps zero words.
// Render's text is still parsed, and only one message is shown.
TEST_F(SimBinding, AShortFeatureTextShowsItsMessageAndLeavesThatEndpointsWords) {
    sim_.SetValue(kOmniFlowCapture, "GetSupportFeature", "131072,0,0");
    AudioSdk sdk(File(), &messages_);
    EXPECT_TRUE(sdk.Start().featureTextShort);
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"UpdateAPOAvailable failed!"});
    EXPECT_EQ(sdk.Features(kOmniFlowCapture).word[0], 0u);
    EXPECT_TRUE(sdk.Features(kOmniFlowRender).Has(kOmniFeatureEqualiser));
}

// The only render endpoint is inactive, so none is selected. The later calls then make no get or
// set at all, and a set on the capture flow also reports kAudioSdkNoEndpoint.
TEST_F(SimBinding, WithoutHeadphonesNothingIsSelectedAndNoPropertyIsRead) {
    sim_.SetEndpoints(kOmniFlowRender, {{0, kOmniEndpointHeadphones, 0, 0 /* not active */}});
    AudioSdk sdk(File(), &messages_);
    EXPECT_EQ(sdk.Start().outcome, AudioStartOutcome::kNoRenderEndpoint);
    sdk.DefaultProperties();
    EXPECT_FALSE(sdk.ReadAudioValues().micInValue);
    EXPECT_EQ(sdk.SetInteger(kOmniFlowCapture, "MuteControl", 1), kAudioSdkNoEndpoint);
    EXPECT_TRUE(sim_.Calls("get ").empty());
    EXPECT_TRUE(sim_.Calls("set ").empty());
}

// An aux list shows up in the log as "aux" followed by its comma-joined values. The values read
// back through GetNumber show that the library stored what was set.
TEST_F(SimBinding, SetsCarryTheirValueShapesAndTheLibraryKeepsThem) {
    AudioSdk sdk(File(), &messages_);
    sdk.Start();
    EXPECT_EQ(sdk.SetFloat(kOmniFlowCapture, "VolumeScalarControl", 0.37f, {-1}), kAudioSdkOk);
    EXPECT_EQ(sdk.SetInteger(kOmniFlowRender, "EQ_Slider3", -13), kAudioSdkOk);
    EXPECT_EQ(sdk.SetInteger(kOmniFlowRender, "VirtualSurroundEffectControl", 1, {4, -1, 0}),
              kAudioSdkOk);
    EXPECT_EQ(sim_.Calls("set "),
              (std::vector<std::string>{"set capture VolumeScalarControl 0.37 aux -1",
                                        "set render EQ_Slider3 -13",
                                        "set render VirtualSurroundEffectControl 1 aux 4,-1,0"}));
    EXPECT_DOUBLE_EQ(sdk.GetNumber(kOmniFlowCapture, "VolumeScalarControl", {-1}).value, 0.37);
    EXPECT_EQ(sdk.GetNumber(kOmniFlowRender, "EQ_Slider3").value, -13);
}

// Each refused set must return its own error and leave the text the library reports for that
// property unchanged.
TEST_F(SimBinding, TheSimulatedLibraryRefusesWhatTheContractDoesNotAllow) {
    AudioSdk sdk(File(), &messages_);
    sdk.Start();
    struct Case {
        int32_t flow;
        const char* name;
        float value;
        bool isFloat;
        int expected;
    } cases[] = {
        {kOmniFlowCapture, "VolumeScalarControl", 1.5f, true, kOmniAudioBadValue},
        {kOmniFlowCapture, "MagicVoice_Selection", 4, false, kOmniAudioBadValue},
        {kOmniFlowRender, "EQ_Slider1", 25, false, kOmniAudioBadValue},
        {kOmniFlowCapture, "GetMaxVol", 1, false, kOmniAudioReadOnly},
        {kOmniFlowCapture, "NoSuchProperty", 0, false, kOmniAudioUnknownProperty},
        {kOmniFlowCapture, "EQ_Slider1", 0, false, kOmniAudioUnknownProperty},  // a render property
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before;
        sdk.GetText(c.flow, c.name, before);
        EXPECT_EQ(c.isFloat ? sdk.SetFloat(c.flow, c.name, c.value)
                            : sdk.SetInteger(c.flow, c.name, static_cast<int32_t>(c.value)),
                  c.expected);
        std::string after;
        sdk.GetText(c.flow, c.name, after);
        EXPECT_EQ(after, before);
    }
}

// Reset clears the call log from Start. A null value makes that property's read fail.
TEST_F(SimBinding, DefaultingReadsEveryPropertyInOrderAndSetsOnlyWhatFailedToRead) {
    AudioSdk sdk(File(), &messages_);
    sdk.Start();
    sim_.Reset();
    sim_.SetValue(kOmniFlowRender, "Enable_EQ_GFX", nullptr);
    sim_.SetValue(kOmniFlowCapture, "AAVolumeControl", nullptr);
    // All 24 properties are read in a fixed order. Only the two that failed to read are written,
    // with 0 and the same aux list they were read with.
    sdk.DefaultProperties();
    const std::vector<std::string> order = {
        "VirtualSurroundEffectControl aux 4,-1,0", "Enable_ENC_LFX", "VolumeControl aux -1",
        "Enable_EQ_GFX", "EQ_Slider1", "EQ_Slider2", "EQ_Slider3", "EQ_Slider4", "EQ_Slider5",
        "EQ_Slider6", "EQ_Slider7", "EQ_Slider8", "EQ_Slider9", "EQ_Slider10", "Enable_RFX_GFX",
        "RFX_ENVIRONMENT", "RFX_ROOMSIZE", "MuteControl", "VolumeScalarControl aux -1",
        "AAVolumeControl aux 0", "AAMuteControl", "AAVolumeScalarControl aux 0",
        "Enable_MAGICVOICE", "MagicVoice_Selection"};
    auto all = sim_.Calls("get ");
    ASSERT_EQ(all.size(), order.size());
    // ends_with checks the name and its aux suffix but not the flow word in front of it.
    for (size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(all[i].ends_with(" " + order[i])) << all[i];
    EXPECT_EQ(sim_.Calls("set "), (std::vector<std::string>{"set render Enable_EQ_GFX 0",
                                                             "set capture AAVolumeControl 0 aux 0"}));
}

// The profile's terms invert the mute flags: capture mute 1 gives micInSelect 0, and monitor mute
// 0 gives micMoniterSelect 1. The voice selection is shifted up by one, so 2 gives magicType 3.
TEST_F(SimBinding, ReadingTheAudioValuesGivesTheProfilesTerms) {
    sim_.SetValue(kOmniFlowCapture, "MuteControl", "1");
    sim_.SetValue(kOmniFlowCapture, "VolumeScalarControl", "0.37");
    sim_.SetValue(kOmniFlowCapture, "AAMuteControl", "0");
    // The nearest a sound server holds to 0.37 must still read as 37.
    sim_.SetValue(kOmniFlowCapture, "AAVolumeScalarControl", "0.369995");
    sim_.SetValue(kOmniFlowCapture, "Enable_MAGICVOICE", "1");
    sim_.SetValue(kOmniFlowCapture, "MagicVoice_Selection", "2");
    AudioSdk sdk(File(), &messages_);
    sdk.Start();
    const AudioValues v = sdk.ReadAudioValues();
    EXPECT_EQ(v.micInSelect, 0);
    EXPECT_EQ(v.micInValue, 37);
    EXPECT_EQ(v.micMoniterSelect, 1);
    EXPECT_EQ(v.micMoniterValue, 37);
    EXPECT_EQ(v.magicEnable, 1);
    EXPECT_EQ(v.magicType, 3);
}

// Word 16 lacks the voice-changer bit, and a failed GetAAMaxVol counts as no monitoring, so
// neither group's controls are read. A selection of 7 is out of range and leaves magicType at 0.
TEST_F(SimBinding, FeaturesTheLibraryLacksAreNotReadAndFailedReadsStayEmpty) {
    sim_.SetValue(kOmniFlowCapture, "GetSupportFeature", "16,0,0,0,0,0,0");  // no voice changer
    sim_.SetValue(kOmniFlowCapture, "GetAAMaxVol", nullptr);                 // no monitoring
    sim_.SetValue(kOmniFlowCapture, "MagicVoice_Selection", "7");            // out of range
    AudioSdk sdk(File(), &messages_);
    sdk.Start();
    const AudioValues v = sdk.ReadAudioValues();
    EXPECT_FALSE(v.magicEnable);
    EXPECT_FALSE(v.micMoniterSelect);
    EXPECT_FALSE(v.micMoniterValue);
    EXPECT_FALSE(v.magicType);
    EXPECT_TRUE(sim_.Calls("get capture Enable_MAGICVOICE").empty());
    EXPECT_TRUE(sim_.Calls("get capture AAMuteControl").empty());
}

TEST_F(SimBinding, ReleaseUnInitialisesTheLibraryOnce) {
    {
        AudioSdk sdk(File(), &messages_);
        sdk.Start();
        sdk.Release();
    }
    // Release followed by the destructor must still uninitialise only once.
    EXPECT_EQ(sim_.Calls("ConfLibUnInit").size(), 1u);
}

// sim_ was opened before the file is removed, so its log still shows that the binding made no
// calls.
TEST_F(SimBinding, WithoutItsFileTheBindingCallsNothingAndSaysTheControlsAreAbsent) {
    fs::remove(File());
    AudioSdk sdk(File(), &messages_);
    const AudioStartResult r = sdk.Start();
    EXPECT_EQ(r.outcome, AudioStartOutcome::kLibraryMissing);
    EXPECT_EQ(r.load, AudioLoadResult::kFileMissing);
    EXPECT_FALSE(sdk.IsLoaded());
    sdk.DefaultProperties();
    const AudioValues v = sdk.ReadAudioValues();
    EXPECT_FALSE(v.micInSelect || v.micInValue || v.magicType);
    // Every access reports kAudioSdkNotLoaded instead of failing silently, and no message is
    // shown.
    EXPECT_EQ(sdk.GetNumber(kOmniFlowCapture, "MuteControl").result, kAudioSdkNotLoaded);
    EXPECT_EQ(sdk.SetFloat(kOmniFlowCapture, "VolumeScalarControl", 0.5f, {-1}), kAudioSdkNotLoaded);
    EXPECT_EQ(sdk.SetInteger(kOmniFlowRender, "Enable_EQ_GFX", 1), kAudioSdkNotLoaded);
    sdk.Release();
    EXPECT_TRUE(sim_.Log().empty());
    EXPECT_TRUE(messages_.texts.empty());
}

// The three refusals are a missing file, a file the loader cannot open, and a real shared library
// without ConfLibInit. Each leaves the library unloaded, its function table null, and an error
// naming the file or the missing function.
TEST(AudioLibraryLoad, AFileThatIsNoAudioLibraryIsRefusedWithItsReason) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "text.so", "not a library");
    struct Case {
        fs::path file;
        AudioLoadResult result;
        const char* says;
    } cases[] = {
        {dir / "absent.so", AudioLoadResult::kFileMissing, "absent.so"},
        {dir / "text.so", AudioLoadResult::kNotLoadable, "text.so"},
        {"/lib/x86_64-linux-gnu/libm.so.6", AudioLoadResult::kMissingFunction,
         "missing function ConfLibInit"},
    };
    for (const auto& c : cases) {
        // The libm case is skipped where that system path does not exist; the missing-file case
        // always runs.
        if (!fs::exists(c.file) && c.result != AudioLoadResult::kFileMissing) continue;
        SCOPED_TRACE(c.file.string());
        AudioLibrary library;
        EXPECT_EQ(library.Load(c.file), c.result);
        EXPECT_FALSE(library.IsLoaded());
        EXPECT_EQ(library.Functions().PropertyControl, nullptr);
        EXPECT_NE(library.Error().find(c.says), std::string::npos) << library.Error();
    }
}

}  // namespace
}  // namespace omni::audio
