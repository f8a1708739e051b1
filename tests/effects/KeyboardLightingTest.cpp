// The keyboard engine's pass rule, mode changes, key events and thread safety.
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/effects/KeyboardLightingFixture.h"

namespace omni::test {
namespace {

// ---------------------------------------------------------------------------
// Pass rule

// The light thread's passes: on each, `counted` says whether a 2 ms tick was
// counted first. Returns the passes (1-based) on which an effect ran.
std::string RunPasses(KeyboardLighting& lighting, int passes, bool counted) {
    // The result lists each 1-based pass on which Pass returned true, with a trailing space after
    // each number, so every expected string ends in a space and an empty string means no pass ran.
    std::string ran;
    // The count lives across the loop and goes to Pass by reference, so the engine can clear it
    // when an effect runs. The "5 10 " case depends on this: without the clear, pass 6 would also
    // be due.
    uint32_t count = 0;
    for (int pass = 1; pass <= passes; ++pass) {
        // When ticks are not counted, the count stays 0 for the whole run, so only modes that are
        // due on every pass can run at all.
        if (counted) ++count;
        if (lighting.Pass(count)) ran += std::to_string(pass) + " ";
    }
    return ran;
}

// One row of the period table: the mode and speed given to SetMode, and the RunPasses string
// expected over 12 passes.
struct PeriodCase {
    uint8_t mode;
    uint8_t speed;
    bool counted;  // a tick is counted before every pass
    const char* ran;
};

// Found by ADL in the same namespace, so gtest prints only the mode and speed when a case fails.
void PrintTo(const PeriodCase& c, std::ostream* os) {
    *os << "mode " << int(c.mode) << ", speed " << int(c.speed);
}

// A parameterised form of the engine fixture; each instance gets one PeriodCase through GetParam.
class PassRule : public KeyboardLightingTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PassRule, RunsTheEffectWhenTheCountReachesThePeriod) {
    const PeriodCase& c = GetParam();
    // Multi-colour is on and the direction is forward, so only the mode and speed differ between
    // cases.
    SetMode(c.mode, true, c.speed);
    EXPECT_EQ(RunPasses(lighting, 12, c.counted), c.ran);
}

// Test names: mode, speed and whether ticks are counted.
std::string PeriodCaseName(const ::testing::TestParamInfo<PeriodCase>& info) {
    // gtest needs each generated name to be unique, and a name is built only from mode, speed and
    // counted. No two rows may share all three.
    const PeriodCase& c = info.param;
    return "Mode" + std::to_string(c.mode) + "Speed" + std::to_string(c.speed) +
           (c.counted ? "Counted" : "Uncounted");
}

// Worked periods: mode 0 at speed 0 has period 5, so 12 counted passes run on 5 and 10. Mode 12 at
// speed 0 waits 12 ticks. Mode 15 at speed 3 waits 4. Modes 15 and 17 at speed 4 have period 0 and
// run even with nothing counted.
INSTANTIATE_TEST_SUITE_P(
    KeyboardLighting, PassRule,
    ::testing::Values(PeriodCase{0, 4, true, "1 2 3 4 5 6 7 8 9 10 11 12 "},  // every counted tick
                      PeriodCase{0, 0, true, "5 10 "},                        // every fifth
                      PeriodCase{0, 4, false, ""},  // nothing counted, nothing runs
                      PeriodCase{12, 0, true, "12 "}, PeriodCase{12, 2, true, "5 10 "},
                      PeriodCase{15, 4, false,
                                 "1 2 3 4 5 6 7 8 9 10 11 12 "},  // every pass, counted or not
                      PeriodCase{17, 4, false, "1 2 3 4 5 6 7 8 9 10 11 12 "},
                      PeriodCase{15, 3, true, "4 8 12 "},
                      PeriodCase{29, 0, true, "2 4 6 8 10 12 "},  // once the count exceeds 1
                      PeriodCase{21, 1, true, "4 8 12 "}),
    PeriodCaseName);

// Each listed mode has no effect of its own. Every pass calls the custom-sequence hook and returns
// true without touching the count. Mode 0 then shows that a mode with an effect never calls the
// hook.
TEST_F(KeyboardLightingTest, ModesWithoutAnEffectPlayTheCustomSequenceOnEveryPass) {
    int played = 0;
    lighting.SetCustomSequenceHook([&] { ++played; });
    for (uint8_t mode : {19, 22, 31, 200}) {
        played = 0;
        SetMode(mode, true);
        // The value 7 is arbitrary. It is checked afterwards to show that these passes neither use
        // up nor reset the count.
        uint32_t count = 7;
        EXPECT_TRUE(lighting.Pass(count));
        EXPECT_TRUE(lighting.Pass(count));
        EXPECT_EQ(played, 2) << "mode " << int(mode);
        EXPECT_EQ(count, 7u);
    }
    // The hook stays installed, so a played count of 0 here shows that the effect replaces the
    // sequence.
    SetMode(0, true);
    played = 0;
    Step();
    EXPECT_EQ(played, 0);
}

// MsUntilDue turns the ticks still missing into 2 ms steps and subtracts the time since the last
// tick, never going below 0. For example, mode 0 at speed 0 with a count of 3 is 2 ticks short,
// giving 4 ms, minus 1 ms already gone, which leaves 3.
TEST_F(KeyboardLightingTest, WaitTimeIsTheTimeUntilTheCountReachesThePeriod) {
    struct Case {
        uint8_t mode;
        uint8_t speed;
        uint32_t count;
        uint64_t sinceTick;
        int ms;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 10},                     // five ticks of 2 ms
        {0, 0, 3, 1, 3},                      // two ticks, one of them half gone
        {0, 0, 5, 0, 0},                      // due now
        {0, 0, 4, 9, 0},                      // overdue
        {12, 0, 0, 0, 24},                    // the longest wait
        {29, 4, 0, 0, 4},                     // mode 29 waits for two ticks
        {29, 4, 2, 0, 0},  {15, 4, 0, 0, 1},  // period 0: every pass
        {19, 0, 0, 0, 1},                     // custom sequence: every pass
    };
    // An empty hook is enough to make mode 19 have a sequence to run, so it is due every pass (1
    // ms).
    lighting.SetCustomSequenceHook([] {});
    for (const Case& c : cases) {
        SetMode(c.mode, true, c.speed);
        EXPECT_EQ(lighting.MsUntilDue(c.count, c.sinceTick), c.ms)
            << "mode " << int(c.mode) << " speed " << int(c.speed) << " count " << c.count;
    }
    // With the hook removed, the last mode set (19) has nothing to run, and the wait becomes the
    // long 1000 ms idle value.
    lighting.SetCustomSequenceHook(nullptr);
    EXPECT_EQ(lighting.MsUntilDue(0), 1000) << "no sequence to run: the thread need not wake";
}

