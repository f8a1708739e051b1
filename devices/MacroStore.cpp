/*
 * Keeps a device model's macro list in memory and in step with its list file. Load reads the
 * entries. Every change alters entries_, rewrites the whole list through WriteList, and undoes the
 * in-memory change if that write fails. Each macro's events live in their own file, reached only
 * through FileOf. Import and Export move whole files. RenumberBindings and RenumberProfiles repair
 * key bindings after a removal shifts macro numbers.
 */
#include "devices/MacroStore.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "devices/KeyTableImage.h"
#include "platform/ControlName.h"
#include "profiles/CBasicProfiledata.h"
#include "profiles/JsonFile.h"

namespace omni {
namespace {


// Display names come from file names and the user: control characters go,
// and the name stays a sensible length.
std::string CleanName(std::string_view text) {
    // Keeps bytes from 0x20 up except DEL, and stops after 64 kept bytes; bytes of 0x80 and above
    // pass unchanged.
    std::string name;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) name += c;
        if (name.size() >= 64) break;
    }
    return name;
}

bool IsIntegerIn(const Json::Value& value, int64_t low, int64_t high) {
    if (!value.isIntegral()) return false;
    // An unsigned value too large for int64 is mapped to high + 1, so it fails the range test
    // instead of wrapping negative.
    const int64_t n = value.isUInt64() && !value.isInt64() ? high + 1 : value.asInt64();
    return n >= low && n <= high;
}

// Checks one imported event: "Action" is down or up, "Type" is 0..127, "Button" is 0..255, and
// "Delay" is text, a number or absent.
bool IsEvent(const Json::Value& event) {
    if (!event.isObject()) return false;
    const Json::Value& action = event["Action"];
    const Json::Value& delay = event["Delay"];
    return action.isString() && (action.asString() == "down" || action.asString() == "up") &&
           IsIntegerIn(event["Type"], 0, 127) && IsIntegerIn(event["Button"], 0, 255) &&
           (delay.isString() || delay.isNumeric() || delay.isNull());
}

std::optional<std::string> ReadLimited(const std::filesystem::path& path, size_t limit) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Asks for one byte more than the limit, so the caller can tell a file over the limit (limit +
    // 1 bytes) from one exactly at it without reading the rest.
    std::string bytes(limit + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

}  // namespace

MacroStore::MacroStore(std::filesystem::path folder, std::string listFile, LocalTimeSource now)
    : folder_(std::move(folder)), listFile_(std::move(listFile)), now_(std::move(now)) {}

void MacroStore::Load() {
    entries_.clear();
    if (folder_.empty()) return;
    const Json::Value document = ReadJsonFile(folder_ / listFile_);
    for (const Json::Value& item : JsonRead::Array(document, "MacroInfo")) {
        entries_.push_back({JsonRead::String(item, "MacroName"), JsonRead::String(item, "Guid")});
    }
}

std::vector<std::string> MacroStore::Names() const {
    std::vector<std::string> names;
    for (const Entry& e : entries_) names.push_back(e.name);
    return names;
}

bool MacroStore::HasName(std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return NameEquals(e.name, name); });
}

MacroStore::Result MacroStore::WriteList() const {
    // Entries are rewritten from the list read, so members another writer
    // added to an entry are kept.
    Json::Value document = ReadJsonFile(folder_ / listFile_);
    if (!document.isObject()) document = Json::Value(Json::objectValue);
    // Copied because document["MacroInfo"] is replaced below.
    const Json::Value old = JsonRead::Array(document, "MacroInfo");
    Json::Value list(Json::arrayValue);
    for (const Entry& e : entries_) {
        Json::Value item(Json::objectValue);
        for (const Json::Value& o : old) {
            // An old item with the same identifier becomes the base object; with duplicates the
            // last one wins. Name and identifier are then always set from the entry.
            if (o.isObject() && JsonRead::String(o, "Guid") == e.guid) item = o;
        }
        item["MacroName"] = e.name;
        item["Guid"] = e.guid;
        list.append(item);
    }
    document["MacroInfo"] = list;
    return WriteJsonFile(folder_ / listFile_, document) ? Result::Ok : Result::WriteFailed;
}

