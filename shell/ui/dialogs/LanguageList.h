#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace omni {

// One interface language of "Language.config" (factory folder).
struct LanguageEntry {
    int id = 0;           // "Language_ID", the value remembered in the settings
    std::string name;     // "Language_name", the resource manager's language name
    std::string file;     // "Language_file", the skin's language file
    std::string textKey;  // "Language_text", the key shown in the language list
};

// The "Language" array in display order; empty when the file is missing or
// does not parse. Entries that are not objects read with empty fields.
std::vector<LanguageEntry> ReadLanguageList(const std::filesystem::path& languageConfig);

// The font face switching from language index `previous` to `index` asks
// for, or nothing when the fonts stay: the same index keeps them; 0, 2 and 15
// have faces of their own; any other index takes "Verdana Unicode MS", but
// only when coming from -1 (none yet), 0, 2 or 15.
std::optional<std::string> LanguageFontFace(int previous, int index);

}  // namespace omni