TEST_F(KeyboardLightingTest, SpeedLevelsAboveFourCountAsFour) {
    // Speed 9 is treated as level 4, which gives mode 12 a period of 1. Every counted pass runs.
    SetMode(12, true, 9);
    EXPECT_EQ(RunPasses(lighting, 3, true), "1 2 3 ");
}

// ---------------------------------------------------------------------------
// Mode change

TEST_F(KeyboardLightingTest, ModeChangeTo9SeedsTheColourIndices) {
    // The seeds fit 33 × (position + 1) brought back to the start past 192, the length after which
    // the hue wheel repeats. For position 5 that is 198 − 192 = 6.
    SetMode(9, true);
    const auto state = lighting.Snapshot();
    EXPECT_EQ(state.colourIndex[0], 33);
    EXPECT_EQ(state.colourIndex[1], 66);
    EXPECT_EQ(state.colourIndex[2], 99);
    EXPECT_EQ(state.colourIndex[5], 6);
}

TEST_F(KeyboardLightingTest, ModeChangeResetsTheAnimation) {
    // Builds up every kind of animation state in mode 5 first (a held key, a spectrum, three
    // steps), so that the mode change has something to reset.
    SetMode(5, true);
    MapKeys({{51, 40}});
    lighting.KeyEvent(40, kKeyPressed);
    const int32_t spectrum[] = {1, 2, 3};
    lighting.SetSpectrum(spectrum);
    Step(3);
    // Guards the setup: if mode 5 had marked no rows, the emptiness check after the change would
    // prove nothing.
    ASSERT_FALSE(lighting.Snapshot().rows.Empty());

    SetMode(10, true);
    const auto state = lighting.Snapshot();
    EXPECT_EQ(state.base.phase, 0);
    EXPECT_EQ(state.stage, 0);
    EXPECT_TRUE(state.rows.Empty());
    EXPECT_EQ(state.reaction.intensity, KeyboardLightingState::PositionBytes{});
    EXPECT_EQ(state.keyState, KeyboardLightingState::PositionBytes{});
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ(state.spectrum, (std::array<int32_t, 25>{}));
    EXPECT_EQ(state.colourIndex[0], 33);  // mode 10 has no initialiser of its own
}

