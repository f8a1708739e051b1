/*
 * Splits the feature text at every comma and keeps fields 0, 4 and 6 as unsigned 32-bit words.
 */
#include "audio_sdk/FeatureWords.h"

#include <string>
#include <vector>

#include "audio_sdk/PropertyText.h"

namespace omni::audio {

std::optional<FeatureWords> ParseFeatureWords(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // Empty fields count. "1,,,,2,,3" has seven fields, and an empty text is one empty field,
        // which gives nothing.
        fields.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields.size() < 7) return std::nullopt;
    FeatureWords words;
    const int wanted[3] = {0, 4, 6};
    for (int i = 0; i < 3; ++i) {
        const auto v = ParseInteger(fields[wanted[i]]);
        // A negative value, or one above 4294967295, in any of the three fields rejects the whole
        // text.
        if (!v || *v < 0 || *v > 0xFFFFFFFFLL) return std::nullopt;
        words.word[i] = static_cast<uint32_t>(*v);
    }
    return words;
}

}  // namespace omni::audio
