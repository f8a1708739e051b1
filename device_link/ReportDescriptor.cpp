/*
 * Parses a HID report descriptor into top-level collections and decodes input reports against
 * them. Parser walks the items once, tracking global state with its push/pop stack and local
 * usages. It turns each Input, Output or Feature main item into a ReportField whose bit offset
 * continues a running total per (kind, report ID). When a top-level collection closes, Parser
 * saves that collection's own descriptor slice, prefixed with items that recreate the global state
 * at the slice's start. Finish() then derives report byte lengths and ID lists. CollectionCaps and
 * MakeInputItems summarize a collection; MakeInputItems also builds the InputItemSource list that
 * DecodeInputReport needs alongside the items.
 */
#include "device_link/ReportDescriptor.h"

#include <algorithm>
#include <array>
#include <limits>

namespace omni {

namespace {

// Bounds that keep a hostile descriptor from costing more than a real one.
constexpr size_t kMaxDescriptorBytes = 4096;
constexpr size_t kMaxDepth = 32;
constexpr size_t kMaxGlobalStack = 16;
constexpr uint32_t kMaxReportSize = 256;
constexpr uint32_t kMaxReportCount = 12288;
// Caps the running bit total of one (kind, report ID). Finish() turns that total into (bits+7)/8+1
// bytes, so at this cap (131064 bits) a length is 16384 bytes and still fits in uint16_t.
constexpr uint64_t kMaxReportBits = (16384 - 1) * 8;
// Bounds the summed Report Count of all main items. MakeInputItems also uses it as the budget for
// its usage lists.
constexpr uint64_t kMaxElements = 65536;

// The item type taken from bits 2-3 of a short item's prefix byte.
enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };

// Tags are the high nibble of the prefix byte.
enum MainTag : uint8_t {
    kInput = 0x8,
    kOutput = 0x9,
    kCollection = 0xA,
    kFeature = 0xB,
    kEndCollection = 0xC,
};

enum GlobalTag : uint8_t {
    kUsagePage = 0x0,
    kLogicalMin = 0x1,
    kLogicalMax = 0x2,
    kPhysicalMin = 0x3,
    kPhysicalMax = 0x4,
    kUnitExponent = 0x5,
    kUnit = 0x6,
    kReportSize = 0x7,
    kReportId = 0x8,
    kReportCount = 0x9,
    kPush = 0xA,
    kPop = 0xB,
};

enum LocalTag : uint8_t { kUsage = 0x0, kUsageMin = 0x1, kUsageMax = 0x2 };

// end is the offset just past the item. sdata is udata sign-extended from the item's data size,
// and both are 0 for an item with no data.
struct Item {
    uint8_t type = 0;
    uint8_t tag = 0;
    uint32_t udata = 0;
    int64_t sdata = 0;
    bool isLong = false;
    size_t end = 0;
};

// Reads the item at `pos`; false when it runs past the end.
bool ReadItem(const uint8_t* data, size_t size, size_t pos, Item& item) {
    const uint8_t prefix = data[pos];
    if (prefix == 0xFE) {  // long item: size, tag, data
        if (pos + 3 > size) return false;
        item.isLong = true;
        // Byte pos+1 gives the data length. The item spans the 3 header bytes plus that data, and
        // Run skips its content.
        item.end = pos + 3 + data[pos + 1];
        return item.end <= size;
    }
    // A size code of 3 means four data bytes. For example, prefix 0x05 has size code 1, type
    // (0x05>>2)&3 = 1 (global) and tag 0 (Usage Page).
    const size_t n = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (pos + 1 + n > size) return false;
    item.isLong = false;
    item.type = (prefix >> 2) & 3;
    item.tag = prefix >> 4;
    item.udata = 0;
    for (size_t i = 0; i < n; ++i)
        item.udata |= static_cast<uint32_t>(data[pos + 1 + i]) << (8 * i);
    // A one-byte datum 0x81 gives udata 129 and sdata -127.
    item.sdata = n == 1   ? static_cast<int8_t>(item.udata)
                 : n == 2 ? static_cast<int16_t>(item.udata)
                 : n == 4 ? static_cast<int32_t>(item.udata)
                          : 0;
    item.end = pos + 1 + n;
    return true;
}

// Mirrors the HID global items. Push and Pop copy the whole struct.
struct Globals {
    uint32_t usagePage = 0;
    int64_t logicalMin = 0;
    int64_t logicalMax = 0;
    int64_t physicalMin = 0;
    int64_t physicalMax = 0;
    uint32_t unitExponent = 0;
    uint32_t unit = 0;
    uint32_t reportSize = 0;
    uint32_t reportId = 0;
    uint32_t reportCount = 0;
};

// A Usage or a Usage Minimum/Maximum pair, its page given only when the item
// was an extended (four-byte) usage.
struct LocalSpan {
    // When page is empty, PageOf supplies the Usage Page current at the main item, not the one
    // current when the usage was read.
    std::optional<uint16_t> page;
    uint16_t min = 0;
    uint16_t max = 0;
};

// Reset after every main item. pendingMin holds a Usage Minimum until its Usage Maximum arrives.
struct Locals {
    std::vector<LocalSpan> spans;
    std::optional<LocalSpan> pendingMin;
};

LocalSpan UsageOf(uint32_t data, size_t itemBytes) {
    LocalSpan span;
    // A four-byte usage carries its page in the high 16 bits, so 0x00090001 gives page 9, usage 1.
    if (itemBytes == 4) span.page = static_cast<uint16_t>(data >> 16);
    span.min = span.max = static_cast<uint16_t>(data);
    return span;
}

// --- Writing the global state back as items --------------------------------

void EmitUnsigned(std::vector<uint8_t>& out, uint8_t tag, uint32_t value) {
    // Uses the fewest of 1, 2 or 4 bytes. For example, Report Size 300 is written as 0x76 (tag 7,
    // global, 2 bytes) followed by 0x2C 0x01.
    const int n = value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : 4;
    out.push_back(static_cast<uint8_t>(tag << 4 | kGlobal << 2 | (n == 4 ? 3 : n)));
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void EmitSigned(std::vector<uint8_t>& out, uint8_t tag, int64_t value) {
    // Picks the smallest signed width, so -1 is one byte 0xFF and -200 takes two bytes.
    const int n = (value >= -128 && value <= 127) ? 1 : (value >= -32768 && value <= 32767) ? 2 : 4;
    const auto bits = static_cast<uint32_t>(value);
    out.push_back(static_cast<uint8_t>(tag << 4 | kGlobal << 2 | (n == 4 ? 3 : n)));
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// A maximum is read as signed only while the minimum is negative, so the
// pair is written in an order that reads back to the same two numbers.
void EmitMinMax(std::vector<uint8_t>& out, uint8_t minTag, uint8_t maxTag, int64_t min,
                int64_t max) {
    const bool maxNeedsSigned = max < 0;
    const bool maxNeedsUnsigned = max > std::numeric_limits<int32_t>::max();
    const bool minSigned = min < 0;
    const auto emitMax = [&](bool asSigned) {
        if (asSigned) {
            EmitSigned(out, maxTag, max);
        } else {
            EmitUnsigned(out, maxTag, static_cast<uint32_t>(max));
        }
    };
    // If the maximum must read back as signed while the real minimum is not negative, a temporary
    // minimum of -1 goes first. If it must read back as unsigned while the minimum is negative, a
    // temporary minimum of 0 goes first. In both cases the real minimum follows the maximum. For
    // example, min -10 with max 3000000000 is written as min 0, then max as four unsigned bytes,
    // then min -10.
    if ((maxNeedsSigned && !minSigned) || (maxNeedsUnsigned && minSigned)) {
        EmitSigned(out, minTag, maxNeedsSigned ? -1 : 0);
        emitMax(maxNeedsSigned);
        EmitSigned(out, minTag, min);
    } else {
        // In the usual case the minimum comes first and the maximum is written signed exactly when
        // the minimum is negative, matching how HandleGlobal reads it.
        EmitSigned(out, minTag, min);
        emitMax(minSigned);
    }
}

// Writes only the fields that differ. Minimum and maximum always go out as a pair because reading
// a maximum depends on the minimum. Report ID 0 is never written, since the parser rejects an ID
// of 0.
void EmitChanges(std::vector<uint8_t>& out, const Globals& from, const Globals& to) {
    if (from.usagePage != to.usagePage) EmitUnsigned(out, kUsagePage, to.usagePage);
    if (from.logicalMin != to.logicalMin || from.logicalMax != to.logicalMax) {
        EmitMinMax(out, kLogicalMin, kLogicalMax, to.logicalMin, to.logicalMax);
    }
    if (from.physicalMin != to.physicalMin || from.physicalMax != to.physicalMax) {
        EmitMinMax(out, kPhysicalMin, kPhysicalMax, to.physicalMin, to.physicalMax);
    }
    if (from.unitExponent != to.unitExponent) EmitUnsigned(out, kUnitExponent, to.unitExponent);
    if (from.unit != to.unit) EmitUnsigned(out, kUnit, to.unit);
    if (from.reportSize != to.reportSize) EmitUnsigned(out, kReportSize, to.reportSize);
    if (from.reportId != to.reportId && to.reportId != 0) EmitUnsigned(out, kReportId, to.reportId);
    if (from.reportCount != to.reportCount) EmitUnsigned(out, kReportCount, to.reportCount);
}

// The global state (stack included) as items that recreate it.
std::vector<uint8_t> EmitState(const std::vector<Globals>& stack, const Globals& current) {
    std::vector<uint8_t> out;
    Globals previous;
    // Walks the stack bottom-up, writing each level as changes from the one below and following it
    // with a Push, so that later Pops inside the slice find the same copies. Starting from default
    // Globals matches the Parser's initial state.
    for (const Globals& pushed : stack) {
        EmitChanges(out, previous, pushed);
        // A Push with no data is the single byte 0xA4.
        out.push_back(kPush << 4 | kGlobal << 2);
        previous = pushed;
    }
    EmitChanges(out, previous, current);
    return out;
}

// --- Parsing -----------------------------------------------------------------

constexpr size_t ReportKey(ReportKind kind, uint32_t id) {
    // The ID fills the low byte and the kind the part above it; Finish() splits the key back with
    // /256 and %256.
    return static_cast<size_t>(kind) * 256 + id;
}

struct CollectionBuild {
    TopLevelCollection collection;
    // lastUser_ keeps each key from being listed twice for the same collection.
    std::vector<uint16_t> reportKeys;  // (kind, id) pairs its main items use
};

class Parser {
public:
    // -1 matches no collection index, so a collection's first use of any key is recorded.
    Parser(const uint8_t* data, size_t size) : data_(data), size_(size) { lastUser_.fill(-1); }

    std::optional<ParsedReportDescriptor> Run() {
        // An oversized descriptor is rejected before any item is read.
        if (size_ > kMaxDescriptorBytes) return std::nullopt;
        size_t pos = 0;
        while (pos < size_) {
            Item item;
            if (!ReadItem(data_, size_, pos, item)) return std::nullopt;
            // Long items are skipped without effect.
            if (!item.isLong && !Handle(item, pos)) return std::nullopt;
            pos = item.end;
        }
        // A descriptor ending inside a collection is rejected.
        if (depth_ != 0) return std::nullopt;
        return Finish();
    }

private:
    bool Handle(const Item& item, size_t pos) {
        switch (item.type) {
            case kMain:
                return HandleMain(item);
            case kGlobal:
                return HandleGlobal(item);
            case kLocal:
                return HandleLocal(item, pos);
            default:
                return true;  // reserved type
        }
    }

    bool HandleGlobal(const Item& item) {
        switch (item.tag) {
            case kUsagePage:
                globals_.usagePage = item.udata;
                break;
            case kLogicalMin:
                globals_.logicalMin = item.sdata;
                break;
            case kLogicalMax:
                // The maximum is signed only while the minimum is negative: a one-byte 0xFF reads
                // as 255 after a minimum of 0, but as -1 after a minimum of -1.
                globals_.logicalMax = globals_.logicalMin < 0 ? item.sdata : item.udata;
                break;
            case kPhysicalMin:
                globals_.physicalMin = item.sdata;
                break;
            case kPhysicalMax:
                globals_.physicalMax = globals_.physicalMin < 0 ? item.sdata : item.udata;
                break;
            case kUnitExponent:
                globals_.unitExponent = item.udata;
                break;
            case kUnit:
                globals_.unit = item.udata;
                break;
            case kReportSize:
                globals_.reportSize = item.udata;
                break;
            case kReportId:
                // Report ID 0 and values above one byte are rejected. A single ID item marks the
                // whole descriptor as using IDs.
                if (item.udata == 0 || item.udata > 255) return false;
                globals_.reportId = item.udata;
                usesReportIds_ = true;
                break;
            case kReportCount:
                globals_.reportCount = item.udata;
                break;
            case kPush:
                // At most 16 nested pushes are allowed, and a Pop with nothing pushed rejects the
                // descriptor.
                if (stack_.size() >= kMaxGlobalStack) return false;
                stack_.push_back(globals_);
                break;
            case kPop:
                if (stack_.empty()) return false;
                globals_ = stack_.back();
                stack_.pop_back();
                break;
            default:
                break;
        }
        return true;
    }

    bool HandleLocal(const Item& item, size_t pos) {
        // The number of data bytes, which decides whether the usage carries its own page.
        const size_t bytes = item.end - pos - 1;
        switch (item.tag) {
            case kUsage:
                locals_.spans.push_back(UsageOf(item.udata, bytes));
                break;
            case kUsageMin:
                locals_.pendingMin = UsageOf(item.udata, bytes);
                break;
            case kUsageMax: {
                // The pair takes its page from the minimum. A maximum lower than its minimum
                // rejects the descriptor.
                if (!locals_.pendingMin) break;  // a maximum without a minimum names nothing
                LocalSpan span = *locals_.pendingMin;
                const LocalSpan max = UsageOf(item.udata, bytes);
                if (max.min < span.min) return false;
                span.max = max.min;
                locals_.spans.push_back(span);
                locals_.pendingMin.reset();
                break;
            }
            default:
                break;  // designators, strings and delimiters carry nothing we use
        }
        return true;
    }

    bool HandleMain(const Item& item) {
        bool ok = true;
        switch (item.tag) {
            case kCollection:
                ok = OpenCollection();
                break;
            case kEndCollection:
                ok = CloseCollection(item.end);
                break;
            case kInput:
                ok = AddField(ReportKind::Input, item.udata);
                break;
            case kOutput:
                ok = AddField(ReportKind::Output, item.udata);
                break;
            case kFeature:
                ok = AddField(ReportKind::Feature, item.udata);
                break;
            default:
                break;
        }
        // Local state clears after every main item, Collection and End Collection included, so
        // usages never carry over to the next one.
        locals_ = Locals{};
        return ok;
    }

    uint16_t PageOf(const LocalSpan& span) const {
        return span.page ? *span.page : static_cast<uint16_t>(globals_.usagePage);
    }

    bool OpenCollection() {
        if (depth_ >= kMaxDepth) return false;
        // Only an outermost Collection starts a new top-level collection; nested ones only deepen.
        // Usage comes from the first local usage's minimum and stays 0 when there is none.
        if (depth_ == 0) {
            CollectionBuild build;
            if (!locals_.spans.empty()) {
                build.collection.UsagePage = PageOf(locals_.spans.front());
                build.collection.Usage = locals_.spans.front().min;
            } else {
                build.collection.UsagePage = static_cast<uint16_t>(globals_.usagePage);
            }
            collections_.push_back(std::move(build));
        }
        ++depth_;
        return true;
    }

    bool CloseCollection(size_t end) {
        if (depth_ == 0) return false;
        // The slice runs from the end of the previous top-level collection (or the start) to the
        // end of this End Collection item. It is preceded by items that recreate the global state
        // at that start. For the first collection that state is the default, so nothing is
        // prepended.
        if (--depth_ == 0) {
            std::vector<uint8_t>& out = collections_.back().collection.Descriptor;
            out = EmitState(sliceStack_, sliceGlobals_);
            out.insert(out.end(), data_ + sliceStart_, data_ + end);
            // The next collection's items start here, in the state reached here.
            sliceStart_ = end;
            // Global items that sit between two collections therefore land in the next
            // collection's slice.
            sliceStack_ = stack_;
            sliceGlobals_ = globals_;
        }
        return true;
    }

    bool AddField(ReportKind kind, uint32_t flags) {
        // A data item outside any collection rejects the descriptor.
        if (depth_ == 0) return false;
        const uint32_t size = globals_.reportSize;
        const uint32_t count = globals_.reportCount;
        if (size > kMaxReportSize || count > kMaxReportCount) return false;
        elements_ += count;
        if (elements_ > kMaxElements) return false;
        const size_t key = ReportKey(kind, globals_.reportId);
        // The offset continues the running total of this (kind, ID) across the whole descriptor.
        // For example, after a field with Report Size 8 and Count 2, the next field of the same
        // key starts at bit 16.
        const uint64_t offset = reportBits_[key];
        const uint64_t bits = static_cast<uint64_t>(size) * count;
        if (offset + bits > kMaxReportBits) return false;
        reportBits_[key] = offset + bits;

        CollectionBuild& build = collections_.back();
        const int index = static_cast<int>(collections_.size()) - 1;
        if (lastUser_[key] != index) {
            lastUser_[key] = index;
            build.reportKeys.push_back(static_cast<uint16_t>(key));
        }

        // Bit 0 of the item data marks constant padding. It still advances the offset and counts
        // toward the length, but yields no field.
        const bool constant = flags & 1;
        if (constant) return true;  // padding
        ReportField field;
        field.Kind = kind;
        field.ReportID = static_cast<uint8_t>(globals_.reportId);
        for (const LocalSpan& span : locals_.spans) {
            field.Spans.push_back({PageOf(span), span.min, span.max});
        }
        // A field without usages gets one span of usage 0 on the current page, so every field has
        // at least one span.
        if (field.Spans.empty()) field.Spans.push_back({PageOf(LocalSpan{}), 0, 0});
        field.ReportSize = size;
        field.ReportCount = count;
        field.LogicalMin = globals_.logicalMin;
        field.LogicalMax = globals_.logicalMax;
        field.PhysicalMin = globals_.physicalMin;
        field.PhysicalMax = globals_.physicalMax;
        // Bit 1 of the item data distinguishes variable fields from array fields.
        field.IsVariable = flags & 2;
        // The cast to 32 bits is lossless because the offset is bounded by kMaxReportBits.
        field.BitOffset = static_cast<uint32_t>(offset);
        build.collection.Fields.push_back(std::move(field));
        return true;
    }

    ParsedReportDescriptor Finish() {
        ParsedReportDescriptor result;
        result.UsesReportIDs = usesReportIds_;
        for (CollectionBuild& build : collections_) {
            TopLevelCollection& c = build.collection;
            for (uint16_t key : build.reportKeys) {
                const auto kind = static_cast<ReportKind>(key / 256);
                const auto id = static_cast<uint8_t>(key % 256);
                // Bits round up to whole bytes, plus one for the report ID byte even when IDs are
                // unused. For example, 12 bits give (12+7)/8+1 = 3 bytes.
                const auto bytes = static_cast<uint16_t>((reportBits_[key] + 7) / 8 + 1);
                uint16_t& length = kind == ReportKind::Input    ? c.InputReportByteLength
                                   : kind == ReportKind::Output ? c.OutputReportByteLength
                                                                : c.FeatureReportByteLength;
                // The longest report of each kind that the collection uses wins.
                length = std::max(length, bytes);
                // ID 0 is never listed, so without report IDs both lists stay empty.
                if (!usesReportIds_ || id == 0) continue;
                c.ReportIDs.push_back(id);
                if (kind == ReportKind::Input) c.InputReportIDs.push_back(id);
            }
            // Sorted and deduplicated because one ID can appear under several kinds.
            for (auto* ids : {&c.ReportIDs, &c.InputReportIDs}) {
                std::sort(ids->begin(), ids->end());
                ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
            }
            result.Collections.push_back(std::move(c));
        }
        return result;
    }

    const uint8_t* data_;
    size_t size_;
    Globals globals_;
    std::vector<Globals> stack_;
    Locals locals_;
    size_t depth_ = 0;
    bool usesReportIds_ = false;
    uint64_t elements_ = 0;
    std::array<uint64_t, 3 * 256> reportBits_{};
    std::array<int, 3 * 256> lastUser_{};
    std::vector<CollectionBuild> collections_;
    size_t sliceStart_ = 0;
    std::vector<Globals> sliceStack_;
    Globals sliceGlobals_;
};

// --- Decoding ----------------------------------------------------------------

uint32_t ReadBits(const uint8_t* payload, uint64_t pos, uint32_t size) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i) {
        const uint64_t bit = pos + i;
        if ((payload[bit / 8] >> (bit % 8)) & 1) value |= 1u << i;
    }
    return value;
}

int64_t SignExtend(uint32_t raw, uint32_t size) {
    if (size == 0 || size >= 32) return static_cast<int32_t>(raw);
    const uint32_t sign = 1u << (size - 1);
    // For example, raw 0xF with size 4: sign 8, (15^8)-8 = -1, while raw 7 gives (7^8)-8 = 7.
    return static_cast<int64_t>(raw ^ sign) - sign;
}

// Reads element `element` of a field; false when it lies outside the report
// or is wider than 32 bits.
bool ReadElement(const ReportField& field, uint32_t element, const uint8_t* payload,
                 size_t payloadBytes, uint32_t& raw, int64_t& logical) {
    // payloadBytes excludes the report ID byte, so positions are counted from the first payload
    // byte.
    if (field.ReportSize > 32 || element >= field.ReportCount) return false;
    const uint64_t pos = field.BitOffset + static_cast<uint64_t>(element) * field.ReportSize;
    if (pos + field.ReportSize > static_cast<uint64_t>(payloadBytes) * 8) return false;
    raw = ReadBits(payload, pos, field.ReportSize);
    // Sign extension follows the same rule as the parser: only when the logical minimum is
    // negative.
    logical = field.LogicalMin < 0 ? SignExtend(raw, field.ReportSize) : raw;
    return true;
}

int32_t Scale(const ReportField& field, int64_t logical) {
    int64_t physicalMin = field.PhysicalMin;
    int64_t physicalMax = field.PhysicalMax;
    // A physical range of 0..0 counts as unset, so the value scales onto the logical range
    // unchanged.
    if (physicalMin == 0 && physicalMax == 0) {
        physicalMin = field.LogicalMin;
        physicalMax = field.LogicalMax;
    }
    // An empty or reversed logical range, or a value outside it, scales to 0.
    if (field.LogicalMin >= field.LogicalMax || logical < field.LogicalMin ||
        logical > field.LogicalMax) {
        return 0;
    }
    // The arithmetic runs in 128 bits so the product cannot overflow, and the division truncates.
    // For example, logical 0..255, physical 0..1000 and value 128 give 128*1000/255 = 501.
    const __int128 scaled = physicalMin + static_cast<__int128>(logical - field.LogicalMin) *
                                              (physicalMax - physicalMin) /
                                              (field.LogicalMax - field.LogicalMin);
    return static_cast<int32_t>(std::clamp<__int128>(scaled, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}

// Every usage of `page` that is on in the report, in report order, as the
// Windows parser's usage list returns them. False when a field is cut short.
bool UsagesOn(const TopLevelCollection& collection, uint8_t reportId, uint16_t page,
              const uint8_t* payload, size_t payloadBytes, std::vector<uint16_t>& usages) {
    bool complete = true;
    for (const ReportField& field : collection.Fields) {
        if (field.Kind != ReportKind::Input || !field.IsButton() || field.ReportID != reportId) {
            continue;
        }
        // A field qualifies if any of its spans is on the page. Usages it yields on other pages
        // are dropped below.
        bool onPage = false;
        for (const UsageSpan& span : field.Spans)
            onPage = onPage || span.Page == page;
        if (!onPage) continue;
        // A field cut short reports nothing rather than half of what is down.
        const uint64_t end =
            field.BitOffset + static_cast<uint64_t>(field.ReportSize) * field.ReportCount;
        // The whole field was checked to fit here, so the ReadElement calls below cannot fail.
        if (field.ReportSize > 32 || end > static_cast<uint64_t>(payloadBytes) * 8) {
            complete = false;
            continue;
        }
        for (uint32_t e = 0; e < field.ReportCount; ++e) {
            uint32_t raw = 0;
            int64_t logical = 0;
            ReadElement(field, e, payload, payloadBytes, raw, logical);
            std::optional<std::pair<uint16_t, uint16_t>> usage;
            if (field.IsVariable) {
                // In a variable field, an element whose bit 0 is on names its usage. Elements past
                // the end of the usage list reuse the last usage.
                if (raw & 1) usage = field.UsageAt(std::min<size_t>(e, field.UsageCount() - 1));
            } else if (logical >= field.LogicalMin && logical <= field.LogicalMax) {
                // In an array field, the value selects a usage by its distance from the logical
                // minimum: with minimum 1, value 3 picks index 2. A value out of range names
                // nothing.
                usage = field.UsageAt(static_cast<size_t>(logical - field.LogicalMin));
            }
            // Usage 0 is never reported.
            if (usage && usage->first == page && usage->second != 0) {
                usages.push_back(usage->second);
            }
        }
    }
    return complete;
}

}  // namespace

size_t ReportField::UsageCount() const {
    size_t count = 0;
    for (const UsageSpan& span : Spans)
        count += span.Size();
    return count;
}

std::optional<std::pair<uint16_t, uint16_t>> ReportField::UsageAt(size_t index) const {
    for (const UsageSpan& span : Spans) {
        // Indexes across the spans in order. With span sizes 4 and 2, index 5 lands in the second
        // span at its Min+1.
        if (index < span.Size())
            return std::make_pair(span.Page, static_cast<uint16_t>(span.Min + index));
        index -= span.Size();
    }
    return std::nullopt;
}

std::optional<ParsedReportDescriptor> ParseReportDescriptor(const uint8_t* data, size_t size) {
    // A null pointer with size 0 parses as an empty descriptor, giving no collections.
    if (data == nullptr && size != 0) return std::nullopt;
    return Parser(data, size).Run();
}

HidCaps CollectionCaps(const TopLevelCollection& collection) {
    HidCaps caps;
    caps.UsagePage = collection.UsagePage;
    caps.Usage = collection.Usage;
    caps.InputReportByteLength = collection.InputReportByteLength;
    caps.OutputReportByteLength = collection.OutputReportByteLength;
    caps.FeatureReportByteLength = collection.FeatureReportByteLength;
    for (const ReportField& field : collection.Fields) {
        uint16_t buttons = 0;
        uint16_t values = 0;
        // A button field contributes one button cap per span. A value field contributes one value
        // cap per span that starts before its Report Count runs out, so Count 2 with three
        // one-usage spans gives 2 value caps.
        if (field.IsButton()) {
            buttons = static_cast<uint16_t>(field.Spans.size());
        } else {
            size_t element = 0;
            for (const UsageSpan& span : field.Spans) {
                if (element < field.ReportCount) ++values;
                element += span.Size();
            }
        }
        switch (field.Kind) {
            case ReportKind::Input:
                caps.NumberInputButtonCaps += buttons;
                caps.NumberInputValueCaps += values;
                break;
            case ReportKind::Output:
                caps.NumberOutputButtonCaps += buttons;
                caps.NumberOutputValueCaps += values;
                break;
            case ReportKind::Feature:
                caps.NumberFeatureButtonCaps += buttons;
                caps.NumberFeatureValueCaps += values;
                break;
        }
    }
    return caps;
}

std::vector<HidDataItem> MakeInputItems(const TopLevelCollection& collection,
                                        std::vector<InputItemSource>& sources) {
    std::vector<HidDataItem> items;
    sources.clear();
    // The budget is shared by every button item of the collection.
    uint64_t listBudget = kMaxElements;  // bounds the usage lists of a hostile descriptor
    for (uint32_t f = 0; f < collection.Fields.size(); ++f) {
        const ReportField& field = collection.Fields[f];
        if (field.Kind != ReportKind::Input || !field.IsButton()) continue;
        for (const UsageSpan& span : field.Spans) {
            HidDataItem item;
            item.kind = HidDataItem::Kind::ButtonList;
            item.UsagePage = span.Page;
            item.ReportID = field.ReportID;
            item.UsageMin = span.Min;
            item.UsageMax = span.Max;
            // A slot is allocated for each usage the field could report at once, limited by Report
            // Count, the span's size and the remaining budget. A list may end up empty.
            const uint64_t capacity =
                std::min<uint64_t>({field.ReportCount, span.Size(), listBudget});
            listBudget -= capacity;
            item.Usages.assign(capacity, 0);
            items.push_back(std::move(item));
            // Button lists decode through the whole field, so the element index is unused.
            sources.push_back({f, 0});
        }
    }
    // Value items follow all button items, one per usage paired with successive elements. Elements
    // beyond the usages get no item, and usages beyond Report Count are dropped: Count 3 with
    // usages 0x30..0x31 gives 2 items, at elements 0 and 1.
    for (uint32_t f = 0; f < collection.Fields.size(); ++f) {
        const ReportField& field = collection.Fields[f];
        if (field.Kind != ReportKind::Input || field.IsButton()) continue;
        uint32_t element = 0;
        for (const UsageSpan& span : field.Spans) {
            // The counter is 32-bit so the loop ends when Max is 0xFFFF instead of wrapping
            // around.
            for (uint32_t usage = span.Min; usage <= span.Max && element < field.ReportCount;
                 ++usage, ++element) {
                HidDataItem item;
                item.kind = HidDataItem::Kind::Value;
                item.UsagePage = span.Page;
                item.ReportID = field.ReportID;
                item.ValueUsage = static_cast<uint16_t>(usage);
                items.push_back(std::move(item));
                sources.push_back({f, element});
            }
        }
    }
    return items;
}

bool DecodeInputReport(const TopLevelCollection& collection,
                       const std::vector<InputItemSource>& sources, const uint8_t* report,
                       size_t length, std::vector<HidDataItem>& items) {
    // A report needs at least its ID byte, and the sources must run in step with the items built
    // alongside them.
    if (report == nullptr || length == 0 || sources.size() != items.size()) return false;
    const uint8_t reportId = report[0];
    const uint8_t* payload = report + 1;
    const size_t payloadBytes = length - 1;

    // Usages on a page are gathered once per decode, however many items share it.
    std::vector<std::pair<uint16_t, std::pair<bool, std::vector<uint16_t>>>> pages;
    // Returns a cached entry when the page was already gathered in this decode. Otherwise it
    // gathers the page and appends it.
    const auto usagesOn = [&](uint16_t page) -> const std::pair<bool, std::vector<uint16_t>>& {
        for (const auto& entry : pages) {
            if (entry.first == page) return entry.second;
        }
        std::vector<uint16_t> usages;
        const bool complete = UsagesOn(collection, reportId, page, payload, payloadBytes, usages);
        pages.push_back({page, {complete, std::move(usages)}});
        return pages.back().second;
    };

    for (size_t i = 0; i < items.size(); ++i) {
        HidDataItem& item = items[i];
        // Items of other report IDs keep their previous contents.
        if (item.ReportID != reportId) continue;
        const ReportField& field = collection.Fields[sources[i].Field];
        if (item.kind == HidDataItem::Kind::ButtonList) {
            const auto& [complete, usages] = usagesOn(item.UsagePage);
            size_t kept = 0;
            bool fits = true;
            for (uint16_t usage : usages) {
                // Only usages within the item's range are kept, in report order.
                if (usage < item.UsageMin || usage > item.UsageMax) continue;
                // When more usages are on than there are slots, the list keeps the first ones and
                // StatusOk goes false.
                if (kept == item.Usages.size()) {
                    fits = false;
                    break;
                }
                item.Usages[kept++] = usage;
            }
            // The unused tail is zeroed, giving the 0-terminated list the header describes.
            std::fill(item.Usages.begin() + static_cast<std::ptrdiff_t>(kept), item.Usages.end(),
                      0);
            item.StatusOk = complete && fits;
        } else {
            uint32_t raw = 0;
            int64_t logical = 0;
            if (!ReadElement(field, sources[i].Element, payload, payloadBytes, raw, logical)) {
                item.StatusOk = false;
                // A value element lying outside the report ends the decode with false; items after
                // it are not updated in this call.
                return false;
            }
            item.StatusOk = true;
            item.RawValue = raw;
            item.ScaledValue = Scale(field, logical);
        }
        // IsDataSet marks that at least one decode has filled the item.
        item.IsDataSet = true;
    }
    return true;
}

}  // namespace omni
