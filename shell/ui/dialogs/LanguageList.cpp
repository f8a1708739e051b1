/*
 * Reads the language entries from the JSON configuration and decides which font face a language
 * switch needs. Three indices have faces of their own, and every other index shares one face.
 */
#include "shell/ui/dialogs/LanguageList.h"

#include "profiles/JsonFile.h"

namespace omni {

namespace {

struct FaceRow {
    int index;
    const char* face;
};

// Languages whose script needs a face of its own.
constexpr FaceRow kOwnFaces[] = {
    {0, "汉仪菱心体简"},
    {2, "Noto Sans CJK TC Regular"},
    {15, "Noto Sans Thai"},
};
constexpr const char* kSharedFace = "Verdana Unicode MS";

// Null for an index without a face of its own.
const char* OwnFace(int index) {
    for (const FaceRow& row : kOwnFaces) {
        if (row.index == index) return row.face;
    }
    return nullptr;
}

}  // namespace

std::vector<LanguageEntry> ReadLanguageList(const std::filesystem::path& languageConfig) {
    std::vector<LanguageEntry> entries;
    const Json::Value document = ReadJsonFile(languageConfig);
    // Each element of the "Language" array becomes one entry, in file order.
    for (const Json::Value& node : JsonRead::Array(document, "Language")) {
        LanguageEntry entry;
        entry.id = JsonRead::I32(node, "Language_ID");
        entry.name = JsonRead::String(node, "Language_name");
        entry.file = JsonRead::String(node, "Language_file");
        entry.textKey = JsonRead::String(node, "Language_text");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::string> LanguageFontFace(int previous, int index) {
    // Examples: (4, 4) gives nothing; (-1, 2) gives index 2's face; (0, 5) gives the shared face;
    // (3, 5) gives nothing, since both already use the shared face.
    if (index == previous) return std::nullopt;
    if (const char* face = OwnFace(index)) return face;
    if (previous == -1 || OwnFace(previous)) return kSharedFace;
    return std::nullopt;
}

}  // namespace omni
