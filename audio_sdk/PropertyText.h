#pragma once

// Text and values as they cross the audio library's function contract:
// property names and read values are NUL-terminated UTF-16, written values are
// a 32-bit integer or float at the start of the value buffer. Header-only, so
// the shared libraries and the binding use the same code without linking it.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "audio_sdk/AudioLibraryContract.h"

namespace omni::audio {

// ASCII names only travel here; other code units become '?'.
inline std::string FromUtf16(const char16_t* text) {
    std::string out;
    if (!text) return out;
    for (; *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

inline std::u16string ToUtf16(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// Writes text into a buffer of kOmniAudioBufferBytes, cut to fit, NUL-terminated.
inline void WriteText(void* buffer, std::string_view text) {
    constexpr size_t kUnits = kOmniAudioBufferBytes / sizeof(char16_t);
    const size_t n = text.size() < kUnits - 1 ? text.size() : kUnits - 1;
    auto* out = static_cast<char16_t*>(buffer);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[n] = 0;
}

// The text of a value buffer, read up to its NUL or its end.
inline std::string ReadText(const void* buffer) {
    constexpr size_t kUnits = kOmniAudioBufferBytes / sizeof(char16_t);
    const auto* in = static_cast<const char16_t*>(buffer);
    std::string out;
    for (size_t i = 0; i < kUnits && in[i]; ++i)
        out.push_back(in[i] < 0x80 ? static_cast<char>(in[i]) : '?');
    return out;
}

inline int32_t ReadInt(const void* buffer) {
    int32_t v;
    std::memcpy(&v, buffer, sizeof v);
    return v;
}

inline float ReadFloat(const void* buffer) {
    float v;
    std::memcpy(&v, buffer, sizeof v);
    return v;
}

inline void PutInt(void* buffer, int32_t v) { std::memcpy(buffer, &v, sizeof v); }
inline void PutFloat(void* buffer, float v) { std::memcpy(buffer, &v, sizeof v); }

// Decimal text with nothing after the number but spaces; nullopt otherwise.
inline std::optional<double> ParseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

inline std::optional<int64_t> ParseInteger(std::string_view text) {
    auto v = ParseNumber(text);
    if (!v || *v != std::floor(*v) || std::fabs(*v) > 9.0e15) return std::nullopt;
    return static_cast<int64_t>(*v);
}

// A number as the libraries write it: integers without a point, others with
// up to six significant decimals ("0.37", "-25.91").
inline std::string FormatNumber(double v) {
    char buf[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace omni::audio
