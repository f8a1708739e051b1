/*
 * Tests how key bindings and macros go down to the simulated keyboard. Bindings that play or
 * repeat a macro are rewritten to slot numbers in the order macros are first used, and WriteMacros
 * then sends those macros, in that order, as one image. Other tests cover a refused bank, a closed
 * port, an image larger than the keyboard's space, a refused write, empty inputs and a macro path
 * that leaves the model folder. The last two tests check the four-byte event encoding and the
 * image layout alone, with no keyboard.
 */
#include <gtest/gtest.h>

#include "devices/MacroImage.h"
#include "profiles/JsonFile.h"
#include "tests/keyboard/KeyboardFixture.h"

namespace omni {
namespace {

using test::KeyboardFixture;

// Builds a KeyCode from its four parts in order, so each binding reads as key, type and two
// values.
KeyCode Code(uint16_t key, uint8_t type, uint8_t v1, uint8_t v2) {
    return {key, type, v1, v2};
}

// The firmware table holds three bytes per key, so key 3 is bytes 9, 10 and 11; each call takes
// the whole table afresh.
std::array<uint8_t, 3> TableEntry(SimKeyboard& firmware, size_t key) {
    const std::vector<uint8_t> table = firmware.KeyTable();
    return {table[3 * key], table[3 * key + 1], table[3 * key + 2]};
}

TEST_F(KeyboardFixture, MacroBindingsGoDownAsSlotsInFirstUseOrder) {
    WriteMacros(3, 2);
    Connect();
    std::vector<KeyAssignment> keys = keyboard->ProfileData().GetKeyList();
    ASSERT_GE(keys.size(), 4u);
    keys[0].Current = Code(0, 0x70, 2, 1);  // Esc plays macro 2
    keys[1].Current = Code(1, 0x71, 0, 5);  // F1 repeats macro 0 five times
    keys[2].Current = Code(2, 0x70, 2, 0);  // F2 plays macro 2 again
    keys[3].Current = Code(3, 0x70, 5, 0);  // F3: macro 5 is past the list of three
    keyboard->ProfileData().SetKeyAssignments(keys);

    // Macro 2 is used first (Esc) and macro 0 second (F1). F2's second use of macro 2 adds no
    // slot, and macro 5 does not exist, so there are two slots.
    EXPECT_EQ(keyboard->UsedMacros(), (std::vector<int>{2, 0}));
    ASSERT_EQ(keyboard->WriteKeyAssignments(0), kResultOk);
    using E = std::array<uint8_t, 3>;
    // Esc's macro 2 becomes slot 0 and keeps its value byte 1; F1's macro 0 becomes slot 1 with
    // its repeat count 5; F2 reuses slot 0.
    EXPECT_EQ(TableEntry(Firmware(), 0), (E{0x70, 0, 1}));
    EXPECT_EQ(TableEntry(Firmware(), 1), (E{0x71, 1, 5}));
    EXPECT_EQ(TableEntry(Firmware(), 2), (E{0x70, 0, 0}));
    // A binding to a macro past the list is written as the key's default rather than as a slot.
    EXPECT_EQ(TableEntry(Firmware(), 3), (E{0x20, 0x00, 0x3C})) << "back to its default, F3";
    EXPECT_EQ(TableEntry(Firmware(), 4), (E{0x20, 0x00, 0x3D})) << "unbound keys keep theirs";
    EXPECT_EQ(keyboard->ProfileData().GetKeyList()[3].Current, keys[3].Current)
        << "the download does not change the profile";

    // Slots go down in UsedMacros order, so the image holds macro 2 and then macro 0.
    ASSERT_EQ(keyboard->WriteMacros(keyboard->UsedMacros()), 0);
    const auto macros = Firmware().Macros();
    ASSERT_EQ(macros.size(), 2u);
    // Slot 0 is macro 2, whose events press and release key 4 + 2.
    EXPECT_EQ(macros[0][0], (std::array<uint8_t, 4>{10, 0, 0x8A, 6}));
    // Slot 1's second event is macro 0's release: delay 20, type 10 with no press flag, button 4.
    EXPECT_EQ(macros[1][1], (std::array<uint8_t, 4>{20, 0, 0x0A, 4}));
}

TEST_F(KeyboardFixture, AKeyTableForAnotherBankIsRefusedAndTheKeyboardKeepsItsTable) {
    Connect();
    const std::vector<uint8_t> before = Firmware().KeyTable();
    // Bank 1 is refused, and every table byte read at connect stays as it was.
    EXPECT_EQ(keyboard->WriteKeyAssignments(1), kResultRefused);
    EXPECT_EQ(Firmware().KeyTable(), before);
}

TEST_F(KeyboardFixture, NothingIsDownloadedWhileThePortIsClosed) {
    WriteMacros(1, 2);
    // Without Connect() the port stays closed, so no packet reaches the firmware.
    EXPECT_EQ(keyboard->WriteKeyAssignments(0), kResultNotOpen);
    EXPECT_EQ(Firmware().PacketCount(), 0u);
}

TEST_F(KeyboardFixture, MacrosThatDoNotFitReportTheEventsTooManyAndSendNothing) {
    // 16 + 6 + 4 x 300 = 1222 bytes against 8 x 128.
    WriteMacros(1, 300);
    Connect();
    const uint8_t units[] = {8};
    // Sets the macro space to 8 units at information byte 18. The image is 1222 - 1024 = 198 bytes
    // over, and 50 is the fewest 4-byte events that cover 198 bytes.
    Firmware().WriteMemory(SimRegion::Info, 18, units);
    Firmware().ClearRequests();
    EXPECT_EQ(keyboard->WriteMacros({0}), 50);
    // An image that is too large is rejected before configuration begins, so neither a begin
    // request nor any data request is sent.
    EXPECT_TRUE(Requests(kCmdWriteMacroData).empty());
    EXPECT_TRUE(Requests(kCmdBeginConfig).empty());
}

TEST_F(KeyboardFixture, AMacroWriteTheKeyboardRefusesIsNotReportedAsSent) {
    WriteMacros(1, 2);
    Connect();
    Firmware().ClearRequests();
    // Information, begin, then the image's first packet.
    Firmware().SetFault(SimFault::Status(kSimStatusFF, 3));
    // The third request fails with kSimStatusFF, so the write returns -1 instead of 0.
    EXPECT_EQ(keyboard->WriteMacros({0}), -1);
    EXPECT_EQ(Requests(kCmdEndConfig).size(), 1u) << "configuration is closed anyway";
}

TEST_F(KeyboardFixture, MacroListsWithNothingToSendSendNothing) {
    Connect();
    // An absent macro.config and, below, an empty slot list both give 0.
    EXPECT_EQ(keyboard->WriteMacros({0}), 0) << "no macro.config";
    WriteMacros(2, 2);
    EXPECT_EQ(keyboard->WriteMacros({}), 0);
    Firmware().ClearRequests();
    // The only macro's Guid climbs out of the model folder to a file that the next lines create
    // under data/keyboard.
    test::WriteFileBytes(UserFolder() / "macro.config",
                         R"({"MacroInfo": [{"MacroName": "x", "Guid": "../../keyboard/evil"}]})");
    std::filesystem::create_directories(dir / "data" / "keyboard");
    test::WriteFileBytes(
        dir / "data" / "keyboard" / "evil.mac",
        R"({"Events": [{"Type": 10, "Button": 4, "Action": "down", "Delay": "1"}]})");
    // One slot still goes down, but it holds no events.
    EXPECT_EQ(keyboard->WriteMacros({0}), 0);
    const auto macros = Firmware().Macros();
    ASSERT_EQ(macros.size(), 1u);
    EXPECT_TRUE(macros[0].empty()) << "a macro file outside the model folder is not read";
}

TEST_F(KeyboardFixture, CheckingMacroKeysResetsBindingsPastTheMacroList) {
    WriteMacros(2, 1);
    // The check runs with no connection made.
    keyboard->LoadProfile();
    std::vector<KeyAssignment> keys = keyboard->ProfileData().GetKeyList();
    ASSERT_GE(keys.size(), 7u);
    keys[5].Current = Code(5, 0x70, 1, 0);
    keys[6].Current = Code(6, 0x71, 2, 3);
    keyboard->ProfileData().SetKeyAssignments(keys);
    keyboard->CheckMacroKeys();
    const std::vector<KeyAssignment> checked = keyboard->ProfileData().GetKeyList();
    EXPECT_EQ(checked[5].Current, keys[5].Current);
    // Two macros exist, so key 5's macro 1 stays, and key 6's repeat of macro 2 falls back to the
    // key's default.
    EXPECT_EQ(checked[6].Current, keys[6].Default);
}

TEST(MacroEvent, EncodesDelayTypeWithPressFlagAndButton) {
    struct Case {
        const char* event;
        std::array<uint8_t, 4> bytes;
    };
    // Delay "300" becomes little-endian 0x012C. A down adds 0x80 to the type. Button 300 keeps its
    // low byte, 0x2C. "12ms" reads its leading 12. "later" and "-5" read as 0. 70000 saturates at
    // 0xFFFF. "DOWN" is not a press, and a missing Delay is 0.
    const Case cases[] = {
        {R"({"Action": "down", "Type": 10, "Button": 4, "Delay": "300"})",
         {0x2C, 0x01, 0x8A, 0x04}},
        {R"({"Action": "up", "Type": 1, "Button": 2, "Delay": 0})", {0, 0, 0x01, 0x02}},
        {R"({"Action": "down", "Type": 9, "Button": 300, "Delay": "12ms"})", {12, 0, 0x89, 0x2C}},
        {R"({"Action": "down", "Type": 5, "Button": 3, "Delay": "later"})", {0, 0, 0x85, 3}},
        {R"({"Action": "up", "Type": 10, "Button": 4, "Delay": "70000"})", {0xFF, 0xFF, 10, 4}},
        {R"({"Action": "up", "Type": 10, "Button": 4, "Delay": "-5"})", {0, 0, 10, 4}},
        {R"({"Action": "DOWN", "Type": 10, "Button": 4})", {0, 0, 10, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeMacroEvent(ParseJson(c.event)), c.bytes) << c.event;
}

TEST(MacroImage, HeaderOffsetsAndBlocksFollowTheLayout) {
    const Json::Value two = ParseJson(R"([{"Action": "down", "Type": 10, "Button": 4, "Delay": "1"},
                                         {"Action": "up", "Type": 10, "Button": 4, "Delay": "2"}])");
    // The empty array here and the object on the next line each count as a macro with no events.
    const Json::Value none(Json::arrayValue);
    const std::vector<Json::Value> macros = {two, none, ParseJson("{}")};
    const std::vector<uint8_t> image = MacroImage::Build(macros);
    const size_t counts[] = {2, 0, 0};
    // Each macro costs a 2-byte offset plus a 4-byte block head, and each event costs 4 bytes: 16
    // + 6 x 3 + 4 x 2 = 42.
    ASSERT_EQ(image.size(), MacroImage::Size(counts));
    ASSERT_EQ(image.size(), 16u + 6 * 3 + 4 * 2);
    // After AA 55 come the length 42 and the count 3, then zeros up to byte 16, then the block
    // offsets 22, 34 and 38.
    const std::vector<uint8_t> header = {0xAA, 0x55, 42, 0, 3, 0,  0, 0,  0, 0,  0,
                                         0,    0,    0,  0, 0, 22, 0, 34, 0, 38, 0};
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 22), header);
    // Block 0 holds the count 2, two zero bytes and both events, 12 bytes ending at 34. Blocks 1
    // and 2 are four zero bytes each.
    const std::vector<uint8_t> blocks = {2,  0, 0, 0, 1, 0, 0x8A, 4, 2, 0,
                                         10, 4, 0, 0, 0, 0, 0,    0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 22, image.end()), blocks);
}

}  // namespace
}  // namespace omni
