/*
 * Keeps named integers in a JSON settings file under the user's config directory. Each call
 * rereads the whole file. Reads give nothing unless the file parses as an object holding an
 * integral value under that name. A write merges one key into whatever object is there, creating
 * the directory first.
 */
#include "shell/ui/dialogs/SettingsFile.h"

#include <cstdlib>
#include <system_error>

#include "profiles/JsonFile.h"

namespace omni {

SettingsFile SettingsFile::FromEnvironment(const EnvironmentReader& getEnv) {
    auto env = [&](const char* name) -> const char* {
        return getEnv ? getEnv(name) : std::getenv(name);
    };
    std::filesystem::path config;
    // XDG_CONFIG_HOME counts only when it is absolute; otherwise HOME/.config is used, and with
    // neither, the temp directory.
    if (const char* xdg = env("XDG_CONFIG_HOME"); xdg && std::filesystem::path(xdg).is_absolute()) {
        config = xdg;
    } else if (const char* home = env("HOME"); home && *home) {
        config = std::filesystem::path(home) / ".config";
    } else {
        config = std::filesystem::temp_directory_path();
    }
    return SettingsFile(config / "Omnivar512" / "settings.json");
}

bool SettingsFile::IsReadable() const {
    return ReadJsonFile(path_).isObject();
}

std::optional<int64_t> SettingsFile::ReadNumber(const char* name) const {
    const Json::Value document = ReadJsonFile(path_);
    if (!document.isObject()) return std::nullopt;
    const Json::Value& value = document[name];
    if (!value.isIntegral()) return std::nullopt;
    return value.isInt64() ? value.asInt64() : static_cast<int64_t>(value.asUInt64());
}

bool SettingsFile::WriteNumber(const char* name, int64_t value) const {
    Json::Value document = ReadJsonFile(path_);
    // A broken file holds nothing worth keeping.
    if (!document.isObject()) document = Json::Value(Json::objectValue);
    document[name] = Json::Int64(value);
    std::error_code ec;
    // A failed directory creation is ignored here; WriteJsonFile's result alone decides the return
    // value.
    std::filesystem::create_directories(path_.parent_path(), ec);
    return WriteJsonFile(path_, document);
}

}  // namespace omni
