/*
 * Tests ParseReportDescriptor, which splits a HID report descriptor into top-level collections
 * with their report IDs, report byte lengths and fields. It also tests the input decoding built on
 * it: MakeInputItems turns a collection into HidDataItem lists plus matching InputItemSource
 * records, and DecodeInputReport fills those items from one raw report. Hand-built descriptors
 * cover pushing and popping the global state, extended usages, long items, and signed or large
 * logical ranges. Each collection's own Descriptor bytes must parse back alone to the same
 * collection. Malformed input must be refused, and random damage to known descriptors must neither
 * crash the parser nor produce item lists past fixed bounds.
 */
#include "device_link/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/device_link/TestDescriptors.h"

namespace omni {
namespace {

using test::CompositeKeyboardDescriptor;
using test::FiveButtonMouseDescriptor;

std::optional<ParsedReportDescriptor> Parse(const std::vector<uint8_t>& bytes) {
    return ParseReportDescriptor(bytes.data(), bytes.size());
}

// at() throws for a missing index, so a wrong count ends the test with an error; the EXPECT lines
// report the cause first.
TopLevelCollection Collection(const std::vector<uint8_t>& bytes, size_t index) {
    auto parsed = Parse(bytes);
    EXPECT_TRUE(parsed);
    EXPECT_GT(parsed->Collections.size(), index);
    return parsed->Collections.at(index);
}

// Two consumer collections; the second pops the global state pushed before
// the first and so depends on items outside its own bytes.
std::vector<uint8_t> PushPopDescriptor() {
    // The second collection's input length is 3: one report ID byte plus the one 16-bit element
    // that Pop restores.
    return {
        0x05, 0x0C,        // Usage Page (Consumer)
        0x15, 0x00,        // Logical Minimum (0)
        0x26, 0xFF, 0x03,  // Logical Maximum (1023)
        0x75, 0x10,        // Report Size (16)
        0x95, 0x01,        // Report Count (1)
        0xA4,              // Push
        0x09, 0x01,        // Usage (Consumer Control)
        0xA1, 0x01,        // Collection (Application)
        0x85, 0x02,        //   Report ID (2)
        0x06, 0x00, 0xFF,  //   Usage Page (vendor FF00)
        0x75, 0x08,        //   Report Size (8)
        0x95, 0x04,        //   Report Count (4)
        0x09, 0x01,        //   Usage (1)
        0x81, 0x02,        //   Input (Data, Variable, Absolute)
        0xC0,              // End Collection
        0xB4,              // Pop: consumer page, one 16-bit element, 0 to 1023
        0x09, 0x01,        // Usage (Consumer Control)
        0xA1, 0x01,        // Collection (Application)
        0x85, 0x05,        //   Report ID (5)
        0x19, 0x00,        //   Usage Minimum (0)
        0x2A, 0xFF, 0x03,  //   Usage Maximum (1023)
        0x81, 0x00,        //   Input (Data, Array)
        0xC0,              // End Collection
    };
}

// A system-control collection whose bits name usages of two pages, with a
// long item in between.
std::vector<uint8_t> MixedPageDescriptor() {
    // The input length is 2: a 0 byte stands for the absent report ID, then two data bits and six
    // padding bits.
    return {
        0x05, 0x01,                    // Usage Page (Generic Desktop)
        0x09, 0x80,                    // Usage (System Control)
        0xA1, 0x01,                    // Collection (Application)
        0xFE, 0x02, 0x10, 0xAA, 0xBB,  //   a long item, skipped
        0x0B, 0xE9, 0x00, 0x0C, 0x00,  //   Usage (Consumer: Volume Increment), extended
        0x09, 0x81,                    //   Usage (System Power Down)
        0x15, 0x00, 0x25, 0x01,        //   Logical 0 to 1
        0x75, 0x01, 0x95, 0x02,        //   two bits
        0x81, 0x02,                    //   Input (Data, Variable, Absolute)
        0x95, 0x06, 0x81, 0x01,        //   padding to the byte
        0xC0,                          // End Collection
    };
}

TEST(ReportDescriptor, SplitsACompositeKeyboardIntoItsThreeCollections) {
    const auto parsed = Parse(CompositeKeyboardDescriptor());
    ASSERT_TRUE(parsed);
    // One collection using report IDs makes the whole descriptor count as using them.
    EXPECT_TRUE(parsed->UsesReportIDs);
    struct Expected {
        uint16_t page, usage;
        std::vector<uint8_t> ids, inputIds;
        uint16_t input, output, feature;
    };
    const std::vector<Expected> expected = {
        {0x0001, 0x06, {1}, {1}, 9, 2, 0},  // modifiers, reserved byte, six keys; LEDs out
        {0x000C, 0x01, {3}, {3}, 5, 0, 0},  // two 16-bit usages
        {0xFF1C, 0x92, {4}, {4}, 64, 64, 0},
    };
    ASSERT_EQ(parsed->Collections.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const TopLevelCollection& c = parsed->Collections[i];
        EXPECT_EQ(c.UsagePage, expected[i].page);
        EXPECT_EQ(c.Usage, expected[i].usage);
        EXPECT_EQ(c.ReportIDs, expected[i].ids);
        EXPECT_EQ(c.InputReportIDs, expected[i].inputIds);
        EXPECT_EQ(c.InputReportByteLength, expected[i].input);
        EXPECT_EQ(c.OutputReportByteLength, expected[i].output);
        EXPECT_EQ(c.FeatureReportByteLength, expected[i].feature);
    }

    const TopLevelCollection& keyboard = parsed->Collections[0];
    ASSERT_EQ(keyboard.Fields.size(), 3u);  // the reserved byte and output padding are left out
    // Each UsageSpan holds a page, a first usage and a last usage; the eight modifier bits map
    // onto usages 0xE0 to 0xE7.
    EXPECT_EQ(keyboard.Fields[0].Spans, (std::vector<UsageSpan>{{0x07, 0xE0, 0xE7}}));
    EXPECT_TRUE(keyboard.Fields[0].IsVariable);
    EXPECT_EQ(keyboard.Fields[1].Kind, ReportKind::Output);
    EXPECT_EQ(keyboard.Fields[1].Spans, (std::vector<UsageSpan>{{0x08, 0x01, 0x05}}));
    EXPECT_EQ(keyboard.Fields[2].Spans, (std::vector<UsageSpan>{{0x07, 0x00, 0x65}}));
    // The six key bytes form an array field, which is not variable, and it lists every usage it
    // may report.
    EXPECT_FALSE(keyboard.Fields[2].IsVariable);
    EXPECT_EQ(keyboard.Fields[2].BitOffset, 16u);  // after the modifiers and the reserved byte
}

TEST(ReportDescriptor, ReadsAFiveButtonMouseWithoutReportIds) {
    const auto parsed = Parse(FiveButtonMouseDescriptor());
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->UsesReportIDs);
    // Without report IDs, ReportIDs stays empty, yet the input length still counts a leading ID
    // byte.
    ASSERT_EQ(parsed->Collections.size(), 1u);  // the physical collection is nested, not top level
    const TopLevelCollection& mouse = parsed->Collections[0];
    EXPECT_EQ(mouse.UsagePage, 0x01);
    EXPECT_EQ(mouse.Usage, 0x02);
    EXPECT_TRUE(mouse.ReportIDs.empty());
    EXPECT_EQ(mouse.InputReportByteLength, 5);  // report ID byte, buttons, X, Y, wheel

