/*
 * Tests the text format of simulation scripts and the player that applies their events. Parse
 * tests feed single lines and check every event field, check that a bad line yields one debug
 * message naming the file and line and is dropped while later lines still parse, and check that
 * events are sorted by time with equal times kept in file order. Player tests drive a ManualClock
 * so that each PlayDue call plays what is due and returns the milliseconds to the next event, or
 * -1 when none remain. A threaded player is also checked to stop at once while waiting on a
 * distant event.
 */
#include "sim/SimScenario.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sim/SimBackend.h"
#include "sim/SimScenarioPlayer.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

using Kind = SimEvent::Kind;

// Expects exactly one event; if none was parsed it returns a default SimEvent so the caller's
// checks fail instead of indexing an empty vector.
SimEvent ParseOne(const std::string& line) {
    const SimScenario scenario = SimScenario::Parse(line);
    EXPECT_EQ(scenario.events.size(), 1u) << line;
    return scenario.events.empty() ? SimEvent{} : scenario.events[0];
}

// The capture is checked at the end to be empty, so every line here must parse without any debug
// message.
TEST(SimScenarioParse, ReadsEveryKindOfEvent) {
    test::DebugCapture capture;
    SimEvent e = ParseOne("1500 plug mouse:cable+receiver");
    EXPECT_EQ(e.atMs, 1500u);
    EXPECT_EQ(e.kind, Kind::Plug);
    EXPECT_EQ(e.appearances,
              (std::vector<SimAppearanceRef>{{SimProductKind::Mouse, SimTransport::Cable},
                                             {SimProductKind::Mouse, SimTransport::Receiver}}));

    e = ParseOne("20 unplug keyboard:receiver");
    EXPECT_EQ(e.kind, Kind::Unplug);
    EXPECT_EQ(e.appearances[0].transport, SimTransport::Receiver);

    e = ParseOne("0 link mouse down");
    EXPECT_EQ(e.kind, Kind::Link);
    EXPECT_EQ(e.product, SimProductKind::Mouse);
    EXPECT_FALSE(e.linkUp);
    // Keywords and device names are matched regardless of case, and `#` starts a trailing comment.
    EXPECT_TRUE(ParseOne("0 LINK Mouse UP   # back").linkUp);

    // A key given without a prefix is read as decimal: 41 is 0x29, which gives the press code
    // 0x0529, while "0x29" gives release code 0x0629.
    e = ParseOne("5 press keyboard 41");
    EXPECT_EQ(e.kind, Kind::Notify);
    EXPECT_EQ(e.code, 0x0529);
    EXPECT_EQ(ParseOne("5 release keyboard 0x29").code, 0x0629);
    // A notify code is read as hex even without "0x", so "0401" gives 0x0401.
    EXPECT_EQ(ParseOne("5 notify mousepad 0401").code, 0x0401);
    EXPECT_EQ(ParseOne("5 notify mouse 0x1123").code, 0x1123);

    e = ParseOne("9 battery mouse 15 charging");
    EXPECT_EQ(e.kind, Kind::Battery);
    EXPECT_EQ(e.percent, 15);
    EXPECT_EQ(e.charging, SimCharging::Charging);
    // Without a charging word, `charging` stays empty rather than taking a default state.
    EXPECT_FALSE(ParseOne("9 battery keyboard 100").charging.has_value());

    // "status fe" selects the error-status fault with status 0xFE, and "packet 3" limits it to the
    // third packet.
    e = ParseOne("1 fault keyboard status fe packet 3 on");
    EXPECT_EQ(e.kind, Kind::FaultOn);
    EXPECT_EQ(e.fault.kind, SimFaultKind::ErrorStatus);
    EXPECT_EQ(e.fault.status, 0xFE);
    EXPECT_EQ(e.fault.onlyPacket, 3u);
    EXPECT_EQ(ParseOne("1 fault mouse slow 250 on").fault.delayMs, 250);
    EXPECT_EQ(ParseOne("1 fault mouse short 10 on").fault.answerLength, 10u);
    EXPECT_EQ(ParseOne("1 fault mouse echo 0x07 on").fault.echo, 0x07);
    EXPECT_EQ(ParseOne("1 fault mouse noanswer on").fault.kind, SimFaultKind::NoAnswer);
    e = ParseOne("2 fault mouse slow off");
    EXPECT_EQ(e.kind, Kind::FaultOff);
    EXPECT_EQ(e.fault.kind, SimFaultKind::SlowAnswer);
    // "all off" is its own event kind; the earlier cases show "all on" is rejected.
    EXPECT_EQ(ParseOne("3 fault mouse all off").kind, Kind::FaultsOff);

    EXPECT_TRUE(capture.Lines().empty());
}

