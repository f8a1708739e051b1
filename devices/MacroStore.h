#pragma once

#include <json/json.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/Identifier.h"
#include "profiles/ProfileRecords.h"

namespace omni {
class CBasicProfiledata;
}

namespace omni {

// The macros of one device model: the list file ("macro.config", "MacroInfo"
// entries of "MacroName" and "Guid", the array index being the macro number
// profiles bind) and one "<Guid>.mac" file per macro holding its "Events".
//
// Contract: no Qt; every write replaces its file atomically. Names are
// compared without regard to case. An identifier read from the list that
// could leave the folder is never used as a file name. Imported files are
// untrusted: they are size-limited, shape-checked and copied only into the
// folder under a new identifier.
class MacroStore {
public:
    static constexpr size_t kMaxMacros = 50;
    static constexpr size_t kMaxEvents = 4000;
    static constexpr int kMaxDelay = 65535;
    static constexpr int kVersion = 64;
    // Larger than any file of 4000 events the editor writes.
    static constexpr size_t kMaxImportBytes = 2 * 1024 * 1024;

    enum class Result {
        Ok,
        TooManyMacros,   // the list already holds kMaxMacros
        TooManyEvents,   // more than kMaxEvents events; nothing written
        NoSuchMacro,     // index out of range
        UnsafeIdentifier,  // the list's "Guid" cannot be a file name here
        Unreadable,      // a source file that cannot be read
        NotAMacroFile,   // too large, not JSON, or not shaped like a macro file
        WriteFailed,
    };

    struct Entry {
        std::string name;
        std::string guid;
    };

    explicit MacroStore(std::filesystem::path folder, std::string listFile = "macro.config",
                        LocalTimeSource now = CurrentLocalTime);

    const std::filesystem::path& Folder() const { return folder_; }
    // Rereads the list file; a missing or unreadable one gives no macros.
    void Load();
    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<std::string> Names() const;
    // Whether a name equals a macro's name without regard to case.
    bool HasName(std::string_view name) const;

    // Adds "macro_<n>" with the first n no macro is named; empty name and
    // TooManyMacros when full. No ".mac" file until the first save.
    Result Add(std::string& name);
    // Adds a macro named after `stem`, or "2", "3" ... while the name is taken.
    Result AddNamed(std::string_view stem, std::string& name);
    // Sets macro `index`'s name in the list (the caller checked it).
    Result Rename(size_t index, const std::string& name);
    // Removes macro `index` and its file (a missing file is not an error).
    Result Remove(size_t index);

    // The macro's file; empty when its identifier is unsafe.
    std::filesystem::path FileOf(size_t index) const;
    // The "Events" of macro `index` (an empty array when there is no file).
    Json::Value ReadEvents(size_t index) const;
    // Writes macro `index`'s file with these events ("Delay" as decimal text).
    Result SaveEvents(size_t index, const Json::Value& events);
    // Adds a macro named after the file and copies the file into the folder.
    Result Import(const std::filesystem::path& source, std::string& name);
    // Copies macro `index`'s file to `target`.
    Result Export(size_t index, const std::filesystem::path& target) const;

    // Whether a document is shaped like a macro file: an object whose
    // "Events" is an array of at most kMaxEvents event objects.
    static bool IsMacroDocument(const Json::Value& document);
    // Macro `removed` is gone: bindings to it go back to their default
    // assignment, bindings to later macros move down by one. True when any
    // entry changed.
    static bool RenumberBindings(std::vector<KeyAssignment>& keys, int removed);
    // The same for the key lists of stored profiles, loaded one by one as
    // `data`'s scratch node; a profile that changed is saved. Returns how
    // many changed.
    static int RenumberProfiles(CBasicProfiledata& data,
                                const std::vector<std::filesystem::path>& profiles, int removed);
    // "Delay" read as decimal text (a number as it is), held to 0..65535.
    static int DelayOf(const Json::Value& event);

private:
    Result WriteList() const;
    std::string NewIdentifier() const;
    Result Append(const std::string& name);

    std::filesystem::path folder_;
    std::string listFile_;
    LocalTimeSource now_;
    std::vector<Entry> entries_;
};

}  // namespace omni
