#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace omni {

// The values the program remembers between runs outside the data folders
// (the interface language): one JSON object in
// $XDG_CONFIG_HOME/Omnivar512/settings.json (default ~/.config/...).
//
// Contract: reads never fail: a missing or unreadable file, or a value that
// is absent or not a number, reads as nothing. A write keeps the file's other
// values, creates the folder and file when missing, and replaces the file
// atomically; false when nothing was written. No Qt, no global state: tests
// build one on a temporary path.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

    // In the user's config folder as UserFolders resolves it.
    using EnvironmentReader = std::function<const char*(const char*)>;
    static SettingsFile FromEnvironment(const EnvironmentReader& getEnv = {});

    const std::filesystem::path& Path() const { return path_; }
    // Whether the file is there and holds a JSON object.
    bool IsReadable() const;
    std::optional<int64_t> ReadNumber(const char* name) const;
    bool WriteNumber(const char* name, int64_t value) const;

private:
    std::filesystem::path path_;
};

}  // namespace omni