TEST_F(KeyboardLightingTest, WaveModesSeedTheirDirectionRows) {
    // 0x40 is bit 6 of the rows, the bit that is carried but never shown (see the bouncing-wave
    // test).
    SetMode(11, true);
    auto rows = lighting.Snapshot().rows;
    for (const auto* row : {&rows.a, &rows.b, &rows.c, &rows.d})
        EXPECT_EQ((*row)[9], 0x40);
    EXPECT_EQ(lighting.Snapshot().colourIndex[0], 0);  // no colour seeds

    SetMode(20, true);
    rows = lighting.Snapshot().rows;
    for (const auto* row : {&rows.a, &rows.b, &rows.c, &rows.d})
        EXPECT_EQ((*row)[1], 0x01);
    // A union of 0 in column 9 shows that the change to mode 20 cleared the marks mode 11 had
    // seeded.
    EXPECT_EQ(rows.Union(9), 0);
}

TEST_F(KeyboardLightingTest, CustomColoursModeReadsThePageThenSeeds) {
    int reads = 0;
    // The hook must run exactly once during the mode change and before the colour indices are
    // seeded. The page's brightness byte of 0 is overwritten by the step.
    lighting.SetCustomPageHook([&] {
        ++reads;
        leds.Set(3, Led(1, 2, 3, 0));  // the page shown on the picture
    });
    // Brightness level 2 here, against 4 in most tests, so the step shows the page at scale 126
    // rather than 255.
    SetMode(14, false, 4, true, 2);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(lighting.Snapshot().colourIndex[2], 99);
    Step();  // the page's colours at scale
    EXPECT_EQ(leds.Get(3), Led(1, 2, 3, 126));
}

TEST_F(KeyboardLightingTest, SettingTheSameModeAgainKeepsItsStateButRestartsThePhase) {
    // Mode 24 is entered through ChangeMode first, so the later ModeSet(true) calls are
    // re-applications of the mode already live.
    SetMode(24, true);
    lighting.ModeSet(true);
    Step(3);
    // Re-applying the live mode only restarts the phase. The intensity raised by the three steps
    // survives.
    lighting.ModeSet(true);  // the profile applied again, same mode
    auto state = lighting.Snapshot();
    EXPECT_EQ(state.base.phase, 0);
    EXPECT_EQ(state.colourIndex, KeyboardLightingState::PositionBytes{});  // mode 24 only
    EXPECT_NE(state.reaction.intensity[0], 0);  // no mode change: the rest stays

    // Another mode set (as read from the keyboard) runs its initialiser.
    LightInfo nine = live.Load();
    nine.SelectItem = 9;
    live.Store(nine);
    // ModeSet(false) with a different mode runs that mode's initialiser, which is seen in the seed
    // of 33.
    lighting.ModeSet(false);
    EXPECT_EQ(lighting.Snapshot().colourIndex[0], 33);
    // Two steps move position 0's colour index from 33 to 35. The following re-set must keep that
    // value while zeroing the phase.
    Step(2);
    lighting.ModeSet(true);
    state = lighting.Snapshot();
    EXPECT_EQ(state.base.phase, 0);
    EXPECT_EQ(state.colourIndex[0], 35);
}

// ---------------------------------------------------------------------------
// Key events