std::string MacroStore::NewIdentifier() const {
    // Two macros made within one millisecond must not share a file.
    std::string id = MakeIdentifier(now_());
    const std::string base = id;
    std::error_code ec;
    // Example: if the base is taken by an entry or an existing file, base_1, base_2 and so on are
    // tried until one is free. An error from exists counts as free.
    for (int n = 1; std::any_of(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.guid == id; }) ||
                    std::filesystem::exists(folder_ / (id + ".mac"), ec);
         ++n) {
        id = base + "_" + std::to_string(n);
    }
    return id;
}

MacroStore::Result MacroStore::Append(const std::string& name) {
    entries_.push_back({name, NewIdentifier()});
    const Result written = WriteList();
    // Dropping the entry keeps entries_ equal to the file on a failed write.
    if (written != Result::Ok) entries_.pop_back();
    return written;
}

MacroStore::Result MacroStore::Add(std::string& name) {
    name.clear();
    if (entries_.size() >= kMaxMacros) return Result::TooManyMacros;
    std::string candidate;
    // Example: with macro_1 and MACRO_2 present, macro_3 is chosen, because HasName ignores case.
    for (int n = 1;; ++n) {
        candidate = "macro_" + std::to_string(n);
        if (!HasName(candidate)) break;
    }
    const Result r = Append(candidate);
    if (r == Result::Ok) name = candidate;
    return r;
}

MacroStore::Result MacroStore::AddNamed(std::string_view stem, std::string& name) {
    name.clear();
    if (entries_.size() >= kMaxMacros) return Result::TooManyMacros;
    std::string candidate = CleanName(stem);
    // A stem that cleans to nothing, or that is taken, is replaced by "2", then "3" and so on, not
    // by the stem with a suffix.
    for (int k = 2; candidate.empty() || HasName(candidate); ++k) candidate = std::to_string(k);
    const Result r = Append(candidate);
    if (r == Result::Ok) name = candidate;
    return r;
}

MacroStore::Result MacroStore::Rename(size_t index, const std::string& name) {
    if (index >= entries_.size()) return Result::NoSuchMacro;
    const std::string old = entries_[index].name;
    entries_[index].name = CleanName(name);
    const Result r = WriteList();
    if (r != Result::Ok) entries_[index].name = old;
    return r;
}

MacroStore::Result MacroStore::Remove(size_t index) {
    if (index >= entries_.size()) return Result::NoSuchMacro;
    const Entry gone = entries_[index];
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    // The list is written before the file is deleted. On failure the entry goes back to its old
    // position and the file is untouched, so list and files still match.
    const Result r = WriteList();
    if (r != Result::Ok) {
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), gone);
        return r;
    }
    std::error_code ec;
    // Removal errors are ignored. An unsafe identifier leaves the list without any file being
    // touched.
    if (IsSafeIdentifier(gone.guid)) std::filesystem::remove(folder_ / (gone.guid + ".mac"), ec);
    return Result::Ok;
}

std::filesystem::path MacroStore::FileOf(size_t index) const {
    if (index >= entries_.size() || !IsSafeIdentifier(entries_[index].guid)) return {};
    return folder_ / (entries_[index].guid + ".mac");
}

Json::Value MacroStore::ReadEvents(size_t index) const {
    const std::filesystem::path file = FileOf(index);
    if (file.empty()) return Json::Value(Json::arrayValue);
    return JsonRead::Array(ReadJsonFile(file), "Events");
}

MacroStore::Result MacroStore::SaveEvents(size_t index, const Json::Value& events) {
    if (index >= entries_.size()) return Result::NoSuchMacro;
    // Checks run in order (index, event count, identifier), and nothing is written unless all
    // pass.
    if (events.size() > kMaxEvents) return Result::TooManyEvents;
    const std::filesystem::path file = FileOf(index);
    if (file.empty()) return Result::UnsafeIdentifier;
    Json::Value document(Json::objectValue);
    document["MacroName"] = entries_[index].name;
    document["Guid"] = entries_[index].guid;
    Json::Value list(Json::arrayValue);
    for (const Json::Value& event : events) {
        Json::Value e = event;
        // Every stored "Delay" becomes decimal text of the clamped value; other event members are
        // kept as given.
        e["Delay"] = std::to_string(DelayOf(event));
        list.append(e);
    }
    document["Events"] = list;
    document["Version"] = kVersion;
    return WriteJsonFile(file, document) ? Result::Ok : Result::WriteFailed;
}

