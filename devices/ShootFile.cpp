/*
 * Reads and writes one bullet of a gun's shooting file as six fixed JSON events, copies shooting
 * files byte for byte under a size limit, and parses typed numbers. Numbers taken from a document
 * pass through Clamp32, so values beyond 32 bits land on the int32 limits. LoadBullet and
 * SaveBullet wrap ReadBullet and WriteBullet around ReadJsonFile and WriteJsonFile. SaveBullet
 * reads the whole document first, so the other bullets' entries and any unknown members survive
 * the rewrite.
 */
#include "devices/ShootFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <system_error>

#include "profiles/JsonEdit.h"
#include "profiles/JsonFile.h"

namespace omni {
namespace {

constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();

// std::clamp is applied on int64 before narrowing: 5000000000 becomes 2147483647, and -5000000000
// becomes -2147483648.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp(value, kLow, kHigh));
}

bool InRange(int value, int count) {
    return value >= 0 && value < count;
}

// The comparison is case-insensitive, so "Down" and "DOWN" both count; a missing or non-string
// Action reads as up.
bool IsDown(const Json::Value& event) {
    const Json::Value& action = JsonRead::Member(event, "Action");
    if (!action.isString()) return false;
    std::string text = action.asString();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "down";
}

struct EventFields {
    const char* action;
    int64_t button;
    int64_t delay;
    int64_t type;
};

void SetEvent(Json::Value& event, const EventFields& fields) {
    JsonEdit::Member(event, "Action") = fields.action;
    JsonEdit::Member(event, "Button") = JsonEdit::Int(fields.button);
    JsonEdit::Member(event, "Delay") = JsonEdit::Int(fields.delay);
    JsonEdit::Member(event, "Type") = JsonEdit::Int(fields.type);
}

}  // namespace

std::string ShootFile::FileName(int gun) {
    return InRange(gun, kGuns) ? "ShootData_" + std::to_string(gun) + ".Shoot" : std::string();
}

ShootBullet ShootFile::ReadBullet(const Json::Value& document, int bullet) {
    ShootBullet values;
    if (!InRange(bullet, kBullets)) return values;
    const Json::Value& events = JsonRead::Array(document, "Events");
    // Bullet 2 starts at entry 12, so its horizontal move is entry 14 and its vertical move is
    // entry 15.
    const auto first = static_cast<Json::ArrayIndex>(kEventsPerBullet * bullet);
    const Json::Value& horizontal = JsonRead::Element(events, first + 2);
    const Json::Value& vertical = JsonRead::Element(events, first + 3);
    values.left = IsDown(horizontal);
    values.x = Clamp32(JsonRead::Number(horizontal, "Button"));
    values.up = IsDown(vertical);
    values.y = Clamp32(JsonRead::Number(vertical, "Button"));
    // The pause comes from the vertical move's Delay, the same row where WriteBullet stores
    // values.delay.
    values.delay = Clamp32(JsonRead::Number(vertical, "Delay"));
    return values;
}

bool ShootFile::WriteBullet(Json::Value& document, int bullet, const ShootBullet& values) {
    if (!InRange(bullet, kBullets)) return false;
    Json::Value& events = JsonEdit::Array(document, "Events");
    const auto first = static_cast<Json::ArrayIndex>(kEventsPerBullet * bullet);
    // This only ever grows the array, so a longer array keeps its later entries.
    if (events.size() < first + kEventsPerBullet) events.resize(first + kEventsPerBullet);
    const char* horizontal = values.left ? "down" : "up";
    const char* vertical = values.up ? "down" : "up";
    // Every row's Type and fixed Delay values are rewritten each time, whatever the entries held
    // before. Only the direction, the distances and the pause come from the caller.
    const EventFields rows[kEventsPerBullet] = {
        {"down", 1, 10, 1},
        {"up", 1, 0, 1},
        {horizontal, values.x, 5, 4},
        {vertical, values.y, values.delay, 5},
        {horizontal, 0, 0, 4},
        {vertical, 0, 0, 5},
    };
    for (Json::ArrayIndex i = 0; i < kEventsPerBullet; ++i)
        SetEvent(JsonEdit::Element(events, first + i), rows[i]);
    return true;
}

ShootBullet ShootFile::LoadBullet(const std::filesystem::path& file, int bullet) {
    return ReadBullet(ReadJsonFile(file), bullet);
}

bool ShootFile::SaveBullet(const std::filesystem::path& file, int bullet,
                           const ShootBullet& values) {
    Json::Value document = ReadJsonFile(file);
    if (!WriteBullet(document, bullet, values)) return false;
    return WriteJsonFile(file, document);
}

ShootCopyResult ShootFile::Copy(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(from, error)) return ShootCopyResult::SourceUnreadable;
    const uintmax_t size = std::filesystem::file_size(from, error);
    if (error) return ShootCopyResult::SourceUnreadable;
    if (size > kMaxFileBytes) return ShootCopyResult::SourceTooLarge;
    std::ifstream in(from, std::ios::binary);
    if (!in) return ShootCopyResult::SourceUnreadable;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(size));
    // The file may grow after the size check: the limit holds while reading too.
    char buffer[8192];
    // Loops while a full read succeeded or a short final read still returned bytes; gcount gives
    // how many bytes to append.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        if (bytes.size() > kMaxFileBytes) return ShootCopyResult::SourceTooLarge;
    }
    // Uses bad() rather than fail(), because reaching end of file sets failbit and is the normal
    // way the loop ends.
    if (in.bad()) return ShootCopyResult::SourceUnreadable;
    return WriteFileAtomically(to, bytes) ? ShootCopyResult::Ok : ShootCopyResult::WriteFailed;
}

int32_t ShootFile::ParseNumber(std::string_view text) {
    // Clamp32 bounds whatever DecimalPrefix returns at both int32 limits.
    return Clamp32(JsonRead::DecimalPrefix(text, kHigh));
}

}  // namespace omni
