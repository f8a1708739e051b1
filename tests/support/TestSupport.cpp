/*
 * Test helpers. TempDir makes a uniquely named folder and removes it with its contents.
 * DebugCapture routes the program's debug output into a mutex-guarded list of lines while it
 * lives: its constructor installs the sink and its destructor installs an empty one, which ends
 * capture. Eventually polls a predicate in real time. ReadFileBytes and WriteFileBytes move whole
 * files as raw bytes.
 */
#include "tests/support/TestSupport.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include <unistd.h>

#include "platform/DebugOutput.h"

namespace omni::test {

// The name joins the process id, a per-process counter and a random number below 100000, for
// example omni-test-4242-0-12345. This keeps folders apart within one process and across parallel
// test processes.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("omni-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(rd() % 100000));
    std::filesystem::create_directories(path_);
}

// Adds owner read, write and execute first, so a folder whose permissions were narrowed can still
// be emptied. Errors go to ec, so the destructor does not throw.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

DebugCapture::DebugCapture() {
    // The lock guards lines_ against the reading methods, which take the same mutex.
    DebugOutput::SetCapture([this](std::string_view text) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(text);
    });
}

DebugCapture::~DebugCapture() {
    DebugOutput::SetCapture({});
}

std::vector<std::string> DebugCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy taken under the lock.
    return lines_;
}

bool DebugCapture::Contains(const std::string& text) const {
    return Count(text) > 0;
}

// Counts lines that contain text, not occurrences, so a line holding it twice counts once.
int DebugCapture::Count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) ++n;
    }
    return n;
}

void DebugCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

// pred runs at least once, and true at the first call returns without sleeping. After the deadline
// passes, pred gets one last try before false is returned.
bool Eventually(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A missing file gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncates any existing file before writing.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace omni::test