    ASSERT_EQ(mouse.Fields.size(), 2u);
    const ReportField& buttons = mouse.Fields[0];
    EXPECT_TRUE(buttons.IsButton());
    EXPECT_EQ(buttons.Spans, (std::vector<UsageSpan>{{0x09, 1, 5}}));
    const ReportField& axes = mouse.Fields[1];
    EXPECT_FALSE(axes.IsButton());
    // Separate Usage items give one single-usage span each, kept in descriptor order: X, Y, wheel.
    EXPECT_EQ(axes.Spans,
              (std::vector<UsageSpan>{{0x01, 0x30, 0x30}, {0x01, 0x31, 0x31}, {0x01, 0x38, 0x38}}));
    // Bit offsets do not count the ID byte: the axes begin after the button byte, which holds five
    // button bits and their padding.
    EXPECT_EQ(axes.BitOffset, 8u);
    EXPECT_EQ(axes.LogicalMin, -127);
    EXPECT_EQ(axes.LogicalMax, 127);

    // One button cap covers all five buttons, and each axis gets its own value cap, giving three.
    const HidCaps caps = CollectionCaps(mouse);
    EXPECT_EQ(caps.NumberInputButtonCaps, 1);
    EXPECT_EQ(caps.NumberInputValueCaps, 3);
}

TEST(ReportDescriptor, ReadsExtendedUsagesAndSkipsLongItems) {
    const TopLevelCollection c = Collection(MixedPageDescriptor(), 0);
    ASSERT_EQ(c.Fields.size(), 1u);
    // The extended usage carries its own page, 0x0C, so a single field mixes spans of two pages;
    // the long item adds nothing.
    EXPECT_EQ(c.Fields[0].Spans, (std::vector<UsageSpan>{{0x0C, 0xE9, 0xE9}, {0x01, 0x81, 0x81}}));
    EXPECT_EQ(c.InputReportByteLength, 2);
}

TEST(ReportDescriptor, PopRestoresTheGlobalStateAcrossCollections) {
    const TopLevelCollection second = Collection(PushPopDescriptor(), 1);
    ASSERT_EQ(second.Fields.size(), 1u);
    const ReportField& field = second.Fields[0];
    // Report size, count and maximum come from the state Pop restored, not from the 8-bit by 4
    // values set inside the first collection.
    EXPECT_EQ(field.ReportID, 5);
    EXPECT_EQ(field.ReportSize, 16u);
    EXPECT_EQ(field.ReportCount, 1u);
    EXPECT_EQ(field.LogicalMax, 1023);
    // Usage Minimum and Maximum give one span, taking the page from the restored global state.
    EXPECT_EQ(field.Spans, (std::vector<UsageSpan>{{0x0C, 0, 1023}}));
    EXPECT_EQ(second.InputReportByteLength, 3);
}

TEST(ReportDescriptor, EachCollectionsOwnDescriptorReadsBackToTheSameCollection) {
    for (const auto& bytes : {CompositeKeyboardDescriptor(), FiveButtonMouseDescriptor(),
                              PushPopDescriptor(), MixedPageDescriptor()}) {
        const auto whole = Parse(bytes);
        ASSERT_TRUE(whole);
        for (const TopLevelCollection& c : whole->Collections) {
            SCOPED_TRACE(testing::Message() << "collection " << c.UsagePage << "/" << c.Usage);
            const auto alone = Parse(c.Descriptor);
            ASSERT_TRUE(alone);
            ASSERT_EQ(alone->Collections.size(), 1u);
            const TopLevelCollection& a = alone->Collections[0];
            EXPECT_EQ(alone->UsesReportIDs, whole->UsesReportIDs);
            EXPECT_EQ(a.UsagePage, c.UsagePage);
            EXPECT_EQ(a.Usage, c.Usage);
            EXPECT_EQ(a.ReportIDs, c.ReportIDs);
            // Fields are compared whole, so offsets, ranges and spans must all survive the round
            // trip.
            EXPECT_EQ(a.Fields, c.Fields);
            EXPECT_EQ(a.InputReportByteLength, c.InputReportByteLength);
            EXPECT_EQ(a.OutputReportByteLength, c.OutputReportByteLength);
            EXPECT_EQ(a.FeatureReportByteLength, c.FeatureReportByteLength);
        }
    }
}

TEST(ReportDescriptor, ReadsANegativeOrHugeMaximumAsItWasMeant) {
    // A 16-bit 0xFFFF maximum is 65535 when the minimum is not negative, -1 when it is.
    const std::vector<uint8_t> bytes = {
        0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,  // consumer collection
        0x15, 0x00, 0x26, 0xFF, 0xFF,        // 0 to 0xFFFF
        0x75, 0x10, 0x95, 0x01, 0x09, 0x01, 0x81,
        0x02, 0x15, 0x80, 0x26, 0xFF, 0xFF,  // -128 to 0xFFFF
        0x09, 0x02, 0x81, 0x02,              //
        0xC0,
    };
    const TopLevelCollection c = Collection(bytes, 0);
    ASSERT_EQ(c.Fields.size(), 2u);
    EXPECT_EQ(c.Fields[0].LogicalMax, 65535);
    EXPECT_EQ(c.Fields[1].LogicalMax, -1);
    // The collection's own descriptor must keep the minimum that decides the sign, or the second
    // maximum would read back as 65535.
    const auto alone = Parse(c.Descriptor);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->Collections[0].Fields, c.Fields);
}

