#pragma once

#include <filesystem>
#include <string>

#include "audio/RecordLock.h"

namespace omni {

// The record lock as a file lock: another program holds flock() on the file
// (for example `flock "$XDG_RUNTIME_DIR/Omnivar512AudioRecord.lock" <command>`);
// the lock goes with the holder's last descriptor, so a crashed holder
// releases it. The probe never creates the file: no file, no holder.
class FileRecordLock final : public RecordLock {
public:
    explicit FileRecordLock(std::filesystem::path path) : path_(std::move(path)) {}

    // $XDG_RUNTIME_DIR/<productId>AudioRecord.lock; without a runtime folder,
    // the same name in the program's private folder under the temporary
    // directory (where its socket lives).
    static std::filesystem::path DefaultPath(const std::string& productId);

    bool IsHeld() override;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace omni
