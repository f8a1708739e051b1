#pragma once

#include <QString>

#include <map>
#include <string>
#include <string_view>

#include "shell/ui/FontSet.h"

class QWidget;

namespace omni {

// Lets a window replace the language text of a key; an empty answer keeps it.
class IQueryControlText {
public:
    virtual ~IQueryControlText() = default;
    virtual std::string QueryControlText(const std::string& key, const std::string& language) = 0;
};

// The skin's resources: the skin folder, the resource list, the language
// texts and the fonts.
//
// Contract: one per process (GetInstance), used on the user-interface thread;
// tests start over with Reset(). File names may be written with backslashes
// ("XML\\CustomControlXML\\DeviceOption.xml") and are taken relative to the
// skin folder. A key without a text reads as the key itself, so a missing
// language file leaves keys shown as they are. Failures write one debug line
// naming the file and leave the previous state.
class CResourceManager {
public:
    static CResourceManager& GetInstance();
    void Reset();

    void SetResourcePath(const QString& skinFolder);
    QString GetResourcePath() const { return skinFolder_; }
    // Absolute path of a file of the skin.
    QString SkinFile(std::string_view relative) const;

    // Reads the resource list (names such as "XML_MAIN" for layout files).
    bool LoadResource(std::string_view file);
    // The skin file a resource name or layout file name stands for.
    QString ResolveLayout(std::string_view name) const;

    // Language.
    void SetLanguage(const std::string& name) { language_ = name; }
    const std::string& GetLanguage() const { return language_; }
    // Replaces the texts with those of a language file (in the skin folder
    // or its "lang" folder). Does not refresh what is shown: see ReloadText.
    bool LoadLanguage(std::string_view file);
    void SetTextQueryInterface(IQueryControlText* query) { query_ = query; }
    std::string GetText(const std::string& key) const;
    QString Text(const QString& key) const;
    // Every control that shows a key shows its text again.
    void ReloadText();

    FontSet& Fonts() { return fonts_; }

private:
    CResourceManager() = default;

    QString skinFolder_;
    std::map<std::string, std::string> resources_;  // lower-case name -> normalised file
    std::map<std::string, std::string> texts_;
    std::string language_;
    IQueryControlText* query_ = nullptr;
    FontSet fonts_;
};

// "XML\\a\\b.xml" -> "XML/a/b.xml"; doubled separators are collapsed.
QString NormaliseSkinPath(std::string_view path);

}  // namespace omni
