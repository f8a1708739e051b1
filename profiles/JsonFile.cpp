/*
 * Reads, formats and atomically writes JSON files, and offers lenient typed readers over parsed
 * documents. ReadJsonFile loads the bytes and hands them to ParseJson; WriteJsonFile runs
 * FormatJson and passes the text to WriteFileAtomically, which writes a temporary beside the
 * target under a shared FolderLock and renames it into place. RemoveStaleTemporaries takes that
 * lock exclusively and uses TemporaryTarget to recognise leftovers, so cleanup and writes under
 * way exclude each other. The JsonRead functions fall back to 0, empty text, or shared null and
 * empty-array values instead of throwing.
 */
#include "profiles/JsonFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <random>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "platform/DebugOutput.h"

namespace omni {
namespace {

// A function-local static lets readers return a null by reference without it dangling.
const Json::Value& NullValue() {
    static const Json::Value null;
    return null;
}

const Json::Value& EmptyArray() {
    static const Json::Value empty(Json::arrayValue);
    return empty;
}

}  // namespace

Json::Value ParseJson(std::string_view text) {
    // A text holding only the mark then reads as null.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text.remove_prefix(3);
    }
    if (text.empty()) return Json::Value();
    Json::Value root;
    Json::Reader reader;
    // The reader throws on nesting beyond its depth limit; such a text is as
    // unreadable as any other broken one.
    try {
        // The final true keeps comments in the tree; false means a syntax error.
        if (!reader.parse(text.data(), text.data() + text.size(), root, true)) return Json::Value();
    } catch (const std::exception&) {
        return Json::Value();
    }
    return root;
}

Json::Value ReadJsonFile(const std::filesystem::path& path) {
    errno = 0;
    std::error_code ec;
    // A directory is never opened; errno then stays 0 from the reset above, so EISDIR is logged
    // instead.
    FILE* file =
        std::filesystem::is_directory(path, ec) ? nullptr : std::fopen(path.string().c_str(), "rb");
    DebugOutput::Writef("readjsonFile 错误吗：：%d\n", file ? 0 : (errno ? errno : EISDIR));
    if (!file) return Json::Value();
    std::string text;
    char buffer[65536];
    size_t n = 0;
    // fread returns 0 both at end of file and on error; ferror below tells them apart.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || text.empty()) {
        DebugOutput::Write(path.string());
        return Json::Value();
    }
    return ParseJson(text);
}