TEST_F(KeyboardLightingTest, KeyFadeTakesTheEventsKind) {
    SetMode(6, true);
    MapKeys({{51, 40}});
    // The scripted numbers are used in order: 10 for the hue on the press and 20 for the new hue
    // on the release.
    randoms = {10, 20};
    lighting.KeyEvent(40, kKeyPressed);
    auto state = lighting.Snapshot();
    EXPECT_EQ(state.keyState[51], 1);
    EXPECT_EQ(state.reaction.intensity[51], 255);
    EXPECT_EQ(state.colourIndex[51], 10);
    Step();
    // While keyState is 1 (held), a step leaves the intensity at its full 255.
    EXPECT_EQ(Intensity(51), 255);

    lighting.KeyEvent(40, kKeyReleased);
    state = lighting.Snapshot();
    EXPECT_EQ(state.keyState[51], 2);
    EXPECT_EQ(state.colourIndex[51], 20);
    // After the release (keyState 2), two steps bring the intensity from 255 to 245, 5 per step.
    Step(2);
    EXPECT_EQ(Intensity(51), 245);
    EXPECT_EQ(leds.Get(51), Led(255, 119, 0, 244));  // hue 20
}

TEST_F(KeyboardLightingTest, TheFirstPositionOfAKeyReacts) {
    SetMode(6, true);
    // Two positions share key 7. Only position 20, the earlier one, takes the press.
    MapKeys({{20, 7}, {30, 7}});
    lighting.KeyEvent(7, kKeyPressed);
    EXPECT_EQ(Intensity(20), 255);
    EXPECT_EQ(Intensity(30), 0);
}

TEST_F(KeyboardLightingTest, UnknownKeysAndKindsChangeNothing) {
    // Key 41 is mapped, so its event with kind −1 tests a bad kind on a valid key. The other
    // events test keys that have no position.
    MapKeys({{51, 40}, {52, 41}});
    for (uint8_t mode : {5, 6, 7, 25}) {
        SetMode(mode, true);
        const KeyboardLightingState before = lighting.Snapshot();
        const std::pair<int, int> events[] = {
            {39, kKeyPressed},
            {-1, kKeyPressed},
            {255, kKeyPressed},  // 255 marks the positions without a key
            {1000, kKeyReleased},
            {40, 0},
            {40, 3},
            {41, -1}};
        for (auto [key, kind] : events)
            lighting.KeyEvent(key, kind);
        // The whole snapshot is compared, so no field at all may change on these events in any of
        // the reacting modes.
        EXPECT_EQ(lighting.Snapshot(), before) << "mode " << int(mode);
    }
}

TEST_F(KeyboardLightingTest, KeysDoNothingInModesThatDoNotReact) {
    MapKeys({{51, 40}});
    // Each of these modes ignores both presses and releases completely; the snapshot compares
    // equal after the pair.
    for (uint8_t mode : {0, 4, 12, 21, 29}) {
        SetMode(mode, true);
        const KeyboardLightingState before = lighting.Snapshot();
        lighting.KeyEvent(40, kKeyPressed);
        lighting.KeyEvent(40, kKeyReleased);
        EXPECT_EQ(lighting.Snapshot(), before) << "mode " << int(mode);
    }
}

TEST_F(KeyboardLightingTest, ReleasesDoNotMarkTheDirectionRows) {
    MapKeys({{51, 40}});
    for (uint8_t mode : {5, 7}) {
        SetMode(mode, true);
        lighting.KeyEvent(40, kKeyReleased);
        EXPECT_TRUE(lighting.Snapshot().rows.Empty());
        lighting.KeyEvent(40, kKeyPressed);
        // The press marks bit 2 (row 2) of column 10 in the first direction row.
        EXPECT_EQ(lighting.Snapshot().rows.a[10], 0x04);  // column 10, row 2
    }
}

// Position 51 is column 10, row 2 of the key grid; 50 is its left neighbour.
class NeighbourRipple : public KeyboardLightingTest {
protected:
    void SetUp() override {
        SetMode(25, true);
        // Key 40 sits at the centre position 51 and key 41 at its left neighbour 50, so the tests
        // can hold one key next to another.
        MapKeys({{51, 40}, {50, 41}});
    }
};