std::vector<uint8_t> InCollection(const std::vector<uint8_t>& items) {
    // Wraps the given items in one application collection, so a case can test a single rule inside
    // valid framing.
    std::vector<uint8_t> bytes = {0x05, 0x01, 0x09, 0x00, 0xA1, 0x01};
    for (uint8_t item : items)
        bytes.push_back(item);
    bytes.push_back(0xC0);
    return bytes;
}

// Opens depth collections, then closes all of them at the end; Nested(0) is empty.
std::vector<uint8_t> Nested(size_t depth) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < depth; ++i)
        bytes.insert(bytes.end(), {0x09, 0x01, 0xA1, 0x00});
    bytes.insert(bytes.end(), depth, 0xC0);
    return bytes;
}

TEST(ReportDescriptor, RefusesMalformedDescriptors) {
    std::vector<uint8_t> pushes = InCollection({});
    // Seventeen pushes before the collection, enough to overflow the global stack.
    pushes.insert(pushes.begin(), 17, 0xA4);
    std::vector<uint8_t> tooManyElements = {0x75, 0x01, 0x96, 0x00, 0x30};  // 12288 one-bit
    // Six Input items of 12288 one-bit elements make 73728 elements in all.
    for (int i = 0; i < 6; ++i)
        tooManyElements.insert(tooManyElements.end(), {0x81, 0x02});

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"item cut short", {0x05, 0x01, 0x26, 0xFF}},
        {"long item cut short", {0xFE, 0x05, 0x00, 0x01}},
        {"end without collection", {0xC0}},
        {"collection left open", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01}},
        {"main item outside a collection", {0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
        {"report ID 0", InCollection({0x85, 0x00})},
        {"usage range backwards", InCollection({0x19, 0x05, 0x29, 0x01})},
        {"global stack overflow", pushes},
        {"pop without push", {0xB4}},
        {"report count of four billion",
         InCollection({0x75, 0x08, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02})},
        {"report size over 256 bits", InCollection({0x76, 0x2C, 0x01, 0x95, 0x01, 0x81, 0x02})},
        {"report over 16384 bytes", InCollection({0x76, 0x00, 0x01, 0x96, 0x58, 0x02, 0x81, 0x02})},
        {"too many elements in all", InCollection(tooManyElements)},
        {"nesting deeper than 32", Nested(33)},
        {"nesting 100000 deep", Nested(100000)},
        {"over 4096 bytes", std::vector<uint8_t>(4097, 0x00)},
    };
    // Each case must be refused outright rather than parsed in part.
    for (const auto& c : cases) {
        EXPECT_FALSE(Parse(c.bytes)) << c.name;
    }
    // 32 levels are the deepest allowed nesting, one below the refused case.
    EXPECT_TRUE(Parse(Nested(32)));
    // Empty input parses to a descriptor with no collections rather than failing.
    EXPECT_TRUE(Parse({}));  // nothing at all: no collections
}

