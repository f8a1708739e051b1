#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace omni {

// The one diagnostic sink: every text goes to stderr and, when the environment
// variable OMNIVAR512_DEBUG_LOG names a file, is appended to that file too.
// Texts are written exactly as given; a line end is added when missing.
namespace DebugOutput {

void Write(std::string_view text);

// printf-style convenience; the formats are the system's own texts.
void Writef(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests capture the output here; an empty function removes the capture.
// While a capture is set, nothing goes to stderr.
using Sink = std::function<void(std::string_view)>;
void SetCapture(Sink sink);

// Reads OMNIVAR512_DEBUG_LOG again (the file is opened on first use).
void ReloadConfiguration();

}  // namespace DebugOutput

}  // namespace omni
