/*
 * Tests InterfaceLanguage, SettingsFile and LanguageFontFace. Covered: reading the remembered
 * language id from a JSON settings file and finding its position in a JSON language list, writing
 * the id back without losing other keys, and placing the settings file under the config home. Also
 * covered: choosing a font face on a language change, and ApplyLanguage switching texts, font and
 * saved id together. Most cases write their own files into a temporary folder, while
 * ApplyLanguageTest uses the shipped language list found beside the skin folder.
 */
#include "shell/ui/dialogs/InterfaceLanguage.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "shell/ui/DialogBuilder.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/ResourceManager.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

// The shipped language list, found relative to the skin folder the build defines.
const std::filesystem::path kFactoryLanguages =
    std::filesystem::path(OMNI_SKIN_DIR) / ".." / "data" / "DefaultData" / "Language.config";

// Builds a language list in the shape the reader expects. For {2052, 1033} it yields two entries
// with Language_ID 2052 and 1033, files lan_2052.xml and lan_1033.xml, and so on. A comma goes
// before every entry except the first, which is detected by the text still ending in '['.
std::string Languages(std::initializer_list<int> ids) {
    std::string list = "{\"Language\":[";
    for (int id : ids) {
        if (list.back() != '[') list += ",";
        list += "{\"Language_ID\":" + std::to_string(id) + ",\"Language_file\":\"lan_" +
                std::to_string(id) + ".xml\",\"Language_name\":\"l" + std::to_string(id) +
                "\",\"Language_text\":\"k" + std::to_string(id) + "\"}";
    }
    return list + "]}";
}

TEST(InterfaceLanguage, SavedLanguageIsTheEntryWithTheRememberedId) {
    struct Case {
        const char* what;
        std::optional<std::string> settings;  // nothing: no settings file
        std::optional<std::string> languages;
        int expected;
    };
    // expected is a position in the list, not an id: 1033 is second in {2052, 1033}, giving 1. A
    // parsed file without a numeric LANGUAGE falls back to entry 520, and a string "1033" counts
    // as no value, giving 520's position 1. A missing or broken settings file, an unknown id, or
    // an absent or broken list all give 0.
    const Case cases[] = {
        {"remembered id", R"({"LANGUAGE": 1033})", Languages({2052, 1033}), 1},
        {"id no entry has", R"({"LANGUAGE": 9999})", Languages({2052, 1033}), 0},
        {"no value: looks for 520", "{}", Languages({2052, 520, 1033}), 1},
        {"no value and no 520", R"({"OTHER": 1})", Languages({2052, 1033}), 0},
        {"no settings file", std::nullopt, Languages({2052, 520, 1033}), 0},
        {"broken settings file", "{ LANGUAGE", Languages({2052, 520}), 0},
        {"a value of another kind", R"({"LANGUAGE": "1033"})", Languages({2052, 520, 1033}), 1},
        {"no language list", R"({"LANGUAGE": 1033})", std::nullopt, 0},
        {"broken language list", R"({"LANGUAGE": 1033})", "{\"Language\": [", 0},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // An empty optional leaves the file unwritten, which is how the missing-file cases arise.
        if (c.settings) WriteFileBytes(dir / "settings.json", *c.settings);
        if (c.languages) WriteFileBytes(dir / "Language.config", *c.languages);
        InterfaceLanguage language(dir / "Language.config", SettingsFile(dir / "settings.json"));
        EXPECT_EQ(language.SavedLanguageIndex(), c.expected) << c.what;
    }
}

TEST(InterfaceLanguage, SavingKeepsTheOtherSettingsAndCreatesTheFolder) {
    test::TempDir dir;
    // Neither folder above the settings file exists yet, so saving must create them.
    const auto settings = dir / "config" / "Omnivar512" / "settings.json";
    WriteFileBytes(dir / "Language.config", Languages({2052, 1033}));
    InterfaceLanguage language(dir / "Language.config", SettingsFile(settings));
    test::DebugCapture debug;

    language.SaveLanguageId(1033);
    // The debug line SaveLanguageId prints after a successful write.
    EXPECT_TRUE(debug.Contains("写成功！"));
    // 1033 is position 1 in the list written above.
    EXPECT_EQ(language.SavedLanguageIndex(), 1);

    // Adds an extra key; the next save must change LANGUAGE and keep Other.
    WriteFileBytes(settings, R"({"LANGUAGE": 1033, "Other": "kept"})");
    language.SaveLanguageId(2052);
    EXPECT_EQ(SettingsFile(settings).ReadNumber("LANGUAGE"), 2052);
    EXPECT_NE(ReadFileBytes(settings).find("kept"), std::string::npos);
}

