/*
 * Tests how the simulate-variable text becomes a list of plugged product appearances, the debug
 * message each unknown word produces, building a backend with those appearances plugged, and when
 * StartSimSession creates a session. The case table pairs each text with the appearances it must
 * yield and with how many "unknown device" messages it must log.
 */
#include "sim/SimulateVariable.h"

#include <gtest/gtest.h>

#include "sim/SimSession.h"
#include "tests/support/TestSupport.h"

namespace omni {
namespace {

// Short aliases keep the case table compact.
constexpr auto K = SimProductKind::Keyboard;
constexpr auto M = SimProductKind::Mouse;
constexpr auto P = SimProductKind::MousePad;
constexpr auto H = SimProductKind::Headset;
constexpr auto C = SimTransport::Cable;
constexpr auto R = SimTransport::Receiver;

struct VariableCase {
    const char* text;
    std::vector<SimAppearanceRef> plugged;
    // How many "unknown device" messages the text must log.
    int unknownWords;
};

class SimulateVariableText : public testing::TestWithParam<VariableCase> {};

TEST_P(SimulateVariableText, PlugsTheAppearancesItNames) {
    const VariableCase& c = GetParam();
    test::DebugCapture capture;
    EXPECT_EQ(ParseSimulateVariable(c.text), c.plugged);
    EXPECT_EQ(capture.Count("unknown device"), c.unknownWords);
}

// "all" plugs every product on cable; a bare name means cable, `+` joins transports, spaces, case
// and a trailing comma are ignored, "none" and "" plug nothing, and a repeated appearance appears
// once.
INSTANTIATE_TEST_SUITE_P(
    Texts, SimulateVariableText,
    testing::Values(VariableCase{"all", {{K, C}, {M, C}, {P, C}, {H, C}}, 0},
                    VariableCase{"keyboard,mouse:receiver", {{K, C}, {M, R}}, 0},
                    VariableCase{"keyboard:receiver", {{K, R}}, 0},
                    VariableCase{"mouse:cable+receiver", {{M, C}, {M, R}}, 0},
                    VariableCase{" MousePad , headset ,", {{P, C}, {H, C}}, 0},
                    VariableCase{"none", {}, 0}, VariableCase{"mouse,mouse:cable", {{M, C}}, 0},
                    VariableCase{"trackball,keyboard,mousepad:receiver,mouse:", {{K, C}}, 3},
                    VariableCase{"", {}, 0}));

TEST(SimulateVariable, UnknownWordsAreNamedOnTheDebugOutput) {
    test::DebugCapture capture;
    ParseSimulateVariable("keyboard,joystick");
    EXPECT_TRUE(capture.Contains("OMNIVAR512_SIMULATE: unknown device \"joystick\" ignored"));
}

TEST(SimulateVariable, BuildsABackendWithThoseAppearancesPresent) {
    const auto backend = MakeSimBackend("keyboard:receiver,headset");
    EXPECT_TRUE(backend->Keyboard().IsPlugged(R));
    EXPECT_FALSE(backend->Keyboard().IsPlugged(C));
    EXPECT_TRUE(backend->Headset().IsPlugged(C));
    EXPECT_FALSE(backend->Mouse().IsPlugged(C));
    EXPECT_EQ(backend->Enumerate()->size(), 5u + 1u);
}

// Blank or whitespace-only text gives no session; an unreadable script still gives a session with
// its backend but a null player and a "cannot read" message.
TEST(SimSession, RunsOnlyWhenSimulationIsAskedFor) {
    EXPECT_FALSE(StartSimSession("", "").has_value());
    EXPECT_FALSE(StartSimSession("  ", "").has_value());

    test::DebugCapture capture;
    auto session = StartSimSession("mouse", "/nonexistent/script.sim");
    ASSERT_TRUE(session.has_value());
    EXPECT_TRUE(session->backend->Mouse().IsPlugged(C));
    EXPECT_EQ(session->player, nullptr);
    EXPECT_TRUE(capture.Contains("cannot read \"/nonexistent/script.sim\""));
}

}  // namespace
}  // namespace omni
