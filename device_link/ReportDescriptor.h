#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "device_link/HidChannel.h"

namespace omni {

enum class ReportKind : uint8_t { Input, Output, Feature };

// A run of usages on one page: a single Usage is a run of one, a Usage
// Minimum/Maximum pair a run of many.
struct UsageSpan {
    uint16_t Page = 0;
    uint16_t Min = 0;
    uint16_t Max = 0;
    size_t Size() const { return static_cast<size_t>(Max) - Min + 1; }
    bool operator==(const UsageSpan&) const = default;
};

// One data main item (Input, Output or Feature) of a report descriptor.
// Constant items are padding and are not listed.
struct ReportField {
    ReportKind Kind = ReportKind::Input;
    uint8_t ReportID = 0;
    std::vector<UsageSpan> Spans;  // in descriptor order; one span of usage 0 when none given
    uint32_t ReportSize = 0;       // bits of one element
    uint32_t ReportCount = 0;      // elements
    int64_t LogicalMin = 0;
    int64_t LogicalMax = 0;
    int64_t PhysicalMin = 0;
    int64_t PhysicalMax = 0;
    bool IsVariable = false;
    uint32_t BitOffset = 0;  // of element 0, counted from the bit after the report ID byte

    // Arrays and one-bit variables report usages; everything else values.
    bool IsButton() const { return !IsVariable || ReportSize == 1; }
    size_t UsageCount() const;
    // The usage at a position of the usage list: (page, usage), or nullopt
    // past its end.
    std::optional<std::pair<uint16_t, uint16_t>> UsageAt(size_t index) const;
    bool operator==(const ReportField&) const = default;
};

// One top-level collection: what a Windows interface path names.
struct TopLevelCollection {
    uint16_t UsagePage = 0;
    uint16_t Usage = 0;
    std::vector<uint8_t> ReportIDs;       // of its main items, ascending; empty without IDs
    std::vector<uint8_t> InputReportIDs;  // the same for input items only
    std::vector<ReportField> Fields;
    // Longest report of each kind plus the report ID byte; 0 when it has none.
    uint16_t InputReportByteLength = 0;
    uint16_t OutputReportByteLength = 0;
    uint16_t FeatureReportByteLength = 0;
    // This collection alone as a descriptor of its own: the global items in
    // effect where it starts, then its items up to its End Collection.
    std::vector<uint8_t> Descriptor;
};

struct ParsedReportDescriptor {
    bool UsesReportIDs = false;
    std::vector<TopLevelCollection> Collections;
};

// Parses a report descriptor: short items (main, global with push and pop,
// local), long items skipped.
//
// Contract: returns nullopt for a malformed descriptor (a truncated item, an
// End Collection without a Collection or a Collection left open, a main item
// outside any collection, a bad report ID, a usage range running backwards, a
// global stack over- or underflow, nesting deeper than 32, more than 4096
// bytes, a report size over 256 bits, a report count over 12288, a report
// longer than 16384 bytes, or more than 65536 report elements in all). The
// work and memory are bounded by the descriptor's length.
std::optional<ParsedReportDescriptor> ParseReportDescriptor(const uint8_t* data, size_t size);

// Where the bits of an input data item are: its field and, for a value item,
// its element.
struct InputItemSource {
    uint32_t Field = 0;
    uint32_t Element = 0;
};

// The capabilities of a collection as the Windows HID parser counts them:
// one button or value capability per usage span of a data field.
HidCaps CollectionCaps(const TopLevelCollection& collection);

// The input data items of a collection: one button-list item per input
// button capability, then one value item per usage of every input value
// capability, as many as the field has elements. A button list holds room for
// the most usages its capability can report.
std::vector<HidDataItem> MakeInputItems(const TopLevelCollection& collection,
                                        std::vector<InputItemSource>& sources);

// Decodes an input report (byte 0 its report ID) into the items whose report
// ID it carries. A button list gets the usages of its page that are on, kept
// to its range in report order and 0-terminated when shorter; its status is
// false when the report is too short for them. A value item gets its raw and
// scaled value; a value that cannot be read ends the decoding with false.
// A report ID that matches no item decodes as success touching nothing; an
// empty report fails.
bool DecodeInputReport(const TopLevelCollection& collection,
                       const std::vector<InputItemSource>& sources, const uint8_t* report,
                       size_t length, std::vector<HidDataItem>& items);

}  // namespace omni
