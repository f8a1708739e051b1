/*
 * Stores named integers in one JSON object file. Every call rereads the whole file, so nothing is
 * cached, and a write through another SettingsFile on the same path shows up at once.
 * FromEnvironment puts the file under the config folder that UserFolders resolves.
 */
#include "profiles/SettingsFile.h"

#include <cstdlib>
#include <system_error>

#include "platform/UserFolders.h"
#include "profiles/JsonFile.h"

namespace omni {

SettingsFile SettingsFile::FromEnvironment(const EnvironmentReader& getEnv) {
    return SettingsFile(UserFolders::FromEnvironment(getEnv).config / "Omnivar512" /
                        "settings.json");
}

bool SettingsFile::IsReadable() const {
    return ReadJsonFile(path_).isObject();
}

std::optional<int64_t> SettingsFile::ReadNumber(const char* name) const {
    const Json::Value document = ReadJsonFile(path_);
    if (!document.isObject()) return std::nullopt;
    const Json::Value& value = document[name];
    if (!value.isIntegral()) return std::nullopt;
    // Values inside the int64 range come back unchanged. A larger unsigned value goes through
    // asUInt64 and then the cast to int64_t.
    return value.isInt64() ? value.asInt64() : static_cast<int64_t>(value.asUInt64());
}

bool SettingsFile::WriteNumber(const char* name, int64_t value) const {
    Json::Value document = ReadJsonFile(path_);
    // A broken file holds nothing worth keeping.
    if (!document.isObject()) document = Json::Value(Json::objectValue);
    document[name] = Json::Int64(value);
    std::error_code ec;
    // The error_code overload does not throw, and a failure here is not reported. The result comes
    // from WriteJsonFile alone.
    std::filesystem::create_directories(path_.parent_path(), ec);
    return WriteJsonFile(path_, document);
}

}  // namespace omni
