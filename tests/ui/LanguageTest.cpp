/*
 * Checks the skin's text handling through CResourceManager, a singleton. Loading a language file
 * changes nothing on screen until ReloadText, a missing file keeps whatever texts were loaded,
 * both language files carry the same keys, and a query interface can replace single texts. Each
 * LanguageTest builds the main layout from "XML_MAIN" with the "NoDeviceLinkUI" tag registered,
 * and finds controls by name from its root. A separate FontSet test checks the size, underline and
 * bold that each font id gives, and which face the machine actually resolves.
 */
#include "platform/UiListControl.h"
#include "shell/ui/ResourceManager.h"

#include <QFile>
#include <QFontInfo>
#include <QWidget>
#include <QXmlStreamReader>

#include <set>

#include <gtest/gtest.h>

#include <memory>

#include "shell/ui/ControlFactory.h"
#include "shell/ui/DialogBuilder.h"
#include "shell/ui/QtControl.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

class LanguageTest : public test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // Registered before the build so the main layout can place the no-device part, whose
        // controls the tests read.
        CControlFactory::GetInstance().RegistLayout("NoDeviceLinkUI",
                                                    "XML\\CustomControlXML\\NoDeviceLink.xml");
        root_.reset(CDialogBuilder::Create("XML_MAIN"));
        ASSERT_TRUE(root_);
        // main_ points into root_, so it is valid only while the fixture's root widget lives.
        main_ = QtControl::Of(root_.get());
    }

    // Text and ToolTip look the control up on every call, so they read its state after the latest
    // ReloadText.
    std::string Text(const char* name) { return main_->FindSubControl(name)->GetText(); }
    std::string ToolTip(const char* name) {
        return QtControl::WidgetOf(main_->FindSubControl(name))->toolTip().toStdString();
    }

    std::unique_ptr<QWidget> root_;
    UiControl* main_ = nullptr;
};

TEST_F(LanguageTest, ReloadingShowsEveryKeyInTheNewLanguage) {
    CResourceManager& res = CResourceManager::GetInstance();
    UiControl* combo = nullptr;
    // A combo item shown by key follows too.
    std::unique_ptr<QWidget> page(CDialogBuilder::Create(WriteLayout(
        "combo.xml", test::UiFile("<item><widget class=\"QComboBox\" name=\"c\"/></item>"))));
    combo = QtControl::Of(page.get())->FindSubControl("c");
    // The item is added by key rather than by text, so ReloadText has to translate it along with
    // the layout's own controls.
    UiControl* item = combo->AsList()->AddListItem({"exit_menu_text", "", true, true, 30});

    ASSERT_TRUE(res.LoadLanguage("lan_cn.xml"));
    res.ReloadText();
    EXPECT_EQ(Text("nodevice_ok_btn"), "确定");
    EXPECT_EQ(Text("nodevice_title"), "未检测到设备");
    EXPECT_EQ(ToolTip("closebtn"), "关闭");
    EXPECT_EQ(item->GetText(), "退出");

    ASSERT_TRUE(res.LoadLanguage("lan_en.xml"));
    EXPECT_EQ(Text("nodevice_ok_btn"), "确定");  // nothing changes until the reload
    res.ReloadText();
    EXPECT_EQ(Text("nodevice_ok_btn"), "OK");
    EXPECT_EQ(Text("nodevice_title"), "No device connected");
    EXPECT_EQ(ToolTip("closebtn"), "Close");
    EXPECT_EQ(item->GetText(), "Exit");
}