// Bounds that hold for any descriptor the parser accepts.
void ExpectBounded(const ParsedReportDescriptor& parsed, size_t descriptorBytes) {
    for (const TopLevelCollection& c : parsed.Collections) {
        std::vector<InputItemSource> sources;
        const std::vector<HidDataItem> items = MakeInputItems(c, sources);
        size_t listed = 0;
        for (const HidDataItem& item : items)
            listed += item.Usages.size();
        EXPECT_LE(items.size(), 65536 + descriptorBytes);
        EXPECT_LE(listed, 65536u);
    }
}

TEST(ReportDescriptor, DamagedDescriptorsNeverCrashAndStayBounded) {
    // A fixed seed makes every run damage the descriptors in the same way.
    std::mt19937 random(12345);
    const std::vector<std::vector<uint8_t>> seeds = {
        CompositeKeyboardDescriptor(), FiveButtonMouseDescriptor(), PushPopDescriptor(),
        MixedPageDescriptor(), test::NotificationCollectionDescriptor()};
    for (const auto& seed : seeds) {
        // Every prefix, from empty to whole, is parsed; a cut that still parses must still stay
        // within bounds.
        for (size_t cut = 0; cut <= seed.size(); ++cut) {
            const std::vector<uint8_t> prefix(seed.begin(), seed.begin() + cut);
            if (auto parsed = Parse(prefix)) ExpectBounded(*parsed, prefix.size());
        }
        for (int round = 0; round < 3000; ++round) {
            std::vector<uint8_t> bytes = seed;
            // Each round changes one to four random bytes to random values.
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int f = 0; f < flips; ++f)
                bytes[random() % bytes.size()] = random() & 0xFF;
            const auto parsed = Parse(bytes);
            if (!parsed) continue;
            ExpectBounded(*parsed, bytes.size());
            for (const TopLevelCollection& c : parsed->Collections) {
                std::vector<InputItemSource> sources;
                std::vector<HidDataItem> items = MakeInputItems(c, sources);
                // Reports are 0 to 79 random bytes long.
                std::vector<uint8_t> report(random() % 80);
                for (auto& b : report)
                    b = random() & 0xFF;
                // Setting a valid input ID makes decoding reach the field code instead of stopping
                // at an unknown report ID.
                if (!report.empty() && !c.InputReportIDs.empty()) report[0] = c.InputReportIDs[0];
                // The result is ignored; only crashes and out-of-range access matter here.
                DecodeInputReport(c, sources, report.data(), report.size(), items);
            }
        }
    }
}