MacroStore::Result MacroStore::Import(const std::filesystem::path& source, std::string& name) {
    name.clear();
    if (entries_.size() >= kMaxMacros) return Result::TooManyMacros;
    const std::optional<std::string> bytes = ReadLimited(source, kMaxImportBytes);
    if (!bytes) return Result::Unreadable;
    // Over kMaxImportBytes means ReadLimited returned the extra byte. The source is parsed and
    // shape-checked before any entry is added.
    if (bytes->size() > kMaxImportBytes || !IsMacroDocument(ParseJson(*bytes)))
        return Result::NotAMacroFile;
    std::string added;
    const Result r = AddNamed(source.stem().string(), added);
    if (r != Result::Ok) return r;
    // The copy keeps the file's own content until the next save rewrites it.
    if (!WriteFileAtomically(FileOf(entries_.size() - 1), *bytes)) {
        // Removing the new entry rewrites the list again, so a failed copy leaves no entry behind.
        Remove(entries_.size() - 1);
        return Result::WriteFailed;
    }
    name = added;
    return Result::Ok;
}

MacroStore::Result MacroStore::Export(size_t index, const std::filesystem::path& target) const {
    if (index >= entries_.size()) return Result::NoSuchMacro;
    const std::filesystem::path file = FileOf(index);
    if (file.empty()) return Result::UnsafeIdentifier;
    // A macro never saved exports as an empty one rather than as nothing.
    std::optional<std::string> bytes = ReadLimited(file, kMaxImportBytes);
    // Any read failure yields a document with the entry's name, identifier, no events and
    // kVersion.
    if (!bytes) {
        Json::Value document(Json::objectValue);
        document["MacroName"] = entries_[index].name;
        document["Guid"] = entries_[index].guid;
        document["Events"] = Json::Value(Json::arrayValue);
        document["Version"] = kVersion;
        bytes = FormatJson(document);
    }
    return WriteFileAtomically(target, *bytes) ? Result::Ok : Result::WriteFailed;
}

bool MacroStore::IsMacroDocument(const Json::Value& document) {
    if (!document.isObject()) return false;
    const Json::Value& events = document["Events"];
    // An empty "Events" array passes.
    if (!events.isArray() || events.size() > kMaxEvents) return false;
    return std::all_of(events.begin(), events.end(), IsEvent);
}

bool MacroStore::RenumberBindings(std::vector<KeyAssignment>& keys, int removed) {
    bool changed = false;
    for (KeyAssignment& key : keys) {
        if (!IsMacroCode(key.Current)) continue;
        // Example: removing macro 2 resets a binding to 2 to its default code, turns a binding to
        // 5 into 4, and leaves a binding to 1 alone.
        if (key.Current.Value1 == removed) {
            const uint16_t slot = key.Current.Key;
            // The default replaces the whole assignment, so Key is saved and put back to keep the
            // binding on its own slot.
            key.Current = key.Default;
            key.Current.Key = slot;
            changed = true;
        } else if (key.Current.Value1 > removed) {
            --key.Current.Value1;
            changed = true;
        }
    }
    return changed;
}

int MacroStore::RenumberProfiles(CBasicProfiledata& data,
                                 const std::vector<std::filesystem::path>& profiles, int removed) {
    int changed = 0;
    for (const std::filesystem::path& path : profiles) {
        data.LoadScratchProfile(path);
        std::vector<KeyAssignment> keys = data.GetScratchKeyList();
        // Profiles with no affected binding are not rewritten; only successful saves are counted.
        if (!RenumberBindings(keys, removed)) continue;
        data.SetScratchKeyAssignments(keys);
        if (data.SaveScratchNode(path)) ++changed;
    }
    return changed;
}

int MacroStore::DelayOf(const Json::Value& event) {
    const Json::Value& delay = JsonRead::Member(event, "Delay");
    // Text goes through DecimalPrefix and other values through Number; then the result is clamped,
    // so -5 gives 0 and 70000 gives 65535.
    const int64_t ms = delay.isString() ? JsonRead::DecimalPrefix(delay.asString(), kMaxDelay)
                                        : JsonRead::Number(delay);
    return static_cast<int>(std::clamp<int64_t>(ms, 0, kMaxDelay));
}

}  // namespace omni
