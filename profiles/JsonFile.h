#pragma once

#include <json/json.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace omni {

// Stored JSON files: read whole, written whole in the styled layout.
//
// Contract:
// - ReadJsonFile() never fails: a missing, empty or unparsable file reads as a
//   null document. A UTF-8 byte-order mark is skipped; comments are kept.
// - FormatJson() gives the stored layout: three-space indent, object members
//   in byte order of their keys, CR LF line ends, one final line end.
// - WriteJsonFile() replaces the file atomically (a temporary file beside it,
//   then a rename), so a failed or interrupted write leaves the old file as it
//   was. Returns false when nothing was written. A write that is killed
//   leaves its temporary; RemoveStaleTemporaries() clears those.
Json::Value ReadJsonFile(const std::filesystem::path& path);
std::string FormatJson(const Json::Value& document);
bool WriteJsonFile(const std::filesystem::path& path, const Json::Value& document);

// Parses text the way ReadJsonFile() does; null when it does not parse.
Json::Value ParseJson(std::string_view text);

// Writes bytes atomically, as WriteJsonFile() does. The temporary file is
// the target's name + ".tmp" + up to six digits, in the target's folder; the
// write holds a shared lock on that folder while its temporary exists.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The target's name when name is that of a write's temporary file
// ("2024_05_01_13_02_09_045.Json.tmp483920" gives
// "2024_05_01_13_02_09_045.Json"); empty otherwise.
std::string_view TemporaryTarget(std::string_view name);

// A write killed between creating its temporary file and renaming it (power
// loss, SIGKILL) leaves the temporary behind; the target keeps its previous
// content. A store calls this when it starts: it removes, in folder, the
// regular files that are temporaries of a target name ownsTarget accepts, and
// nothing else. It takes the folder's lock exclusively first, so no
// temporary of a write under way (in any process) is taken; when the lock is
// busy or cannot be had it removes nothing. Returns how many it removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder,
                           const std::function<bool(std::string_view target)>& ownsTarget);

// Typed readers with the stored files' defaults: a missing or null key (or a
// key of another type) reads as 0, false or empty; a flag is 1 for any
// non-zero number; narrowing to a field keeps the low bits.
namespace JsonRead {
int64_t Number(const Json::Value& node, const char* key);
int64_t Number(const Json::Value& value);
uint8_t U8(const Json::Value& node, const char* key);
uint16_t U16(const Json::Value& node, const char* key);
int32_t I32(const Json::Value& node, const char* key);
uint8_t Flag(const Json::Value& node, const char* key);
std::string String(const Json::Value& node, const char* key);
// The array under key, or an empty array.
const Json::Value& Array(const Json::Value& node, const char* key);
// node[key] when node is an object holding it, else null.
const Json::Value& Member(const Json::Value& node, const char* key);
// node[index] when node is an array long enough, else null.
const Json::Value& Element(const Json::Value& node, Json::ArrayIndex index);
// A number the files keep as text: its leading decimal digits after blanks and
// an optional sign, as strtol reads them; the size stops growing past cap + 1,
// so a caller clamping to cap sees it out of range. No digits read as 0.
int64_t DecimalPrefix(std::string_view text, int64_t cap);
}  // namespace JsonRead

}  // namespace omni
