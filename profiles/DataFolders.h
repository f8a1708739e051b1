#pragma once

#include <json/json.h>

#include <filesystem>
#include <functional>
#include <string_view>

namespace omni {

// Where the stored data lives.
//
// - Factory folder: "DefaultData" in the program folder (the build tree puts
//   it there); when that folder is missing, the installed share folder
//   (<prefix>/share/omnivar512/DefaultData, the program being in <prefix>/bin).
//   Read only.
// - User root: "Omnivar512" in the user's data folder ($XDG_DATA_HOME, by
//   default ~/.local/share), with one model folder per device model named by
//   its data folder name ("keyboard", "mouse", "MousePad", "HD").
// - Download folder: "UpdateData" in the temporary directory.
//
// Contract: a DataFolders value holds only the roots it was built from; tests
// build one on temporary folders. Every getter that names a writable folder
// creates the missing levels each time it is called, so a folder deleted while
// the program runs comes back with the next path built for it; a folder that
// cannot be created is not reported and its path is returned all the same.
// Folder paths carry no trailing separator: join file names with operator/.
class DataFolders {
public:
    // programFolder: the executable's folder; dataHome: the folder that holds
    // "Omnivar512"; tempFolder: where "UpdateData" goes. installedFactory
    // overrides the installed share folder (empty: derived from programFolder).
    DataFolders(std::filesystem::path programFolder, std::filesystem::path dataHome,
                std::filesystem::path tempFolder, std::filesystem::path installedFactory = {});

    // The roots of this process: $XDG_DATA_HOME when it is an absolute path,
    // else $HOME/.local/share; the system's temporary directory.
    using EnvironmentReader = std::function<const char*(const char*)>;
    static DataFolders FromEnvironment(const std::filesystem::path& programFolder,
                                       const EnvironmentReader& getEnv = {});

    std::filesystem::path GetDefaultDataFolder() const;
    std::filesystem::path GetUserDataRoot() const;
    std::filesystem::path GetModelDataFolder(std::string_view dataFolderName) const;
    std::filesystem::path GetFactoryProfilePath(std::string_view dataFolderName) const;
    std::filesystem::path GetUpdateDataFolder() const;

    // A user file with a factory twin ("AudioFile.json",
    // "color_option_info.config"): the user copy in the user root when it
    // reads as a document; otherwise the factory copy, which is written as the
    // user copy from then on. Null when neither reads.
    Json::Value ReadUserFileWithFactoryTwin(std::string_view fileName) const;

private:
    std::filesystem::path programFolder_;
    std::filesystem::path dataHome_;
    std::filesystem::path tempFolder_;
    std::filesystem::path installedFactory_;
};

}  // namespace omni