TEST_F(NeighbourRipple, PressRaisesTheNeighbourhoodByDistance) {
    lighting.KeyEvent(40, kKeyPressed);
    const auto state = lighting.Snapshot();
    struct Case {
        int position;
        uint8_t intensity;
    };
    // Each position in the neighbourhood gets a set amount: 255 for the key itself, 150 for the
    // near ring, 90 for the far ring, 60 for 49 and 53, and nothing beyond.
    for (const Case& c : {Case{51, 255},                                               // the key
                          Case{30, 150}, Case{72, 150}, Case{50, 150}, Case{52, 150},  // near
                          Case{7, 90}, Case{93, 90}, Case{29, 90}, Case{31, 90},       // far
                          Case{71, 90}, Case{73, 90}, Case{49, 60}, Case{53, 60}, Case{6, 0},
                          Case{48, 0}, Case{54, 0}}) {  // beyond
        EXPECT_EQ(state.reaction.intensity[c.position], c.intensity) << c.position;
        // Every position raised above 0 is marked as rising (keyState 1); untouched positions stay
        // 0.
        EXPECT_EQ(state.keyState[c.position], c.intensity ? 1 : 0) << c.position;
    }
    // Only the key's own position is recorded as pressed, never the neighbours it lit.
    EXPECT_EQ(state.pressed[51], 1);
    EXPECT_EQ(state.pressed[50], 0);
}

TEST_F(NeighbourRipple, ReleaseLowersNeighboursUnlessAnotherKeyIsHeldNearThem) {
    // Pressing both keys adds their neighbourhoods together. Releasing 40 afterwards shows which
    // sums survive because 50 is still held.
    lighting.KeyEvent(40, kKeyPressed);
    lighting.KeyEvent(41, kKeyPressed);  // 50 stays held
    lighting.KeyEvent(40, kKeyReleased);
    const auto state = lighting.Snapshot();
    struct Case {
        int position;
        uint8_t intensity;
        uint8_t keyState;
    };
    for (const Case& c : {
             // Positions near a held key keep their summed values and stay rising. The others lose
             // the released key's amount, with 0 as the floor rather than a wrap.
             Case{51, 255, 1},  // 50 is its neighbour and held
             Case{30, 240, 1},  // 150 + 90 from 50, which is near it: kept
             Case{52, 210, 1},  // 150 + 60, 50 two columns away: kept
             Case{7, 0, 2},     // far, nothing held near: 90 - 90
             Case{93, 0, 2}, Case{31, 0, 2}, Case{73, 0, 2}, Case{53, 0, 2},  // 60 is below 90: 0
         }) {
        EXPECT_EQ(state.reaction.intensity[c.position], c.intensity) << c.position;
        EXPECT_EQ(state.keyState[c.position], c.keyState) << c.position;
    }
    // The released key's pressed flag clears even though its intensity stays 255.
    EXPECT_EQ(state.pressed[51], 0);
}

TEST_F(NeighbourRipple, ReleaseOfTheLastKeyLetsEverythingFall) {
    lighting.KeyEvent(40, kKeyPressed);
    // With no key left held, the whole neighbourhood turns to falling (keyState 2). The near ring
    // drops by 15 on the release itself.
    lighting.KeyEvent(40, kKeyReleased);
    const auto state = lighting.Snapshot();
    EXPECT_EQ(state.keyState[51], 2);
    EXPECT_EQ(state.reaction.intensity[50], 135);  // near: 150 - 15
    EXPECT_EQ(state.keyState[50], 2);
}

TEST_F(NeighbourRipple, KeysOutsideTheGridDoNothing) {
    // MapKeys fills the map with kNoKey first, so this call also unmaps keys 40 and 41, leaving
    // key 50 only at position 124.
    MapKeys({{124, 50}});  // position 124 is not in the key grid
    const KeyboardLightingState before = lighting.Snapshot();
    lighting.KeyEvent(50, kKeyPressed);
    EXPECT_EQ(lighting.Snapshot(), before);
}

// ---------------------------------------------------------------------------
// Direction rows

