/*
 * Resolves per-user folders from environment variables with fixed fallbacks. On POSIX, it makes a
 * private runtime folder under the temporary folder when no XDG runtime directory exists.
 */
#include "platform/UserFolders.h"

#include <cstdlib>
#include <system_error>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace omni {
namespace {

namespace fs = std::filesystem;

}  // namespace

UserFolders UserFolders::FromEnvironment(const EnvironmentReader& getEnv) {
    // An unset, empty or relative value becomes an empty path, which the callers below treat as
    // absent.
    const auto env = [&](const char* name) -> fs::path {
        const char* value = getEnv ? getEnv(name) : std::getenv(name);
        const fs::path path = value ? fs::path(value) : fs::path();
        return path.is_absolute() ? path : fs::path();
    };
    UserFolders folders;
    std::error_code ec;
    folders.temp = fs::temp_directory_path(ec);
    // If the temporary folder cannot be found, "/tmp" is used.
    if (ec || folders.temp.empty()) folders.temp = "/tmp";

    fs::path home = env("HOME");
#ifndef _WIN32
    if (home.empty()) {
        // The passwd entry is the second choice for home, and only outside Windows.
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) home = user->pw_dir;
    }
#endif
    if (home.empty()) home = folders.temp;

    folders.data = env("XDG_DATA_HOME");
    if (folders.data.empty()) folders.data = home / ".local" / "share";
    folders.config = env("XDG_CONFIG_HOME");
    if (folders.config.empty()) folders.config = home / ".config";
    folders.cache = env("XDG_CACHE_HOME");
    if (folders.cache.empty()) folders.cache = home / ".cache";
    // The runtime folder gets no fallback here; PrivateRuntimeFolder supplies one on demand.
    folders.runtime = env("XDG_RUNTIME_DIR");
    return folders;
}

fs::path UserFolders::PrivateRuntimeFolder(const std::string& name) const {
    if (!runtime.empty()) return runtime;
#ifdef _WIN32
    return temp / name;
#else
    // The name is made per user: "app" with effective uid 1000 becomes <temp>/app-1000.
    const fs::path folder = temp / (name + "-" + std::to_string(::geteuid()));
    std::error_code ec;
    // Failure is ignored because the folder may already exist; the lstat check below decides
    // either way.
    fs::create_directory(folder, ec);
    struct stat info {};
    // A folder of that name made by someone else is not ours to use.
    if (::lstat(folder.c_str(), &info) != 0 || info.st_uid != ::geteuid() ||
        !S_ISDIR(info.st_mode)) {
        return fs::path();
    }
    ::chmod(folder.c_str(), 0700);
    return folder;
#endif
}

}  // namespace omni
