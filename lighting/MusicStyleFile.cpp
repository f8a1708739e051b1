/*
 * MusicStyleFile keeps the last "Device" JSON value and the styles parsed from its
 * "AudioLightInfo". TakeDevice is the only place both are refreshed. Load reads the user file and
 * falls back to the factory file, copying that into the user root. Save merges the styles into the
 * current user file so that its other members survive. Reset overwrites the user file with the
 * factory copy and reloads it.
 */
#include "lighting/MusicStyleFile.h"

#include "profiles/JsonFile.h"

namespace omni {

namespace {

constexpr const char* kDevice = "Device";
constexpr const char* kAudioLightInfo = "AudioLightInfo";

// The user root is made when missing.
void WriteUserFile(const std::filesystem::path& path, const Json::Value& document) {
    // The error is ignored; if the folder cannot be made, the write that follows fails on its own
    // and leaves nothing behind.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    WriteJsonFile(path, document);
}

}  // namespace

const MusicStyles& MusicStyleFile::Load() {
    const auto user = folders_.GetUserDataRoot() / kFileName;
    Json::Value document = ReadJsonFile(user);
    if (!document.isObject() || !document.isMember(kDevice)) {
        document = ReadJsonFile(folders_.GetDefaultDataFolder() / kFileName);
        // Only a non-null factory document is copied, so a missing factory file leaves the user
        // file untouched.
        if (!document.isNull()) WriteUserFile(user, document);
    }
    TakeDevice(document);
    return styles_;
}

void MusicStyleFile::Save(const MusicStyles& styles) {
    styles_ = styles;
    // Guards against device_ having been replaced by a non-object; a Save before any Load starts
    // from the empty object device_ is built with.
    if (!device_.isObject()) device_ = Json::Value(Json::objectValue);
    kMusicStyleFields.WriteInto(styles_, device_[kAudioLightInfo]);
    const auto user = folders_.GetUserDataRoot() / kFileName;
    Json::Value document = ReadJsonFile(user);
    if (!document.isObject()) document = Json::Value(Json::objectValue);
    document[kDevice] = device_;
    WriteUserFile(user, document);
}

const MusicStyles& MusicStyleFile::Reset() {
    const Json::Value factory = ReadJsonFile(folders_.GetDefaultDataFolder() / kFileName);
    if (!factory.isNull()) WriteUserFile(folders_.GetUserDataRoot() / kFileName, factory);
    TakeDevice(factory);
    return styles_;
}

void MusicStyleFile::TakeDevice(const Json::Value& document) {
    // A document without an object "Device" member leaves both device_ and styles_ exactly as they
    // were.
    if (!document.isObject() || !document[kDevice].isObject()) return;
    device_ = document[kDevice];
    if (device_.isMember(kAudioLightInfo)) {
        kMusicStyleFields.ReadInto(device_[kAudioLightInfo], styles_);
    }
}

}  // namespace omni