TEST(InterfaceLanguage, AnUnwritableSettingsFileIsNotReportedAsWritten) {
    test::TempDir dir;
    // A plain file stands where the settings folder's parent should be, so creating the folders
    // fails.
    WriteFileBytes(dir / "blocker", "a file where a folder should be");
    InterfaceLanguage language(dir / "Language.config",
                               SettingsFile(dir / "blocker" / "Omnivar512" / "settings.json"));
    test::DebugCapture debug;
    language.SaveLanguageId(1033);
    EXPECT_FALSE(debug.Contains("写成功！"));
}

TEST(SettingsFile, LivesUnderTheConfigHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"/x/config", "/home/u", "/x/config/Omnivar512/settings.json"},
        {"relative/config", "/home/u", "/home/u/.config/Omnivar512/settings.json"},
        {nullptr, "/home/u", "/home/u/.config/Omnivar512/settings.json"},
    };
    for (const Case& c : cases) {
        // Environment lookup handed to FromEnvironment: XDG_CONFIG_HOME yields the case's value
        // and any other name yields the home. A relative or absent XDG_CONFIG_HOME falls back to
        // home/.config.
        const auto env = [&](const char* name) -> const char* {
            return std::string_view(name) == "XDG_CONFIG_HOME" ? c.xdg : c.home;
        };
        EXPECT_EQ(SettingsFile::FromEnvironment(env).Path(), c.expected) << c.expected;
    }
}

// A face comes back only when the new position needs a different face than the previous one, and
// previous -1 means nothing was applied yet. Positions 1, 3 and 4 share a face, so 15 to 3 returns
// it while 3 to 4 returns nullopt.
TEST(LanguageFontFace, OnlyScriptsOfTheirOwnChangeTheFace) {
    struct Case {
        int previous, index;
        std::optional<std::string> face;
    };
    const Case cases[] = {
        {-1, 0, "汉仪菱心体简"},       {1, 2, "Noto Sans CJK TC Regular"},
        {0, 15, "Noto Sans Thai"},     {-1, 1, "Verdana Unicode MS"},
        {15, 3, "Verdana Unicode MS"}, {0, 1, "Verdana Unicode MS"},
        {3, 4, std::nullopt},  // between two languages of the shared face
        {2, 2, std::nullopt},  // the same language again
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageFontFace(c.previous, c.index), c.face) << c.previous << "->" << c.index;
    }
}

class ApplyLanguageTest : public test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // One label whose text comes from the textkey nodevice_ok_text, so it follows whichever
        // language is loaded.
        page_.reset(CDialogBuilder::Create(WriteLayout(
            "page.xml",
            test::UiFile(test::Item("QLabel", "ok", test::Prop("textkey", "nodevice_ok_text"))))));
        ASSERT_TRUE(page_);
    }
    std::string Shown() { return QtControl::Of(page_.get())->FindSubControl("ok")->GetText(); }

    std::unique_ptr<QWidget> page_;
};

TEST_F(ApplyLanguageTest, SwitchesTextsFontsAndTheRememberedLanguage) {
    InterfaceLanguage language(kFactoryLanguages, SettingsFile(dir_ / "settings.json"));
    std::vector<int> applied;
    // Collects each applied position in call order.
    language.SetAppliedHandler([&](int index) { applied.push_back(index); });
    CResourceManager& res = CResourceManager::GetInstance();

    // Position 1 of the shipped list loads language en, switches the face and saves id 1033.
    language.ApplyLanguage(1);
    EXPECT_EQ(Shown(), "OK");
    EXPECT_EQ(res.GetLanguage(), "en");
    EXPECT_EQ(res.Fonts().Face(), "Verdana Unicode MS");
    EXPECT_EQ(SettingsFile(dir_ / "settings.json").ReadNumber("LANGUAGE"), 1033);

    language.ApplyLanguage(0);
    EXPECT_EQ(Shown(), "确定");
    EXPECT_EQ(res.Fonts().Face(), "汉仪菱心体简");
    EXPECT_EQ(language.SavedLanguageIndex(), 0);
    EXPECT_EQ(language.CurrentIndex(), 0);
    // The handler ran once per ApplyLanguage call and received the position each time.
    EXPECT_EQ(applied, (std::vector<int>{1, 0}));
}

TEST_F(ApplyLanguageTest, APositionOutsideTheListLoadsAndRemembersNothing) {
    InterfaceLanguage language(kFactoryLanguages, SettingsFile(dir_ / "settings.json"));
    language.ApplyLanguage(0);
    // Position 7 lies outside the shipped list, so the text and the saved id 2052 stay as position
    // 0 left them.
    language.ApplyLanguage(7);
    EXPECT_EQ(Shown(), "确定");
    EXPECT_EQ(SettingsFile(dir_ / "settings.json").ReadNumber("LANGUAGE"), 2052);
}

}  // namespace
}  // namespace omni
