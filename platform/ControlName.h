#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace omni {

// A control name split at its last "_": "key_12" is ("key_", 12).
struct SplitName {
    std::string prefix;  // up to and including the last "_"
    int index = 0;       // leading decimal digits after it; 0 when there are none
};

// Nothing when the name holds no "_".
std::optional<SplitName> SplitControlName(std::string_view name);

// Control names, profile names and macro names compare without regard to case
// (ASCII letters; other bytes compare exactly).
bool NameEquals(std::string_view a, std::string_view b);

std::string ToLowerAscii(std::string_view text);

}  // namespace omni
