/*
 * Builds the factory, user and download paths from the roots a DataFolders value was given. It
 * creates writable folders on every request and ignores creation errors. It also reads a user file
 * that falls back to its factory copy. Folder() strips a trailing separator from each root, so
 * joined paths have the same form however the root was written.
 */
#include "profiles/DataFolders.h"

#include <cstdlib>
#include <system_error>

#include "platform/UserFolders.h"
#include "profiles/JsonFile.h"


namespace omni {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProductFolder = "Omnivar512";
constexpr const char* kFactoryFolder = "DefaultData";

// "a/b/" and "a/b" name the same folder; keep the form without the separator.
fs::path Folder(fs::path path) {
    // "a/b/" has no filename part, so its parent_path is "a/b". "a/b" has a filename and is kept
    // as it is.
    if (!path.empty() && !path.has_filename()) path = path.parent_path();
    return path;
}

fs::path Created(const fs::path& folder) {
    std::error_code ec;
    // Failure is reported only in ec, which is dropped, and the path is returned either way.
    fs::create_directories(folder, ec);
    return folder;
}

}  // namespace

DataFolders::DataFolders(fs::path programFolder, fs::path dataHome, fs::path tempFolder,
                         fs::path installedFactory)
    : programFolder_(Folder(std::move(programFolder))),
      dataHome_(Folder(std::move(dataHome))),
      tempFolder_(Folder(std::move(tempFolder))),
      installedFactory_(Folder(std::move(installedFactory))) {
    if (installedFactory_.empty()) {
        // A program in "/usr/bin" gives "/usr/share/omnivar512/DefaultData".
        installedFactory_ = programFolder_.parent_path() / "share" / "omnivar512" / kFactoryFolder;
    }
}

DataFolders DataFolders::FromEnvironment(const fs::path& programFolder,
                                         const EnvironmentReader& getEnv) {
    const UserFolders user = UserFolders::FromEnvironment(getEnv);
    return DataFolders(programFolder, user.data, user.temp);
}

fs::path DataFolders::GetDefaultDataFolder() const {
    const fs::path beside = programFolder_ / kFactoryFolder;
    std::error_code ec;
    // The folder beside the program wins unless it is missing and the installed one exists. When
    // both are missing, the path beside the program is returned anyway.
    if (!fs::is_directory(beside, ec) && fs::is_directory(installedFactory_, ec)) {
        return installedFactory_;
    }
    return beside;
}

fs::path DataFolders::GetUserDataRoot() const {
    return Created(dataHome_ / kProductFolder);
}

fs::path DataFolders::GetModelDataFolder(std::string_view dataFolderName) const {
    return Created(dataHome_ / kProductFolder / fs::path(dataFolderName));
}

fs::path DataFolders::GetFactoryProfilePath(std::string_view dataFolderName) const {
    // A data folder name of "mouse" gives "mouse.Json" in the factory folder.
    return GetDefaultDataFolder() / (std::string(dataFolderName) + ".Json");
}

fs::path DataFolders::GetUpdateDataFolder() const {
    return Created(tempFolder_ / "UpdateData");
}

Json::Value DataFolders::ReadUserFileWithFactoryTwin(std::string_view fileName) const {
    const fs::path user = GetUserDataRoot() / fs::path(fileName);
    Json::Value document = ReadJsonFile(user);
    // ReadJsonFile gives null when the user copy does not read, and the factory copy is tried
    // next.
    if (!document.isNull()) return document;
    document = ReadJsonFile(GetDefaultDataFolder() / fs::path(fileName));
    // The outcome of this write is not checked. If it does not land, the next call falls back to
    // the factory copy again.
    if (!document.isNull()) WriteJsonFile(user, document);
    return document;
}

}  // namespace omni