// --- Decoding input reports -----------------------------------------------------

struct Decoded {
    // collection is declared first, so it is filled before the constructor body hands it to
    // MakeInputItems.
    TopLevelCollection collection;
    std::vector<InputItemSource> sources;
    std::vector<HidDataItem> items;

    explicit Decoded(TopLevelCollection c) : collection(std::move(c)) {
        // MakeInputItems fills sources alongside items; DecodeInputReport needs both, built from
        // the same collection.
        items = MakeInputItems(collection, sources);
    }
    bool Decode(const std::vector<uint8_t>& report) {
        return DecodeInputReport(collection, sources, report.data(), report.size(), items);
    }
};

TEST(InputDecode, KeyboardReportGivesTheModifiersAndKeysThatAreDown) {
    Decoded keyboard(Collection(CompositeKeyboardDescriptor(), 0));
    // The keyboard gives two items: a variable modifier list of 8 usages and an array key list of
    // 6.
    ASSERT_EQ(keyboard.items.size(), 2u);
    const HidDataItem& modifiers = keyboard.items[0];
    const HidDataItem& keys = keyboard.items[1];
    EXPECT_EQ(modifiers.UsageMin, 0xE0);
    EXPECT_EQ(modifiers.UsageMax, 0xE7);
    EXPECT_EQ(modifiers.Usages.size(), 8u);
    EXPECT_EQ(keys.Usages.size(), 6u);

    // Left and right shift, then A and B.
    ASSERT_TRUE(keyboard.Decode({0x01, 0x22, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00}));
    // Modifier byte 0x22 has bits 1 and 5 set, which gives 0xE0 + 1 = 0xE1 and 0xE0 + 5 = 0xE5.
    // Each list is padded with 0 to its fixed length.
    EXPECT_EQ(modifiers.Usages, (std::vector<uint16_t>{0xE1, 0xE5, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(keys.Usages, (std::vector<uint16_t>{0x04, 0x05, 0, 0, 0, 0}));
    EXPECT_TRUE(modifiers.IsDataSet && modifiers.StatusOk && keys.StatusOk);

    // Every list full: no terminating 0, nothing lost.
    ASSERT_TRUE(keyboard.Decode({0x01, 0xFF, 0x00, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09}));
    // 0xFF sets all eight bits, so every modifier usage is listed.
    EXPECT_EQ(modifiers.Usages,
              (std::vector<uint16_t>{0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}));
    EXPECT_EQ(keys.Usages, (std::vector<uint16_t>{4, 5, 6, 7, 8, 9}));

    // Keys released: the lists read empty again.
    ASSERT_TRUE(keyboard.Decode({0x01, 0x00, 0x00, 0, 0, 0, 0, 0, 0}));
    // Zero bytes in the key array read as no key.
    EXPECT_EQ(keys.Usages, (std::vector<uint16_t>(6, 0)));
}

TEST(InputDecode, AReportOfAnotherIdDecodesAsSuccessTouchingNothing) {
    Decoded keyboard(Collection(CompositeKeyboardDescriptor(), 0));
    const auto before = keyboard.items;
    // ID 7 belongs to no keyboard field: decoding succeeds, leaves the usages as they were and
    // sets no IsDataSet.
    EXPECT_TRUE(keyboard.Decode({0x07, 0xFF, 0xFF, 0xFF}));
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(keyboard.items[i].Usages, before[i].Usages);
        EXPECT_FALSE(keyboard.items[i].IsDataSet);
    }
    // With not even an ID byte, decoding fails.
    EXPECT_FALSE(keyboard.Decode({}));  // no report ID at all
}

TEST(InputDecode, AShortReportMarksTheButtonListsItCannotFill) {
    Decoded keyboard(Collection(CompositeKeyboardDescriptor(), 0));
    // Four bytes hold the ID, the modifiers, the reserved byte and one key. The six-byte key list
    // at bit 16 cannot be filled, so it is marked bad and cleared rather than left half filled.
    EXPECT_TRUE(keyboard.Decode({0x01, 0x02, 0x00, 0x04}));  // key bytes missing
    EXPECT_FALSE(keyboard.items[1].StatusOk);
    EXPECT_EQ(keyboard.items[1].Usages, (std::vector<uint16_t>(6, 0)));
}

TEST(InputDecode, ConsumerArrayGivesItsUsagesInReportOrder) {
    Decoded consumer(Collection(CompositeKeyboardDescriptor(), 1));
    ASSERT_EQ(consumer.items.size(), 1u);
    // Each element is a 16-bit usage read low byte first, listed in report order: 0xE9, then 0xE2.
    ASSERT_TRUE(consumer.Decode({0x03, 0xE9, 0x00, 0xE2, 0x00}));
    EXPECT_EQ(consumer.items[0].Usages, (std::vector<uint16_t>{0xE9, 0xE2}));
    ASSERT_TRUE(consumer.Decode({0x03, 0xCD, 0x00, 0x00, 0x00}));
    // A zero element lists as 0.
    EXPECT_EQ(consumer.items[0].Usages, (std::vector<uint16_t>{0xCD, 0}));
}

TEST(InputDecode, NotificationCodeIsTheUsageOfTheArrayElement) {
    Decoded notification(Collection(test::NotificationCollectionDescriptor(), 0));
    ASSERT_EQ(notification.items.size(), 1u);
    ASSERT_TRUE(notification.Decode({0x03, 0x01, 0x04}));
    EXPECT_EQ(notification.items[0].Usages, (std::vector<uint16_t>{0x0401}));
    ASSERT_TRUE(notification.Decode({0x03, 0x12, 0x11}));
    EXPECT_EQ(notification.items[0].Usages, (std::vector<uint16_t>{0x1112}));
}

TEST(InputDecode, MixedPagesGoToTheItemsOfTheirOwnPage) {
    Decoded system(Collection(MixedPageDescriptor(), 0));
    ASSERT_EQ(system.items.size(), 2u);
    // 0x03 sets both data bits. Each usage goes to the item of its own page, in span order: the
    // consumer item first, then the generic desktop one.
    ASSERT_TRUE(system.Decode({0x00, 0x03}));
    EXPECT_EQ(system.items[0].UsagePage, 0x0C);
    EXPECT_EQ(system.items[0].Usages, (std::vector<uint16_t>{0xE9}));
    EXPECT_EQ(system.items[1].UsagePage, 0x01);
    EXPECT_EQ(system.items[1].Usages, (std::vector<uint16_t>{0x81}));
}

TEST(InputDecode, MouseReportGivesButtonsAndSignedValues) {
    Decoded mouse(Collection(FiveButtonMouseDescriptor(), 0));
    ASSERT_EQ(mouse.items.size(), 4u);  // one button list, X, Y, wheel
    ASSERT_TRUE(mouse.Decode({0x00, 0x15, 0x05, 0xFB, 0xFF}));
    // Button byte 0x15 has bits 0, 2 and 4 set, which gives buttons 1, 3 and 5.
    EXPECT_EQ(mouse.items[0].Usages, (std::vector<uint16_t>{1, 3, 5, 0, 0}));
    const struct {
        uint16_t usage;
        uint32_t raw;
        int32_t scaled;
    } values[] = {{0x30, 0x05, 5}, {0x31, 0xFB, -5}, {0x38, 0xFF, -1}};
    for (size_t i = 0; i < 3; ++i) {
        const HidDataItem& item = mouse.items[i + 1];
        EXPECT_EQ(item.kind, HidDataItem::Kind::Value);
        EXPECT_EQ(item.ValueUsage, values[i].usage);
        EXPECT_EQ(item.RawValue, values[i].raw);
        EXPECT_EQ(item.ScaledValue, values[i].scaled);
        EXPECT_TRUE(item.IsDataSet);
    }
    // Three bytes hold only the ID, the buttons and X, so the Y and wheel values cannot be read
    // and decoding fails.
    EXPECT_FALSE(mouse.Decode({0x00, 0x01, 0x05}));  // Y and the wheel missing: a value fails
}

}  // namespace
}  // namespace omni
