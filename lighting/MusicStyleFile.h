#pragma once

#include <json/json.h>

#include "lighting/MusicStyles.h"
#include "profiles/DataFolders.h"

namespace omni {

// "AudioFile.json": the music styles in the user root, seeded from the
// factory copy in "DefaultData".
//
// Contract:
// - Load(): the user file; when it has no "Device" member the factory file is
//   read and written as the user file. The styles come from
//   "Device"."AudioLightInfo"; without it they stay as they were.
// - Save(): the styles go into "AudioLightInfo" of the "Device" value last
//   loaded (its other members kept); the user file is read again and only its
//   "Device" member replaced, so other members survive.
// - Reset(): the factory file becomes the user file and is loaded.
// - File failures are silent: an unwritable file stays as it was.
class MusicStyleFile {
public:
    static constexpr const char* kFileName = "AudioFile.json";

    explicit MusicStyleFile(const DataFolders& folders) : folders_(folders) {}

    const MusicStyles& Load();
    void Save(const MusicStyles& styles);
    const MusicStyles& Reset();
    const MusicStyles& Styles() const { return styles_; }

private:
    void TakeDevice(const Json::Value& document);

    const DataFolders& folders_;
    Json::Value device_{Json::objectValue};
    MusicStyles styles_;
};

}  // namespace omni
