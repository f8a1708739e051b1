#pragma once

#include <json/json.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace omni {

// The four bytes a device plays one macro event from: delay low byte, delay
// high byte, "Type" with 0x80 for a press ("Action" "down"), "Button".
//
// Contract: "Delay" is read as decimal text (a number is taken as it is); a
// text that does not start with a number gives 0, and delays are held to
// 0..65535 so a long pause never wraps into a short one.
std::array<uint8_t, 4> EncodeMacroEvent(const Json::Value& event);

// The macro image the keyboard receives (little-endian): magic AA 55, total
// size, macro count m, ten reserved bytes, the block offset of each macro,
// then one block per macro: event count, two reserved bytes, the events.
//
// Contract: Size() is 16 + 6m + 4 x (sum of the event counts); Build() takes
// each macro's "Events" array (anything else counts as no events) and returns
// exactly Size() bytes.
struct MacroImage {
    static constexpr size_t kHeaderSize = 16;
    static constexpr uint16_t kMagic = 0x55AA;

    static size_t Size(std::span<const size_t> eventCounts);
    static std::vector<uint8_t> Build(std::span<const Json::Value> macroEvents);
    // The "Events" of each macro in `macros` (indices into "macro.config"'s
    // "MacroInfo"), read from its ".mac" file in `folder`; empty for an index
    // the list lacks or an identifier that could leave the folder.
    static std::vector<Json::Value> ReadEvents(const std::filesystem::path& folder,
                                             const Json::Value& config,
                                             std::span<const int> macros);
};

}  // namespace omni
