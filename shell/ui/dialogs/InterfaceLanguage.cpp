/*
 * Maps the remembered language id to a position in the language list, and switches languages.
 * ApplyLanguage sets the font face, the resource manager's language and texts, stores the id and
 * calls the applied handler. current_ holds the last applied index so the next switch can tell
 * whether the font face must change.
 */
#include "shell/ui/dialogs/InterfaceLanguage.h"

#include <QString>

#include "platform/DebugOutput.h"
#include "shell/ui/ResourceManager.h"

namespace omni {

namespace {
constexpr const char* kLanguageValue = "LANGUAGE";
}  // namespace

InterfaceLanguage::InterfaceLanguage(std::filesystem::path languageConfig, SettingsFile settings)
    : config_(std::move(languageConfig)), settings_(std::move(settings)) {}

int InterfaceLanguage::SavedLanguageIndex() const {
    // Without a readable settings file the first entry is used.
    if (!settings_.IsReadable()) return 0;
    // A missing value searches for kUnsetLanguageId; when no entry has that id, the result is 0.
    const int64_t id = settings_.ReadNumber(kLanguageValue).value_or(kUnsetLanguageId);
    const std::vector<LanguageEntry> languages = Languages();
    for (size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].id == id) return static_cast<int>(i);
    }
    return 0;
}

void InterfaceLanguage::ApplyLanguage(int index) {
    CResourceManager& res = CResourceManager::GetInstance();
    // The face is chosen from the previous current_, so this must run before current_ is updated.
    if (const auto face = LanguageFontFace(current_, index)) {
        res.Fonts().SetFace(QString::fromStdString(*face));
    }
    current_ = index;
    const std::vector<LanguageEntry> languages = Languages();
    // An index outside the list still updates current_ and still calls the handler below.
    if (index >= 0 && static_cast<size_t>(index) < languages.size()) {
        const LanguageEntry& entry = languages[static_cast<size_t>(index)];
        res.SetLanguage(entry.name);
        res.LoadLanguage(entry.file);
        res.ReloadText();
        SaveLanguageId(entry.id);
    }
    if (applied_) applied_(index);
}

void InterfaceLanguage::SaveLanguageId(int id) const {
    // The text is written only when the write reports success.
    if (settings_.WriteNumber(kLanguageValue, id)) DebugOutput::Write("写成功！");
}

}  // namespace omni
