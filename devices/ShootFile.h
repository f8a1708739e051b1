#pragma once

#include <json/json.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace omni {

// What the user edits of one bullet: the pointer's pull after the shot and
// the pause before the next one.
struct ShootBullet {
    bool left = false;  // horizontal direction: left, else right
    int32_t x = 0;
    bool up = false;  // vertical direction: up, else down
    int32_t y = 0;
    int32_t delay = 0;  // ms after the movement
};

// What a file copy did.
enum class ShootCopyResult {
    Ok,
    SourceUnreadable,  // missing, or not a regular file that could be opened
    SourceTooLarge,    // larger than kMaxFileBytes; nothing was written
    WriteFailed,       // the destination keeps what it held
};

// A gun's shooting file ("ShootData_" n ".Shoot"): a JSON document whose
// "Events" array holds six macro events per bullet (bullet k owns entries
// 6k to 6k + 5: press, release, horizontal move, vertical move and pause,
// then two moves by 0).
//
// Contract: files are untrusted. Reading never fails: a missing entry or
// member, or one of another type, reads as an empty bullet part (right,
// down, 0). Writing a bullet rewrites its six entries member by member,
// keeps every other member and entry, extends a short array with nulls,
// and replaces the file atomically. Guns and bullets out of range are
// refused, so no name built here leaves the folder it is joined to.
class ShootFile {
public:
    static constexpr int kGuns = 4;
    static constexpr int kBullets = 30;
    static constexpr int kEventsPerBullet = 6;
    // Shooting files are a few tens of kilobytes; a copy refuses anything
    // far beyond that instead of loading it whole.
    static constexpr uintmax_t kMaxFileBytes = 4u << 20;

    // "ShootData_" n ".Shoot"; empty for a gun out of range.
    static std::string FileName(int gun);

    static ShootBullet ReadBullet(const Json::Value& document, int bullet);
    // False (document untouched) for a bullet out of range.
    static bool WriteBullet(Json::Value& document, int bullet, const ShootBullet& values);

    // The file's bullet; an empty bullet when it cannot be read.
    static ShootBullet LoadBullet(const std::filesystem::path& file, int bullet);
    // Reads the file, writes the bullet into it and stores it. False when the
    // bullet is out of range or the file could not be written.
    static bool SaveBullet(const std::filesystem::path& file, int bullet,
                           const ShootBullet& values);

    // Copies the bytes unchanged (nothing is parsed). The destination is
    // replaced atomically, so a failed copy never leaves it truncated.
    static ShootCopyResult Copy(const std::filesystem::path& from,
                                const std::filesystem::path& to);

    // A typed number: leading white space and a sign are accepted, a text
    // that does not start with a digit gives 0, and values beyond 32 bits
    // are held at the nearest limit.
    static int32_t ParseNumber(std::string_view text);
};

}  // namespace omni
