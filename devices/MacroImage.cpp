/*
 * Turns macro event lists into the byte image the keyboard receives. ReadEvents gathers each
 * requested macro's "Events" from its ".mac" file, in request order. Build counts the events,
 * sizes the image with Size, writes the header and offset table, and packs every event through
 * EncodeMacroEvent. A macro's block index in the image is therefore its position in the list
 * passed in.
 */
#include "devices/MacroImage.h"

#include <algorithm>
#include <string>

#include "devices/MacroStore.h"
#include "profiles/Identifier.h"
#include "profiles/JsonFile.h"

namespace omni {
namespace {

constexpr size_t kEventSize = 4;
constexpr size_t kBlockHeader = 4;

// Writes the low 16 bits of value at image[at], low byte first, and the next 8 bits at image[at +
// 1].
void Put16(std::vector<uint8_t>& image, size_t at, size_t value) {
    image[at] = static_cast<uint8_t>(value);
    image[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Non-array events count as none both when counting and when packing, so the counts and the bytes
// written always agree.
const Json::Value& EventsOf(const Json::Value& events) {
    static const Json::Value empty(Json::arrayValue);
    return events.isArray() ? events : empty;
}

}  // namespace

std::array<uint8_t, 4> EncodeMacroEvent(const Json::Value& event) {
    const int64_t delay = MacroStore::DelayOf(event);
    const Json::Value& action = JsonRead::Member(event, "Action");
    const bool down = action.isString() && action.asString() == "down";
    const auto type = static_cast<uint8_t>(JsonRead::Number(event, "Type"));
    return {static_cast<uint8_t>(delay), static_cast<uint8_t>(delay >> 8),
            static_cast<uint8_t>(down ? type | 0x80 : type),
            static_cast<uint8_t>(JsonRead::Number(event, "Button"))};
}

size_t MacroImage::Size(std::span<const size_t> eventCounts) {
    size_t size = kHeaderSize;
    for (size_t count : eventCounts)
        size += 2 + kBlockHeader + kEventSize * count;
    return size;
}

std::vector<uint8_t> MacroImage::Build(std::span<const Json::Value> macroEvents) {
    std::vector<size_t> counts;
    counts.reserve(macroEvents.size());
    for (const Json::Value& events : macroEvents)
        counts.push_back(EventsOf(events).size());
    const size_t size = Size(counts);

    std::vector<uint8_t> image(size, 0);
    Put16(image, 0, kMagic);
    Put16(image, 2, size);
    Put16(image, 4, counts.size());
    // Blocks start after the header and the two-byte offset table. Example: macros of 2 and 0
    // events get their offsets written at 16 and 18. Their blocks sit at 20 (count 2, events at
    // 24..31) and at 32, and the image is 36 bytes in total.
    size_t block = kHeaderSize + 2 * counts.size();
    for (size_t m = 0; m < counts.size(); ++m) {
        Put16(image, kHeaderSize + 2 * m, block);
        Put16(image, block, counts[m]);
        size_t at = block + kBlockHeader;
        for (const Json::Value& event : EventsOf(macroEvents[m])) {
            const auto bytes = EncodeMacroEvent(event);
            std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
            at += kEventSize;
        }
        // Each block ends where its events end, so the next block follows it directly.
        block = at;
    }
    return image;
}

std::vector<Json::Value> MacroImage::ReadEvents(const std::filesystem::path& folder,
                                              const Json::Value& config,
                                              std::span<const int> macros) {
    const Json::Value& list = JsonRead::Array(config, "MacroInfo");
    std::vector<Json::Value> events;
    for (int m : macros) {
        const std::string guid =
            m >= 0 ? JsonRead::String(JsonRead::Element(list, static_cast<Json::ArrayIndex>(m)),
                                      "Guid")
                   : std::string();
        events.push_back(IsSafeIdentifier(guid)
                             ? JsonRead::Array(ReadJsonFile(folder / (guid + ".mac")), "Events")
                             : Json::Value(Json::arrayValue));
    }
    return events;
}

}  // namespace omni