TEST_F(LanguageTest, WithoutALanguageFileKeysStayAsTheyAre) {
    CResourceManager& res = CResourceManager::GetInstance();
    test::DebugCapture debug;
    EXPECT_FALSE(res.LoadLanguage("lan_xx.xml"));
    // The failure is reported through debug output that names the file.
    EXPECT_TRUE(debug.Contains("lan_xx.xml"));
    res.ReloadText();
    // With no language loaded, the key itself is shown: nodevice_ok_btn displays nodevice_ok_text.
    EXPECT_EQ(Text("nodevice_ok_btn"), "nodevice_ok_text");
    EXPECT_EQ(res.GetText("no_such_key"), "no_such_key");

    // A missing file after a good one keeps the texts there were.
    ASSERT_TRUE(res.LoadLanguage("lan_en.xml"));
    EXPECT_FALSE(res.LoadLanguage("lan_xx.xml"));
    res.ReloadText();
    // The English texts from the earlier load survive both the failed load and the reload.
    EXPECT_EQ(Text("nodevice_ok_btn"), "OK");
}

TEST_F(LanguageTest, BothLanguagesHaveTheSameKeys) {
    auto keys = [](const char* file) {
        std::set<std::string> found;
        // Keys are read straight from the skin's lang folder rather than through LoadLanguage, so
        // the check does not depend on which language is loaded.
        QFile f(CResourceManager::GetInstance().SkinFile(std::string("lang/") + file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        QXmlStreamReader xml(&f);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("Text")) {
                found.insert(xml.attributes().value("key").toString().toStdString());
            }
        }
        // A parse error ends the loop early with a partial set, so it is reported separately from
        // the comparison.
        EXPECT_FALSE(xml.hasError()) << file;
        return found;
    };
    EXPECT_EQ(keys("lan_cn.xml"), keys("lan_en.xml"));
}

class QueryAll : public IQueryControlText {
public:
    std::string QueryControlText(const std::string& key, const std::string& language) override {
        // Only one key gets an answer, built from the language name; every other key gets an empty
        // string, which the test below shows leaves the file's text in place.
        return key == "nodevice_ok_text" ? "[" + language + "]" : std::string();
    }
};

TEST_F(LanguageTest, AWindowMayReplaceATextAndLeaveTheRest) {
    CResourceManager& res = CResourceManager::GetInstance();
    QueryAll query;
    res.SetTextQueryInterface(&query);
    // The name set here is the language argument that the query receives, so the button shows
    // "[English]".
    res.SetLanguage("English");
    ASSERT_TRUE(res.LoadLanguage("lan_en.xml"));
    res.ReloadText();
    EXPECT_EQ(Text("nodevice_ok_btn"), "[English]");
    EXPECT_EQ(Text("nodevice_title"), "No device connected");
    // Cleared because the singleton would otherwise keep a pointer to this local object into later
    // tests.
    res.SetTextQueryInterface(nullptr);
}

TEST(FontSet, IdsGiveTheSkinsSizesInTheChosenFace) {
    FontSet fonts;
    fonts.SetFace("Verdana Unicode MS");
    struct Case {
        int id, pixels;
        bool underline, bold;
    };
    // Ids -1 and 77 both give a plain 14-pixel font, the same as id 1 apart from its underline.
    const Case cases[] = {{-1, 14, false, false}, {0, 15, false, false},  {1, 14, true, false},
                          {3, 30, false, false},  {11, 28, false, false}, {50, 18, false, true},
                          {77, 14, false, false}};
    for (const Case& c : cases) {
        const QFont f = fonts.Get(c.id);
        EXPECT_EQ(f.pixelSize(), c.pixels) << c.id;
        EXPECT_EQ(f.underline(), c.underline) << c.id;
        EXPECT_EQ(f.bold(), c.bold) << c.id;
        // family() reports the requested face even when the machine lacks it; QFontInfo below
        // shows the face that is actually drawn.
        EXPECT_EQ(f.family(), "Verdana Unicode MS") << c.id;
    }
    // Faces the machine lacks are drawn with the stand-ins installed here.
    const QString latin = QFontInfo(fonts.Get(0)).family();
    EXPECT_TRUE(latin.startsWith("Noto Sans") || latin == "DejaVu Sans") << latin.toStdString();
    fonts.SetFace("汉仪菱心体简");
    // A CJK face name resolves to a CJK family rather than the Latin one found above.
    EXPECT_TRUE(QFontInfo(fonts.Get(0)).family().startsWith("Noto Sans CJK"));
}

}  // namespace
}  // namespace omni
