/*
 * Drives LightPageActions against a fake lighting page and a device that logs each call it gets.
 * Each test checks both the stored LightInfo or music record and the exact call sequence. The
 * fixture wires a manual clock, message loop and simulated backend into a DeviceContext. Device()
 * then makes a device, shows its starting state on the page and clears the log, so each test sees
 * only the calls its action causes. Most changes log set, save, apply and a parameter write to
 * profile 0. The keyboard's custom group skips apply, and music changes skip the write.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devices/capabilities/CustomColourPages.h"
#include "devices/capabilities/DeviceParameters.h"
#include "lighting/LightPageActions.h"
#include "platform/ManualMessageLoop.h"
#include "sim/SimBackend.h"
#include "tests/lighting/FakeLightPage.h"

namespace omni {
namespace {

using test::FakeControl;
using Log = std::vector<std::string>;

// A device that records the operations a lighting change calls on it.
// Every kind takes parameters; custom colour pages are the keyboard's.
class RecordingDevice : public CQelvanorUSBDevice,
                        public DeviceParameters,
                        public CustomColourPages {
public:
    // The kind picks the product. The device serves as its own parameter writer, and as its own
    // custom colour pages only when it is a keyboard, so actions on other kinds find no such
    // capability.
    RecordingDevice(const DeviceContext& context, int kind)
        : CQelvanorUSBDevice(context, ProductOf(static_cast<ProductKind>(kind)),
                             std::make_unique<CBasicProfiledata>()) {
        Provide<DeviceParameters>(this);
        if (Kind() == ProductKind::Keyboard) Provide<CustomColourPages>(this);
    }
    // Threads are stopped here, before the log and page pointer are destroyed.
    ~RecordingDevice() override { StopThreads(); }

    // Returns 1 without touching hardware, since only the order of calls matters here.
    int ApplyProfile() override {
        log.push_back("apply");
        return 1;
    }
    void SaveProfile() override { log.push_back("save"); }
    void SetLightParameters(const LightInfo& info) override {
        CQelvanorUSBDevice::SetLightParameters(info);
        log.push_back("set");
    }
    // The log line holds profile, byte0, byte59 and the screen size, e.g. "write 0 0 1 1920x1080".
    int WriteDeviceParameters(int profile, int byte0, int byte59, int w, int h) override {
        log.push_back("write " + std::to_string(profile) + " " + std::to_string(byte0) + " " +
                      std::to_string(byte59) + " " + std::to_string(w) + "x" + std::to_string(h));
        return 1;
    }
    // As a device with its page does, the record is shown again.
    void SetMusicLighting(const MusicLightingRecord& record) override {
        CQelvanorUSBDevice::SetMusicLighting(record);
        if (page) page->SetAudioLightInfo(record);
        log.push_back("music");
    }
    void SelectCustomGroup(int group) override {
        log.push_back("select group " + std::to_string(group));
    }
    void LoadCustomGroup(int group) override {
        log.push_back("load group " + std::to_string(group));
    }
    void FillCustomColours(bool on) override { log.push_back(on ? "fill on" : "fill off"); }

    Log log;
    // The fixture sets this so SetMusicLighting can show each record. While it is null, the page
    // is left alone.
    CLightControlUI* page = nullptr;
};

// The expected log for a lighting change: store, save, apply, then write profile 0 with byte0 0,
// byte59 1 and the screen size given to Actions().
const Log kStoredAndSent = {"set", "save", "apply", "write 0 0 1 1920x1080"};
// Music changes store, save and apply, but send no parameter block.
const Log kMusicStored = {"music", "save", "apply"};

struct ActionsFixture : ::testing::Test {
    ManualClock clock{1000};
    ManualMessageLoop loop{clock};
    SimBackend sim;
    // Built by a lambda so the context points at this fixture's own clock, loop and backend.
    DeviceContext context = [this] {
        DeviceContext c;
        c.backend = &sim;
        c.clock = &clock;
        c.loop = &loop;
        return c;
    }();
    FakeControl root{"panel"};
    // item must exist before page wraps it, which the member order ensures.
    FakeControl* item = test::AddFakeLightPage(root);
    CLightControlUI page{item};

    // Looks up a control by name at any depth under the root, e.g. the nested deng_edit_G.
    FakeControl* C(const char* name) { return root.Child(name); }

    // A device of `kind` showing `start` on the page, in synchronised lighting.
    std::unique_ptr<RecordingDevice> Device(int kind, const LightInfo& start = {}) {
        auto device = std::make_unique<RecordingDevice>(context, kind);
        device->page = &page;
        // The "set" that this logs is cleared below. Sync lighting is switched on so the tests can
        // see which actions end it.
        device->SetLightParameters(start);
        device->Port().SetSyncLighting(true);
        device->log.clear();
        // Thirty-one entries with the same text, so the mode combo accepts any index the tests
        // select.
        std::vector<std::string> names(31, "light_mode");
        page.SetModeList(names, {}, 4, 4);
        page.SetKind(kind);
        page.ShowLightParameters(start);
        return device;
    }
    LightPageActions Actions(RecordingDevice& device) {
        // 1920 by 1080 is the screen size that shows up in every write log line.
        return LightPageActions(device, page, 1920, 1080);
    }
};

TEST_F(ActionsFixture, EachChangeStoresItsOneFieldSavesAppliesAndSendsToProfileZero) {
    struct Case {
        const char* what;
        std::function<void(ActionsFixture&)> onPage;
        std::function<void(LightPageActions&)> act;
        std::function<void(LightInfo&)> expect;
        bool leavesSynchronisedLighting;
    };
    const Case cases[] = {
        {"mode", [](ActionsFixture& f) { f.C("light_combo_modeSelect")->SelectItem(5); },
         [](LightPageActions& a) { a.ChooseMode(); }, [](LightInfo& i) { i.SelectItem = 5; }, true},
        {"brightness", [](ActionsFixture& f) { f.C("deng_light_slider")->SetValue(1); },
         [](LightPageActions& a) { a.ChangeBrightness(); }, [](LightInfo& i) { i.Light = 1; },
         true},
        {"speed", [](ActionsFixture& f) { f.C("deng_speed_slider")->SetValue(4); },
         [](LightPageActions& a) { a.ChangeSpeed(); }, [](LightInfo& i) { i.Speed = 4; }, true},
        {"direction", [](ActionsFixture&) {}, [](LightPageActions& a) { a.ChangeDirection(1); },
         [](LightInfo& i) { i.Fx = 1; }, true},
        {"seven colours", [](ActionsFixture& f) { f.C("deng_7color_check")->SetSelected(true); },
         [](LightPageActions& a) { a.ChangeSevenColour(); }, [](LightInfo& i) { i.MultiColor = 1; },
         true},
        {"sub-mode", [](ActionsFixture& f) { f.C("light_combo_ZZCCmodeSelect")->SelectItem(3); },
         [](LightPageActions& a) { a.ChooseSubMode(); }, [](LightInfo& i) { i.ZZCCLedMode = 3; },
         false},
    };
    // Red is set even though no case touches colour, so the equality check also proves that
    // unrelated fields are kept.
    LightInfo start;
    start.SelectItem = 2;
    start.Light = 3;
    start.Speed = 2;
    start.Red = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh kind 1 device per case keeps one case's log and state out of the next.
        auto device = Device(1, start);
        c.onPage(*this);
        LightPageActions actions = Actions(*device);
        c.act(actions);
        LightInfo expected = start;
        c.expect(expected);
        EXPECT_EQ(device->LightParameters(), expected);
        EXPECT_EQ(device->log, kStoredAndSent);
        // Every case but the sub-mode ends synchronised lighting; the sub-mode keeps it on.
        EXPECT_EQ(device->Port().SyncLighting(), !c.leavesSynchronisedLighting);
    }
}

TEST_F(ActionsFixture, ColourEditsStoreAClampedComponentAndShowWhatWasStored) {
    struct Case {
        const char* typed;
        uint8_t stored;
        const char* shown;
    };
    // Components clamp to 0 to 255: empty or non-numeric text reads as 0, negatives go to 0, and a
    // number too large for any int ends at 255. The edit box then shows the stored value.
    const Case cases[] = {{"300", 255, "255"}, {"", 0, "0"},
                          {"12", 12, "12"},    {"-7", 0, "0"},
                          {"abc", 0, "0"},     {"99999999999999999999", 255, "255"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        LightInfo start;
        start.MultiColor = 1;
        start.Red = 1;
        start.Blue = 3;
        // Kind 2 starts with seven colours on, so the check shows that a single component edit
        // turns it off.
        auto device = Device(2, start);
        C("deng_edit_G")->SetText(c.typed);
        LightPageActions actions = Actions(*device);
        actions.CommitColourEdit(1);
        EXPECT_EQ(device->LightParameters().Green, c.stored);
        EXPECT_EQ(device->LightParameters().MultiColor, 0);
        EXPECT_EQ(C("deng_edit_G")->GetText(), c.shown);
        EXPECT_FALSE(C("deng_7color_check")->IsSelected());
        // Red 1 and blue 3 come from the start record, so both views must show the whole colour,
        // not only the edited part.
        const Argb colour = CLightControlUI::MakeColour(1, c.stored, 3);
        EXPECT_EQ(C("deng_Color_Pallet")->GetSelectColor(), colour);
        EXPECT_EQ(C("deng_colordp_btn")->GetBkColor(), colour);
        EXPECT_FALSE(device->Port().SyncLighting());
        EXPECT_EQ(device->log, kStoredAndSent);
    }
}

TEST_F(ActionsFixture, ASwatchKeepsSynchronisedLightingAndThePaletteEndsIt) {
    LightInfo start;
    start.MultiColor = 1;
    auto device = Device(3, start);
    // Picking a swatch writes all three components and clears seven colours. Unlike the palette,
    // it leaves sync lighting on.
    Actions(*device).ChooseSwatch(2);  // blue
    EXPECT_TRUE(device->Port().SyncLighting());
    EXPECT_EQ(device->LightParameters().Blue, 255);
    EXPECT_EQ(device->LightParameters().MultiColor, 0);
    EXPECT_EQ(C("deng_edit_B")->GetText(), "255");
    EXPECT_EQ(C("deng_Color_Pallet")->GetSelectColor(), 0xFF0000FFu) << "the swatch moves it";
    EXPECT_EQ(device->log, kStoredAndSent);

    device->log.clear();
    // 0x33 is 51, which the R edit box shows in decimal.
    C("deng_Color_Pallet")->SetSelectColor(0xFF336699);
    Actions(*device).ChoosePaletteColour();
    EXPECT_FALSE(device->Port().SyncLighting());
    EXPECT_EQ(device->LightParameters().Red, 0x33);
    EXPECT_EQ(C("deng_edit_R")->GetText(), "51");
    EXPECT_EQ(C("deng_colordp_btn")->GetBkColor(), 0xFF336699u);
    EXPECT_EQ(device->log, kStoredAndSent);
}

TEST_F(ActionsFixture, TheKeyboardsCustomGroupIsSelectedStoredUnappliedThenLoaded) {
    auto keyboard = Device(1);
    C("light_combo_custommodeSelect")->SelectItem(2);
    LightPageActions actions = Actions(*keyboard);
    actions.ChooseCustomMode();
    EXPECT_EQ(keyboard->LightParameters().CustomGroup, 2);
    // The keyboard path selects the group on the device, then stores, saves and writes with no
    // apply, and loads the group last.
    EXPECT_EQ(keyboard->log,
              (Log{"select group 2", "set", "save", "write 0 0 1 1920x1080", "load group 2"}));
    actions.FillCustomColours(false);
    EXPECT_EQ(keyboard->log.back(), "fill off");

    // Keyboard-only changes mean nothing on a mouse.
    auto mouse = Device(2);
    C("light_combo_custommodeSelect")->SelectItem(1);
    C("light_combo_ZZCCmodeSelect")->SelectItem(1);
    LightPageActions mouseActions = Actions(*mouse);
    // A mouse has no custom colour pages, so all three calls log nothing, not even a store.
    mouseActions.ChooseCustomMode();
    mouseActions.ChooseSubMode();
    mouseActions.FillCustomColours(true);
    EXPECT_TRUE(mouse->log.empty());
}

TEST_F(ActionsFixture, MusicColoursGoToTheEditedSideAndAreStoredWithoutSending) {
    auto device = Device(1);
    MusicLightingRecord start;
    start.word0 = 1 | 0x10u << 8;   // mode 1, background red 0x10
    start.word1 = 0x20 | 1u << 24;  // foreground red 0x20, seven colours
    start.word2 = 1;                // editing the foreground
    // The override also shows this record on the page, so the music controls start from it before
    // the log is cleared.
    device->SetMusicLighting(start);
    device->log.clear();

    C("deng_audioColor_Pallet")->SetSelectColor(0xFF00FF00);
    Actions(*device).ChooseMusicPaletteColour();
    // The palette green lands in bits 8 to 15 of word1. It replaces the foreground red 0x20 and
    // clears bit 24, while word0 stays as it was.
    EXPECT_EQ(device->MusicLighting().word1, 0x00FF00u) << "green, seven colours ended";
    EXPECT_EQ(device->log, kMusicStored);

    // An edit on the background: typed text stays as typed, the value is clamped.
    C("audio_FgColor_check")->SetSelected(false);
    C("audio_BkColor_check")->SetSelected(true);
    // Checking the background side sets word2 to 0, so the next edit goes to word0.
    Actions(*device).ChooseMusicEditedColour();
    ASSERT_EQ(device->MusicLighting().word2, 0u);
    C("deng_audioedit_B")->SetText("300");
    Actions(*device).CommitMusicEdit(2);
    // On the background side, blue is bits 24 to 31 of word0, and 300 clamps to 255.
    EXPECT_EQ(device->MusicLighting().word0 >> 24, 255u);

    Actions(*device).CloseMusicBackground();
    // Only the low byte survives: the background red from bit 8 and the clamped blue are both
    // cleared.
    EXPECT_EQ(device->MusicLighting().word0, 1u) << "black background, mode kept";
    EXPECT_EQ(device->MusicLighting().word1, 0x00FF00u);
    // rfind at position 0 only matches a prefix, so this checks that no log line begins with
    // "write".
    for (const std::string& step : device->log)
        EXPECT_NE(step.rfind("write", 0), 0u) << step;
}

TEST_F(ActionsFixture, AMusicChangeOnAPageWithoutItsControlsFailsWithTheirText) {
    auto device = Device(1);
    FakeControl bare{"bare"};
    // The bare page has none of the music controls, so reading the music state fails before
    // anything reaches the device.
    CLightControlUI barePage(&bare);
    LightPageActions actions(*device, barePage, 1, 1);
    try {
        actions.ChooseMusicMode();
        FAIL();
    } catch (const LightPageError& e) {
        EXPECT_STREQ(e.what(), "GetAudioLightInfo control is NULL");
    }
    // The throw comes before any store, so the device log stays empty.
    EXPECT_TRUE(device->log.empty());
}

}  // namespace
}  // namespace omni