TEST_F(KeyboardLightingTest, AMarkSpreadAndExpandedOnceLightsItsFourNeighbours) {
    struct Case {
        int position;
        std::vector<int> lit;
        std::vector<int> dark;
    };
    const Case cases[] = {
        {51, {50, 52, 30, 72}, {29, 31, 71, 73, 51}},  // middle of the grid
        {0, {1, 22}, {21, 23}},                        // column 2, top row: no row above
        {20, {19, 41}, {18, 40}},                      // last column: nothing to the right
    };
    for (const Case& c : cases) {
        // Each case starts from a reset, so marks from the case before cannot carry over.
        lighting.ResetLighting();
        lighting.MarkDirection(c.position);
        lighting.SpreadDirectionRows(false);
        EXPECT_EQ(lighting.State().reaction.intensity[c.position], 255);
        // The intensities are cleared between spreads, so the second check sees only what the
        // expanded rows light.
        lighting.State().reaction.intensity.fill(0);
        lighting.ExpandDirectionRows();
        lighting.SpreadDirectionRows(false);
        for (int p : c.lit)
            EXPECT_EQ(lighting.State().reaction.intensity[p], 255) << p;
        for (int p : c.dark)
            EXPECT_EQ(lighting.State().reaction.intensity[p], 0) << p;
    }
}

TEST_F(KeyboardLightingTest, HiddenRowsAndPositionsOffTheGridLightNothing) {
    // Marks off the grid, including negative positions and positions past the LED range, are
    // dropped without touching the rows.
    lighting.MarkDirection(124);  // not in the key grid
    lighting.MarkDirection(-3);
    lighting.MarkDirection(400);
    EXPECT_TRUE(lighting.State().rows.Empty());
    lighting.InitBouncingWave();  // bit 6: carried, never shown
    // Even with multi-colour on, bit 6 alone lights no position.
    lighting.SpreadDirectionRows(true);
    EXPECT_EQ(lighting.State().reaction.intensity, KeyboardLightingState::PositionBytes{});
}

TEST_F(KeyboardLightingTest, SpreadGivesRandomHuesOnlyWithMultiColour) {
    randoms = {77};
    lighting.MarkDirection(51);
    // The single scripted number is still there for the second spread, which shows that the first
    // spread drew no random hue at all.
    lighting.SpreadDirectionRows(false);
    EXPECT_EQ(lighting.State().colourIndex[51], 0);
    lighting.SpreadDirectionRows(true);
    EXPECT_EQ(lighting.State().colourIndex[51], 77);
}

// ---------------------------------------------------------------------------
// Threads

// Key events on notification threads while the light thread runs passes and
// the user-interface thread changes modes; ThreadSanitizer checks the rest.
TEST_F(KeyboardLightingTest, KeyEventsDuringPassesAreSafe) {
    // Three threads share one engine: the light thread runs passes, one thread sends alternating
    // presses and releases, and the main thread changes modes and levels.
    MapKeys({{51, 40}, {50, 41}, {30, 42}});
    SetMode(25, true);
    std::atomic<bool> done{false};
    std::thread light([&] {
        uint32_t count = 0;
        // done is atomic, so the light thread's loop sees the stop flag without a data race.
        while (!done) {
            ++count;
            lighting.Pass(count);
            (void)lighting.MsUntilDue(count);
        }
    });
    std::thread keys([&] {
        for (int i = 0; i < 2000; ++i) {
            // Keys cycle 40, 41, 42; even i presses and odd i releases, so each key gets both
            // kinds.
            lighting.KeyEvent(40 + i % 3, i % 2 ? kKeyReleased : kKeyPressed);
        }
    });
    // The list ends with mode 14, whose seed the final check reads. No custom-page hook is set
    // here.
    for (uint8_t mode : {5, 6, 7, 25, 9, 30, 14}) {
        LightInfo info = live.Load();
        info.SelectItem = mode;
        live.Store(info);
        lighting.ChangeMode();
        const int32_t levels[] = {1, 2, 3};
        lighting.SetLevels(levels);
        (void)leds.Get(51);
    }
    keys.join();
    // The stop flag is set only after the key thread has joined, so passes keep running for the
    // whole burst of key events.
    done = true;
    light.join();
    EXPECT_EQ(lighting.Snapshot().colourIndex[2], 99);  // seeded by the last change, to 14
}

}  // namespace
}  // namespace omni::test