struct BadLineCase {
    const char* line;
    const char* reason;
};

class SimScenarioBadLine : public testing::TestWithParam<BadLineCase> {};

TEST_P(SimScenarioBadLine, IsNamedAndSkipped) {
    test::DebugCapture capture;
    const std::string text =
        std::string("# first line\n10 plug mouse\n") + GetParam().line + "\n30 unplug mouse\n";
    const SimScenario scenario = SimScenario::Parse(text, "test.sim");
    ASSERT_EQ(scenario.events.size(), 2u);
    EXPECT_EQ(scenario.events[1].line, 4);
    ASSERT_EQ(capture.Lines().size(), 1u);
    const std::string message = capture.Lines()[0];
    EXPECT_NE(message.find("sim script test.sim line 3: "), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
}

// Each case pairs a bad line with the reason text its message must contain; "mousepad:receiver"
// shows that a product and transport pair the parser does not accept is reported as an unknown
// device.
INSTANTIATE_TEST_SUITE_P(
    Lines, SimScenarioBadLine,
    testing::Values(BadLineCase{"plug mouse", "bad time"}, BadLineCase{"-5 plug mouse", "bad time"},
                    BadLineCase{"20 plgu mouse", "unknown event \"plgu\""},
                    BadLineCase{"20 plug trackball", "unknown device \"trackball\""},
                    BadLineCase{"20 plug mousepad:receiver", "unknown device"},
                    BadLineCase{"20 plug", "missing device"},
                    BadLineCase{"20 link mouse sideways", "expected up or down"},
                    BadLineCase{"20 press mouse 3", "only the keyboard has keys"},
                    BadLineCase{"20 press keyboard 256", "bad key"},
                    BadLineCase{"20 battery mouse 101", "bad percent"},
                    BadLineCase{"20 battery mouse 50 flat", "unknown charging state"},
                    BadLineCase{"20 fault mouse status 7f on", "status must be ff or fe"},
                    BadLineCase{"20 fault mouse slow on", "missing delay"},
                    BadLineCase{"20 fault mouse wobble on", "unknown fault"},
                    BadLineCase{"20 fault mouse all on", "only turns faults off"},
                    BadLineCase{"20 fault mouse noanswer maybe", "expected on or off"},
                    BadLineCase{"20 plug mouse now", "unexpected \"now\""},
                    BadLineCase{"20 write keyboard flash 1 1c", "unknown region \"flash\""},
                    BadLineCase{"20 write keyboard parameters 1", "expected bytes"},
                    BadLineCase{"20 write keyboard parameters 1 1ff", "bad byte"}));

// The write puts bytes 1c 04 at offset 1 of the keyboard's parameters region, so reading 2 bytes
// from offset 1 must return them.
TEST(SimScenarioPlayer, AWriteChangesTheDevicesOwnMemory) {
    SimBackend sim;
    const SimScenario scenario =
        SimScenario::Parse("0 write keyboard parameters 1 1c 04\n", "write.sim");
    ASSERT_EQ(scenario.events.size(), 1u);
    ApplySimEvent(sim, scenario.events[0]);
    EXPECT_EQ(sim.Keyboard().ReadMemory(SimRegion::Parameters, 1, 2),
              (std::vector<uint8_t>{0x1c, 0x04}));
}

TEST(SimScenarioParse, SortsByTimeKeepingTheOrderOfEqualTimes) {
    const SimScenario s =
        SimScenario::Parse("300 plug mouse\n\n100 link mouse down\n100 link mouse up\n  # done\n");
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].line, 3);
    EXPECT_EQ(s.events[1].line, 4);
    EXPECT_EQ(s.events[2].line, 1);
}

