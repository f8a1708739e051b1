#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace omni::audio {

// An endpoint's three feature words: fields 0, 4 and 6 of "GetSupportFeature".
struct FeatureWords {
    uint32_t word[3] = {0, 0, 0};
    bool Has(uint32_t bit) const { return (word[0] & bit) != 0; }
};

// Parses the comma-separated text. Nothing when it has fewer than 7 fields or
// when field 0, 4 or 6 is not a decimal integer (the caller then keeps the
// words it had).
std::optional<FeatureWords> ParseFeatureWords(std::string_view text);

}  // namespace omni::audio