namespace {

// The styled writer escapes every non-ASCII character; stored files hold the
// text as UTF-8, so escapes of characters from U+0080 up are turned back.
void AppendUtf8(std::string& out, uint32_t cp) {
    // Only called with cp >= 0x80, so there is no one-byte form; U+00E9 gives 0xC0|3 = C3, then
    // 0x80|0x29 = A9. The last byte is shared by all three forms.
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

// Exactly four hex digits from at, four bits each, so "00e9" gives 0xE9; fails when fewer remain
// or one is not hex.
bool ReadHex4(std::string_view text, size_t at, uint32_t& value) {
    if (at + 4 > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        value <<= 4;
        if (c >= '0' && c <= '9') {
            value |= static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            value |= static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            value |= static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string FormatJson(const Json::Value& document) {
    Json::StyledWriter writer;
    const std::string styled = writer.write(document);
    std::string out;
    // A six-character escape shrinks to at most four bytes, so only the added CRs lengthen the
    // text.
    out.reserve(styled.size() + styled.size() / 16 + 2);
    for (size_t i = 0; i < styled.size(); ++i) {
        const char c = styled[i];
        if (c == '\n') {
            out += "\r\n";
            continue;
        }
        // A backslash as the last character is copied as is; any other starts a two-character
        // escape.
        if (c != '\\' || i + 1 >= styled.size()) {
            out += c;
            continue;
        }
        uint32_t cp = 0;
        // Escapes below U+0080, such as control characters, stay escaped as JSON requires.
        if (styled[i + 1] == 'u' && ReadHex4(styled, i + 2, cp) && cp >= 0x80) {
            size_t consumed = 6;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                uint32_t low = 0;
                if (i + 12 <= styled.size() && styled[i + 6] == '\\' && styled[i + 7] == 'u' &&
                    ReadHex4(styled, i + 8, low) && low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    consumed = 12;
                } else {
                    cp = 0;  // a lone surrogate stays escaped
                }
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                cp = 0;
            }
            if (cp) {
                AppendUtf8(out, cp);
                // i lands on the last consumed character; the loop's ++i steps past it.
                i += consumed - 1;
                continue;
            }
        }
        out += c;
        out += styled[i + 1];
        ++i;
    }
    // Trailing line ends are stripped, then exactly one CR LF is appended.
    while (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0)
        out.resize(out.size() - 2);
    out += "\r\n";
    return out;
}

namespace {

constexpr std::string_view kTemporaryMark = ".tmp";
constexpr size_t kTemporaryDigits = 6;  // the number is below 1000000

// A lock on a folder, held while a write has a temporary file in it (shared)
// or while stale temporaries are removed from it (exclusive). Where locks are
// not to be had (another system, a file system without them) a shared lock is
// simply not held and an exclusive one is reported as not taken.
class FolderLock {
public:
    // An empty folder means the current directory; opening the folder itself gives a descriptor
    // flock can lock.
    FolderLock(const std::filesystem::path& folder, bool exclusive) {
#ifndef _WIN32
        const std::string name = folder.empty() ? std::string(".") : folder.string();
        fd_ = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        int result;
        do {
            // A shared lock waits out a cleaner; an exclusive one is non-blocking, so a cleaner
            // gives up at once while a write holds the folder. A signal-interrupted wait is
            // retried.
            result = ::flock(fd_, exclusive ? LOCK_EX | LOCK_NB : LOCK_SH);
        } while (result != 0 && errno == EINTR);
        held_ = result == 0;
#else
        (void)folder;
        // Here shared reports held and exclusive not, so cleanup never removes anything.
        held_ = !exclusive;
#endif
    }
    ~FolderLock() {
#ifndef _WIN32
        if (fd_ >= 0) ::close(fd_);  // releases the lock
#endif
    }
    // Two copies would close the same descriptor.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const {
        return held_;
    }

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    // The temporary's name is built from the filename, so a path without one is refused.
    if (path.filename().empty()) return false;
    // Held until the temporary is renamed or removed, so that a start that
    // clears stale temporaries never takes this one (RemoveStaleTemporaries).
    const FolderLock writing(path.parent_path(), false);
    std::random_device rd;
    const fs::path temp =
        path.parent_path() /
        (path.filename().string() + std::string(kTemporaryMark) + std::to_string(rd() % 1000000));
    FILE* file = std::fopen(temp.string().c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The call stands before && so each step runs even after an earlier failure and the file is
    // always closed.
    ok = std::fflush(file) == 0 && ok;
#ifndef _WIN32
    // The data reaches the disk before the rename makes it visible under the target name.
    ok = ::fsync(fileno(file)) == 0 && ok;
#endif
    ok = std::fclose(file) == 0 && ok;
    std::error_code ec;
    if (ok) {
        fs::rename(temp, path, ec);
        ok = !ec;
    }
    // On any failure the temporary is removed and the target keeps its old content.
    if (!ok) fs::remove(temp, ec);
    return ok;
}

std::string_view TemporaryTarget(std::string_view name) {
    // The last ".tmp" counts, so "x.tmp.Json.tmp12" gives "x.tmp.Json"; a mark at 0 leaves no
    // target name.
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return {};
    const std::string_view digits = name.substr(mark + kTemporaryMark.size());
    if (digits.empty() || digits.size() > kTemporaryDigits) return {};
    for (const char c : digits) {
        if (c < '0' || c > '9') return {};
    }
    return name.substr(0, mark);
}

int RemoveStaleTemporaries(const std::filesystem::path& folder,
                           const std::function<bool(std::string_view target)>& ownsTarget) {
    namespace fs = std::filesystem;
    if (folder.empty() || !ownsTarget) return 0;
    const FolderLock cleaning(folder, true);
    if (!cleaning.Held()) return 0;  // a write is under way (or no locks here): next start
    int removed = 0;
    std::error_code ec;
    // Iteration stops at the first error, keeping what was removed so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string_view target = TemporaryTarget(name);
        std::error_code statError;
        // symlink_status does not follow links, so a link named like a temporary is kept; a status
        // error also skips the entry.
        if (target.empty() || !ownsTarget(target) ||
            it->symlink_status(statError).type() != fs::file_type::regular) {
            continue;
        }
        std::error_code removeError;
        // A failed removal is ignored and not counted.
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

bool WriteJsonFile(const std::filesystem::path& path, const Json::Value& document) {
    return WriteFileAtomically(path, FormatJson(document));
}

namespace JsonRead {

// Any JSON type becomes an integer: an unsigned above INT64_MAX wraps negative; a real truncates
// toward zero, with NaN or anything beyond ±9.2e18 read as 0 so the cast stays in range; true is
// 1; strings, null, arrays and objects are 0.
int64_t Number(const Json::Value& value) {
    switch (value.type()) {
        case Json::intValue:
            return value.asInt64();
        case Json::uintValue:
            return static_cast<int64_t>(value.asUInt64());
        case Json::realValue: {
            const double d = value.asDouble();
            if (!(d > -9.2e18 && d < 9.2e18)) return 0;
            return static_cast<int64_t>(d);
        }
        case Json::booleanValue:
            return value.asBool() ? 1 : 0;
        default:
            return 0;
    }
}

const Json::Value& Member(const Json::Value& node, const char* key) {
    if (!node.isObject()) return NullValue();
    // find never inserts; a missing key maps to the shared null.
    const Json::Value* found = node.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : NullValue();
}

const Json::Value& Element(const Json::Value& node, Json::ArrayIndex index) {
    if (!node.isArray() || index >= node.size()) return NullValue();
    return node[index];
}

// value is capped at cap + 1 at each digit so it never overflows: with cap 100, "  -12345" runs 1,
// 12, 101, 101, 101 and gives -101. A sign without digits gives 0.
int64_t DecimalPrefix(std::string_view text, int64_t cap) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), cap + 1);
    return negative ? -value : value;
}

int64_t Number(const Json::Value& node, const char* key) {
    return Number(Member(node, key));
}
uint8_t U8(const Json::Value& node, const char* key) {
    return static_cast<uint8_t>(Number(node, key));
}
uint16_t U16(const Json::Value& node, const char* key) {
    return static_cast<uint16_t>(Number(node, key));
}
int32_t I32(const Json::Value& node, const char* key) {
    // Going through uint32 keeps the low 32 bits, so 4294967295 reads as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(Number(node, key)));
}
uint8_t Flag(const Json::Value& node, const char* key) {
    // A real such as 0.5 truncates to 0 and reads as 0.
    return Number(node, key) != 0 ? 1 : 0;
}

std::string String(const Json::Value& node, const char* key) {
    const Json::Value& v = Member(node, key);
    // A number under key is not converted to text; it reads as empty.
    return v.isString() ? v.asString() : std::string();
}

const Json::Value& Array(const Json::Value& node, const char* key) {
    const Json::Value& v = Member(node, key);
    // Callers can loop over the result whatever the file holds under key.
    return v.isArray() ? v : EmptyArray();
}

}  // namespace JsonRead
}  // namespace omni