// Each shipped example must give at least four events and no debug message, and a missing file
// must give nullopt.
TEST(SimScenarioParse, TheExampleScenariosParseCleanly) {
    for (const char* name : {"mouse-hotplug.sim", "receiver-link-drop.sim"}) {
        test::DebugCapture capture;
        const auto scenario =
            SimScenario::Load((std::filesystem::path(OMNI_SIM_SCENARIO_DIR) / name).string());
        ASSERT_TRUE(scenario.has_value()) << name;
        EXPECT_GE(scenario->events.size(), 4u) << name;
        EXPECT_TRUE(capture.Lines().empty()) << name;
    }
    EXPECT_FALSE(SimScenario::Load("/nonexistent.sim").has_value());
}

// Trace: the first PlayDue plays the event at 0 and returns 100; after 99 ms it returns 1; after
// one more it plays both events at 100 and returns 150.
TEST(SimScenarioPlayer, PlaysEachEventWhenItsTimeHasCome) {
    SimBackend sim;
    ManualClock clock(5000);
    SimScenarioPlayer player(sim,
                             SimScenario::Parse("0 plug mouse:receiver\n"
                                                "100 link mouse down\n"
                                                "100 battery mouse 20\n"
                                                "250 link mouse up\n"),
                             clock);
    EXPECT_EQ(player.PlayDue(), 100);
    EXPECT_TRUE(sim.Mouse().IsPlugged(SimTransport::Receiver));
    EXPECT_TRUE(sim.Mouse().LinkUp());

    clock.Advance(99);
    EXPECT_EQ(player.PlayDue(), 1);
    EXPECT_TRUE(sim.Mouse().LinkUp());

    clock.Advance(1);
    EXPECT_EQ(player.PlayDue(), 150);
    EXPECT_FALSE(sim.Mouse().LinkUp());
    // The battery event writes its 20 percent into the first byte of the mouse's status memory.
    EXPECT_EQ(sim.Mouse().Memory(SimRegion::Status)[0], 20);
    EXPECT_EQ(player.PlayedCount(), 3u);

    clock.Advance(1000);  // late: the last event still plays, once
    // PlayDue plays the overdue last event only once; later calls return -1 and the played count
    // stays at 4.
    EXPECT_EQ(player.PlayDue(), -1);
    EXPECT_TRUE(sim.Mouse().LinkUp());
    EXPECT_EQ(player.PlayDue(), -1);
    EXPECT_EQ(player.PlayedCount(), 4u);
}

// Without a clock argument, the started player runs on its own thread; the third event is an hour
// away (3600000 ms) and must never play.
TEST(SimScenarioPlayer, ThreadPlaysInTimeAndStopsWhileWaiting) {
    test::DebugCapture capture;
    SimBackend sim;
    SimScenarioPlayer player(sim, SimScenario::Parse("0 plug headset\n"
                                                     "20 unplug headset\n"
                                                     "3600000 plug mouse\n"));
    player.Start();
    EXPECT_TRUE(test::Eventually([&] { return player.PlayedCount() >= 2; }));
    EXPECT_EQ(player.PlayedCount(), 2u);
    EXPECT_FALSE(sim.Headset().IsPlugged(SimTransport::Cable));

    // An hour remains until the next event; stopping does not wait for it.
    player.Stop();
    EXPECT_TRUE(capture.Contains("sim script player stopped"));
    EXPECT_FALSE(sim.Mouse().IsPlugged(SimTransport::Cable));
}

}  // namespace
}  // namespace omni
