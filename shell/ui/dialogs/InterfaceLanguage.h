#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "shell/ui/dialogs/LanguageList.h"
#include "profiles/SettingsFile.h"

namespace omni {

// The interface language: which one was chosen last time, and switching to
// one (texts and fonts of every window).
//
// Contract: languages are positions in "Language.config". The choice is
// remembered as the entry's id under "LANGUAGE" in the settings file.
// ApplyLanguage changes the resource manager's language, texts and font face
// and then calls the applied handler, through which the main window repaints
// and tells its open child windows (WM_LANGUAGE_CHANGED). A position outside
// the list loads and remembers nothing. User-interface thread only.
class InterfaceLanguage {
public:
    // The id a missing "LANGUAGE" value stands for.
    static constexpr int kUnsetLanguageId = 520;

    InterfaceLanguage(std::filesystem::path languageConfig, SettingsFile settings);

    // The position of the entry whose id is remembered; a settings file
    // without the value looks for kUnsetLanguageId. 0 when the settings file
    // is not there, "Language.config" does not read, or no entry matches.
    int SavedLanguageIndex() const;
    void ApplyLanguage(int index);
    // Remembers the id; writes "写成功！" once it is stored.
    void SaveLanguageId(int id) const;

    // -1 until a language was applied.
    int CurrentIndex() const { return current_; }
    std::vector<LanguageEntry> Languages() const { return ReadLanguageList(config_); }
    void SetAppliedHandler(std::function<void(int index)> handler) {
        applied_ = std::move(handler);
    }

private:
    std::filesystem::path config_;
    SettingsFile settings_;
    int current_ = -1;
    std::function<void(int)> applied_;
};

}  // namespace omni
