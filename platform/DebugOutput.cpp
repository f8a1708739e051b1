/*
 * One process-wide State, guarded by its mutex, decides where each text goes. A set capture
 * receives the text unchanged; otherwise the text goes to stderr and to the optional log file. The
 * file is opened on the first uncaptured Write. ReloadConfiguration closes it and clears
 * `configured`, so the next Write reads the environment again.
 */
#include "platform/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace omni::DebugOutput {
namespace {

struct State {
    std::mutex mutex;
    Sink capture;
    bool configured = false;
    FILE* file = nullptr;
};

State& GetState() {
    static State state;
    return state;
}

void ConfigureLocked(State& s) {
    if (s.configured) return;
    s.configured = true;
    // An unset or empty variable means no file; "ab" appends, and the file stays open until
    // ReloadConfiguration.
    if (const char* path = std::getenv("OMNIVAR512_DEBUG_LOG"); path && *path) {
        s.file = std::fopen(path, "ab");
    }
}

}  // namespace

void Write(std::string_view text) {
    State& s = GetState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.capture) {
        // A captured text gets no added newline, and the environment is not read while capturing.
        s.capture(text);
        return;
    }
    ConfigureLocked(s);
    const bool needsNewline = text.empty() || text.back() != '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (needsNewline) std::fputc('\n', stderr);
    if (s.file) {
        std::fwrite(text.data(), 1, text.size(), s.file);
        if (needsNewline) std::fputc('\n', s.file);
        // The file is flushed on every write so that lines already written are on disk.
        std::fflush(s.file);
    }
}

void Writef(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first call, with a null buffer, only measures the length. It uses a copy because a
    // va_list cannot be read twice.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error drops the message without writing anything.
    if (n < 0) {
        va_end(args);
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    Write(std::string_view(buffer.data(), static_cast<size_t>(n)));
}

void SetCapture(Sink sink) {
    State& s = GetState();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An empty Sink makes the `if (s.capture)` test in Write false, which removes the capture.
    s.capture = std::move(sink);
}

void ReloadConfiguration() {
    State& s = GetState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.configured = false;
}

}  // namespace omni::DebugOutput
