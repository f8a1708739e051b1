/*
 * Turns the current local time into a millisecond timestamp, formats it as an underscore-separated
 * identifier, and checks whether an identifier read back from a file can serve as a file base
 * name.
 */
#include "profiles/Identifier.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace omni {

LocalTime CurrentLocalTime() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm t{};
#ifdef _WIN32
    // localtime_s and localtime_r take their arguments in opposite orders; both fill t rather than
    // shared static storage.
    localtime_s(&t, &seconds);
#else
    localtime_r(&seconds, &t);
#endif
    // Before the epoch the count is negative and % keeps the sign, so -1 ms gives -1, which the
    // return turns into 999.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return {t.tm_year + 1900,
            t.tm_mon + 1,
            t.tm_mday,
            t.tm_hour,
            t.tm_min,
            t.tm_sec,
            static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

std::string MakeIdentifier(const LocalTime& t) {
    // Seven ints of at most 11 characters plus six underscores fit in 84 bytes, so the text is
    // never cut.
    char text[96];
    std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

bool IsSafeIdentifier(std::string_view id) {
    if (id.empty() || id.size() > 128 || id.front() == '.' || id.front() == ' ') return false;
    // ".." is refused anywhere, not just as a whole name, so "a..b" fails too.
    if (id.find("..") != std::string_view::npos) return false;
    for (const char c : id) {
        const auto u = static_cast<unsigned char>(c);
        // Compared unsigned so UTF-8 bytes from 0x80 pass while control bytes and DEL fail.
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

}  // namespace omni
