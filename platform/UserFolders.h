#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace omni {

// Where this user's files go, resolved from the environment by one rule for
// the whole program: data, settings, cache, runtime and temporary folders.
//
// Contract: an XDG variable counts only when it holds an absolute path;
// otherwise data is <home>/.local/share, config <home>/.config and cache
// <home>/.cache, home being $HOME when absolute, else the user's passwd
// entry, else the temporary folder. runtime is $XDG_RUNTIME_DIR or empty
// (PrivateRuntimeFolder makes one). Nothing is created. No global state:
// tests pass their own environment reader.
struct UserFolders {
    std::filesystem::path data;
    std::filesystem::path config;
    std::filesystem::path cache;
    std::filesystem::path runtime;
    std::filesystem::path temp;

    using EnvironmentReader = std::function<const char*(const char*)>;
    static UserFolders FromEnvironment(const EnvironmentReader& getEnv = {});

    // `runtime` when there is one; otherwise <temp>/<name>-<uid>, created
    // with mode 0700, or empty when a folder of that name is not this user's.
    std::filesystem::path PrivateRuntimeFolder(const std::string& name) const;
};

}  // namespace omni
