/*
 * Keeps one process-wide store of skin state: the skin folder, a map from resource name to layout
 * file, the language texts and the fonts. Every path goes through NormaliseSkinPath and then
 * SkinFile, which joins a relative path to the skin folder. LoadResource and LoadLanguage parse
 * their XML into a fresh map and swap it in only when the read succeeds. GetText asks the window's
 * query interface first, then the loaded texts, and otherwise returns the key itself.
 */
#include "shell/ui/ResourceManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "platform/ControlName.h"
#include "platform/DebugOutput.h"
#include "shell/ui/ImageString.h"
#include "shell/ui/SkinText.h"

namespace omni {

namespace {

std::string Utf8(const QString& s) {
    return s.toStdString();
}

QString FromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Reads an XML file whose elements named `element` carry `keyAttribute`;
// calls `take` with the attribute and the element for each. False and a
// debug line when the file is missing or malformed.
template <typename Take>
bool ReadXmlList(const QString& path, const char* element, Take take) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DebugOutput::Writef("skin file missing: %s", Utf8(path).c_str());
        return false;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String(element)) {
            take(xml);
        }
    }
    if (xml.hasError()) {
        DebugOutput::Writef("skin file malformed: %s (line %lld: %s)", Utf8(path).c_str(),
                            static_cast<long long>(xml.lineNumber()),
                            Utf8(xml.errorString()).c_str());
        return false;
    }
    return true;
}

}  // namespace

QString NormaliseSkinPath(std::string_view path) {
    QString p = FromUtf8(path);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // One pass of replace can leave a doubled separator, so it repeats: "a///b" becomes "a//b"
    // after one pass and "a/b" after the next.
    while (p.contains(QLatin1String("//")))
        p.replace(QLatin1String("//"), QLatin1String("/"));
    return p;
}

CResourceManager& CResourceManager::GetInstance() {
    // This function-local static is built on the first call, and the private constructor makes it
    // the only instance.
    static CResourceManager instance;
    return instance;
}

void CResourceManager::Reset() {
    skinFolder_.clear();
    resources_.clear();
    texts_.clear();
    language_.clear();
    query_ = nullptr;
    ClearImageCache();
}

void CResourceManager::SetResourcePath(const QString& skinFolder) {
    skinFolder_ = NormaliseSkinPath(Utf8(skinFolder));
    ClearImageCache();
}

QString CResourceManager::SkinFile(std::string_view relative) const {
    const QString path = NormaliseSkinPath(relative);
    // Absolute paths, and any path while no folder is set, come back only normalised; with folder
    // "C:/skin", "XML\\a.xml" becomes "C:/skin/XML/a.xml".
    if (QFileInfo(path).isAbsolute() || skinFolder_.isEmpty()) return path;
    return QDir(skinFolder_).filePath(path);
}

bool CResourceManager::LoadResource(std::string_view file) {
    std::map<std::string, std::string> read;
    // Names are lower-cased so that ResolveLayout matches them regardless of case; a name listed
    // twice keeps the last file.
    const bool ok = ReadXmlList(SkinFile(file), "Layout", [&](QXmlStreamReader& xml) {
        const auto attrs = xml.attributes();
        read[ToLowerAscii(Utf8(attrs.value("name").toString()))] =
            Utf8(NormaliseSkinPath(Utf8(attrs.value("file").toString())));
    });
    // A missing or malformed list keeps the previous map untouched.
    if (ok) resources_ = std::move(read);
    return ok;
}

QString CResourceManager::ResolveLayout(std::string_view name) const {
    auto it = resources_.find(ToLowerAscii(name));
    // A name that is not in the list is taken as a file name, so both "XML_MAIN" and a direct
    // layout path resolve.
    return SkinFile(it == resources_.end() ? name : std::string_view(it->second));
}

bool CResourceManager::LoadLanguage(std::string_view file) {
    QString path = SkinFile(file);
    // When the file is not directly in the skin folder, the "lang" subfolder is tried; if that is
    // missing too, ReadXmlList reports it and the old texts stay.
    if (!QFileInfo::exists(path)) {
        path = SkinFile("lang/" + Utf8(NormaliseSkinPath(file)));
    }
    std::map<std::string, std::string> read;
    const bool ok = ReadXmlList(path, "Text", [&](QXmlStreamReader& xml) {
        const std::string key = Utf8(xml.attributes().value("key").toString());
        // readElementText reads up to the closing tag. Keys here keep their case, unlike resource
        // names, and a repeated key keeps its last text.
        read[key] = Utf8(xml.readElementText());
    });
    if (ok) texts_ = std::move(read);
    return ok;
}

std::string CResourceManager::GetText(const std::string& key) const {
    if (query_) {
        std::string replaced = query_->QueryControlText(key, language_);
        // An empty answer from the query falls through to the loaded texts.
        if (!replaced.empty()) return replaced;
    }
    auto it = texts_.find(key);
    return it == texts_.end() ? key : it->second;
}

QString CResourceManager::Text(const QString& key) const {
    return QString::fromStdString(GetText(key.toStdString()));
}

void CResourceManager::ReloadText() {
    // Only this call refreshes the shown texts; LoadLanguage alone changes nothing on screen.
    RefreshAllTexts();
}

}  // namespace omni
