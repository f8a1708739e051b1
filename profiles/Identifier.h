#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace omni {

// Local wall-clock time, to the millisecond.
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};
using LocalTimeSource = std::function<LocalTime()>;
LocalTime CurrentLocalTime();

// The identifier of a new profile or macro: the local time formatted with
// "%d_%02d_%02d_%02d_%02d_%02d_%03d", for example 2024_05_01_13_02_09_045.
// It is also the base name of the item's file.
std::string MakeIdentifier(const LocalTime& time);

// Whether an identifier read from a stored or imported file may be used as a
// file base name inside a folder: not empty, at most 128 bytes, no path
// separator, drive colon or control character, no "..", not starting with a
// dot or a blank.
bool IsSafeIdentifier(std::string_view id);

}  // namespace omni
