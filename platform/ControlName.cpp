/*
 * Helpers for control names: splitting a name at its last underscore into a prefix and a number,
 * and ASCII-only case folding for comparing and lowering names.
 */
#include "platform/ControlName.h"

namespace omni {
namespace {
// Only 'A' to 'Z' change; every other byte, including UTF-8 bytes, passes through.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::optional<SplitName> SplitControlName(std::string_view name) {
    const size_t pos = name.rfind('_');
    if (pos == std::string_view::npos) return std::nullopt;
    SplitName split;
    // The prefix keeps the underscore, so "key_12" gives "key_".
    split.prefix = std::string(name.substr(0, pos + 1));
    long value = 0;
    // Digits are read until the first non-digit: "key_12a" gives 12, while "key_" and "key_x" give
    // 0.
    for (size_t i = pos + 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        value = value * 10 + (name[i] - '0');
        // Saturating at 0x7FFFFFFF stops overflow on long digit runs and keeps the cast to int in
        // range.
        if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    }
    split.index = static_cast<int>(value);
    return split;
}

bool NameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

}  // namespace omni
