/*
 * Exercises QtControl, the UiControl face that core code sees over Qt widgets, on a page generated
 * from a .ui layout. The fixture builds the page, sends every notification from its tree to
 * recorder_, and keeps the root's control as page_, which C() searches by name. The tests cover
 * tree walks, enabling and visibility, texts that follow the language, which capabilities each
 * widget kind exposes, value clamping, combo and list items and their selection notices, adding
 * built trees, option groups, and image attributes. The ImageString tests check how picture
 * strings are parsed, drawn and cached, and how png names map to the skin's svgs.
 */
#include "shell/ui/QtControl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "platform/UiColorPalette.h"
#include "platform/UiKeyButton.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"
#include "shell/ui/ColorPalette.h"
#include "shell/ui/ControlNotifier.h"
#include "shell/ui/DialogBuilder.h"
#include "shell/ui/ImageString.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/controls/CDeviceKeyButtonUI.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

using test::BoolProp;
using test::Item;
using test::Prop;
using test::UiFile;

// A page with one control of each kind the core drives.
class QtControlTest : public test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        const std::string combo = "<item><widget class=\"QComboBox\" name=\"combo\"/></item>";
        // The row holds a label, two buttons and a closing horizontal spacer; the spacer is not
        // counted as a child, and controls added to the row go before it.
        const std::string page = UiFile(
            Item("QWidget", "row",
                 "<layout class=\"QHBoxLayout\">" + Item("QLabel", "First") +
                     Item("QPushButton", "second") + Item("QPushButton", "third") +
                     "<item><spacer name=\"end\"><property name=\"orientation\">"
                     "<enum>Qt::Horizontal</enum></property></spacer></item></layout>") +
            Item("QLabel", "title", Prop("textkey", "nodevice_ok_text")) + combo +
            Item("SkinList", "list") + Item("QStackedWidget", "pages") +
            Item("QSlider", "slider", "<property name=\"maximum\"><number>10</number></property>") +
            Item("QProgressBar", "progress") +
            Item("QLineEdit", "number", Prop("minvalue", "1") + Prop("maxvalue", "99")) +
            Item("QPushButton", "check", BoolProp("checkable", true, false)));
        // WriteLayout writes the generated layout into the test's folder and gives its path to the
        // builder.
        root_.reset(CDialogBuilder::Create(WriteLayout("page.xml", page)));
        ASSERT_TRUE(root_);
        // The target is set before any test acts, so every notification from the tree lands in
        // recorder_.
        ControlNotifier::SetNotifyTarget(root_.get(), &recorder_);
        page_ = QtControl::Of(root_.get());
    }
    void TearDown() override {
        // The widget tree is deleted before the base fixture tears down.
        root_.reset();
        SkinTest::TearDown();
    }

    // Searches the whole page by name; nullptr when absent.
    UiControl* C(const char* name) { return page_->FindSubControl(name); }

    std::unique_ptr<QWidget> root_;
    UiControl* page_ = nullptr;
    test::Recorder recorder_;
};

TEST_F(QtControlTest, TreeIsSeenInLayoutOrderAndFoundByNameWithoutCase) {
    // "ROW" finds the widget named "row", because names match without regard to case.
    UiControl* row = C("ROW");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetClass(), "HorizontalLayout");
    // Three children: the spacer does not count, so index 3 below gives nullptr.
    ASSERT_EQ(row->GetCount(), 3);
    EXPECT_EQ(row->GetItemAt(0)->GetName(), "First");
    EXPECT_EQ(row->GetItemAt(2)->GetName(), "third");
    EXPECT_EQ(row->GetItemIndex(C("second")), 1);
    EXPECT_EQ(row->GetItemAt(3), nullptr);
    EXPECT_EQ(C("first")->GetParent(), row);
    EXPECT_EQ(page_->GetParent(), nullptr);
    EXPECT_EQ(C("missing"), nullptr);
    // A control is the same object every time it is asked for.
    EXPECT_EQ(C("second"), row->GetItemAt(1));
}

TEST_F(QtControlTest, VisibilityAndEnablingAreTheControlsOwn) {
    UiControl* row = C("row");
    row->SetEnabled(false);
    EXPECT_FALSE(row->IsEnabled());
    EXPECT_TRUE(C("second")->IsEnabled());
    // The button's own flag stays enabled, but Qt disables every widget under a disabled parent.
    EXPECT_FALSE(QtControl::WidgetOf(C("second"))->isEnabled());  // but it cannot be used
    C("third")->SetVisible(false);
    EXPECT_FALSE(C("third")->IsVisible());
    EXPECT_TRUE(C("second")->IsVisible());
}

TEST_F(QtControlTest, TextsByKeyFollowTheLanguageAndPlainTextDropsTheKey) {
    UiControl* title = C("title");
    EXPECT_EQ(title->GetTextKey(), "nodevice_ok_text");
    // With no language loaded, the key itself is the text.
    EXPECT_EQ(title->GetText(), "nodevice_ok_text");  // no language loaded yet
    ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
    CResourceManager::GetInstance().ReloadText();
    EXPECT_EQ(title->GetText(), "OK");
    // Plain text clears the key, so the next language reload leaves "plain" untouched.
    title->SetText("plain");
    EXPECT_EQ(title->GetTextKey(), "");
    CResourceManager::GetInstance().LoadLanguage("lan_cn.xml");
    CResourceManager::GetInstance().ReloadText();
    EXPECT_EQ(title->GetText(), "plain");
    C("second")->SetTextKey("exit_menu_text");
    // A key set now resolves straight away in the language loaded at this point.
    EXPECT_EQ(C("second")->GetText(), "退出");
}

// Each kind of widget answers the queries of its own capabilities and no
// other, so core code that asks a label for a value gets nothing.
TEST_F(QtControlTest, EachKindAnswersOnlyTheQueriesOfItsCapabilities) {
    // These three widgets live outside the page; QtControl::Of gives their controls all the same.
    QSpinBox spin;
    ColorPalette palette;
    CDeviceKeyButtonUI key;
    struct Case {
        const char* kind;
        UiControl* control;
        // A device key button is both selectable and a key button, hence "sk".
        std::string_view caps;  // s selectable, v value, l list, p palette, k key button
    };
    const Case cases[] = {
        {"label", C("First"), ""},
        {"container", C("row"), ""},
        {"button", C("second"), "s"},
        {"check box", C("check"), "s"},
        {"slider", C("slider"), "v"},
        {"progress bar", C("progress"), "v"},
        {"line edit", C("number"), "v"},
        {"spin box", QtControl::Of(&spin), "v"},
        {"combo", C("combo"), "l"},
        {"skin list", C("list"), "l"},
        {"stacked widget", C("pages"), "l"},
        {"palette", QtControl::Of(&palette), "p"},
        {"device key button", QtControl::Of(&key), "sk"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.control) << c.kind;
        auto has = [&c](char cap) { return c.caps.find(cap) != std::string_view::npos; };
        EXPECT_EQ(c.control->AsSelectable() != nullptr, has('s')) << c.kind;
        EXPECT_EQ(c.control->AsValue() != nullptr, has('v')) << c.kind;
        EXPECT_EQ(c.control->AsList() != nullptr, has('l')) << c.kind;
        EXPECT_EQ(c.control->AsPalette() != nullptr, has('p')) << c.kind;
        EXPECT_EQ(c.control->AsKeyButton() != nullptr, has('k')) << c.kind;
        // A capability is the same control, not a stand-in.
        if (UiValueControl* value = c.control->AsValue()) {
            EXPECT_EQ(static_cast<UiControl*>(value), c.control) << c.kind;
        }
    }

    // Items of a combo and rows of a list are selected through their list;
    // a widget becomes a row when it is added, after its control was made.
    UiControl* item = C("combo")->AsList()->AddListItem({"a", "", false, true, 30});
    ASSERT_TRUE(item && item->AsSelectable());
    EXPECT_FALSE(item->AsValue());
    item->AsSelectable()->SetSelected(true);
    EXPECT_EQ(C("combo")->AsList()->GetCurSel(), 0);

    // A loose label exposes no selection until a list takes it in as a row.
    auto* loose = new QLabel;
    UiControl* row = QtControl::Of(loose);
    EXPECT_FALSE(row->AsSelectable());
    ASSERT_TRUE(C("list")->Add(row));
    ASSERT_TRUE(row->AsSelectable());
    row->AsSelectable()->SetSelected(true);
    EXPECT_EQ(C("list")->AsList()->GetCurSel(), 0);
    EXPECT_TRUE(row->AsSelectable()->IsSelected());
}

TEST_F(QtControlTest, ValuesAreKeptWithinEachControlsRange) {
    struct Case {
        const char* control;
        int min, max, set, expected;
    };
    // Values outside the range are pulled to the nearest bound: slider 12 becomes 10, progress -5
    // becomes 0, number 0 becomes 1.
    const Case cases[] = {
        {"slider", 0, 10, 7, 7},        {"slider", 0, 10, 12, 10},   {"progress", 0, 100, 20, 20},
        {"progress", 0, 100, 130, 100}, {"progress", 0, 100, -5, 0}, {"number", 1, 99, 42, 42},
        {"number", 1, 99, 500, 99},     {"number", 1, 99, 0, 1},
    };
    for (const Case& c : cases) {
        auto* control = AsValue(C(c.control));
        control->SetMinValue(c.min);
        control->SetMaxValue(c.max);
        control->SetValue(c.set);
        EXPECT_EQ(control->GetValue(), c.expected) << c.control << " set " << c.set;
        EXPECT_EQ(control->GetMinValue(), c.min) << c.control;
        EXPECT_EQ(control->GetMaxValue(), c.max) << c.control;
    }
    // Setting ranges and clamped values sends no notification.
    EXPECT_TRUE(recorder_.seen.empty());
}

TEST_F(QtControlTest, CombosAndListsHoldItemsWithDataAndKeys) {
    // An empty language file makes keys show as they are; it is loaded again on each pass because
    // the second half switches to English.
    const std::string noTexts = WriteLayout("no_texts.xml", "<Language/>");
    for (const char* name : {"combo", "list"}) {
        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage(noTexts));
        auto* list = AsList(C(name));
        UiControl* a = list->AddListItem({"exit_menu_text", "data-a", true, true, 30});
        UiControl* b = list->AddListItem({"second item", "data-b", false, false, 24});
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(list->GetCount(), 2) << name;
        EXPECT_EQ(a->GetText(), "exit_menu_text") << name;  // key shown as is: no language
        EXPECT_EQ(a->GetTextKey(), "exit_menu_text") << name;
        EXPECT_EQ(b->GetUserData(), "data-b") << name;
        EXPECT_FALSE(b->IsVisible()) << name;
        EXPECT_EQ(list->GetItemIndex(b), 1) << name;
        EXPECT_EQ(list->GetItemAt(1), b) << name;

        // SelectItem with one argument selects quietly; index 5 is outside the two items and gives
        // false.
        EXPECT_TRUE(list->SelectItem(1));
        EXPECT_EQ(list->GetCurSel(), 1) << name;
        EXPECT_TRUE(b->AsSelectable()->IsSelected()) << name;
        EXPECT_FALSE(list->SelectItem(5)) << name;
        EXPECT_EQ(recorder_.Count(NotifyType::ItemSelect), 0) << name;
        // After moving from row 1 to row 0, the single notice carries wParam 0 and lParam 1.
        EXPECT_TRUE(list->SelectItem(0, true));
        ASSERT_EQ(recorder_.Count(NotifyType::ItemSelect), 1) << name;
        EXPECT_EQ(recorder_.seen.back().sender, name);
        EXPECT_EQ(recorder_.seen.back().wParam, 0u);
        EXPECT_EQ(recorder_.seen.back().lParam, 1);
        list->SelectItem(0, true);  // no change, nothing said
        EXPECT_EQ(recorder_.Count(NotifyType::ItemSelect), 1) << name;
        recorder_.seen.clear();

        ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage("lan_en.xml"));
        CResourceManager::GetInstance().ReloadText();
        EXPECT_EQ(a->GetText(), "Exit") << name;
        // Removing row 0 shifts item b to index 0.
        EXPECT_TRUE(list->RemoveAt(0));
        EXPECT_EQ(list->GetCount(), 1) << name;
        EXPECT_EQ(list->GetItemAt(0)->GetUserData(), "data-b") << name;
        list->RemoveAll();
        EXPECT_EQ(list->GetCount(), 0) << name;
    }
}

TEST_F(QtControlTest, AddTakesABuiltTreeAndKeepsItsVisibility) {
    SkinUiBuilder builder;
    auto* pages = AsList(C("pages"));
    // Built with no parent, each tree stands alone until Add places it.
    UiControl* first = builder.Create("XML\\CustomControlXML\\MpDevicePower.xml", nullptr);
    UiControl* second = builder.Create("XML\\CustomControlXML\\MpDevicePower.xml", nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(pages->Add(first));
    EXPECT_TRUE(pages->Add(second));
    EXPECT_EQ(pages->GetCount(), 2);
    EXPECT_EQ(first->GetParent(), pages);
    pages->SelectItem(1);
    EXPECT_EQ(pages->GetCurSel(), 1);
    // A push button holds no children, so Add refuses.
    EXPECT_FALSE(
        C("second")->Add(builder.Create("XML\\CustomControlXML\\DeviceOption.xml", nullptr)));

    // A tab hidden before it is added stays hidden; it goes before the
    // row's closing stretch.
    UiControl* row = C("row");
    UiControl* tab = builder.Create("XML\\CustomControlXML\\DeviceOption.xml", nullptr);
    tab->SetVisible(false);
    ASSERT_TRUE(row->Add(tab));
    // After the three existing children, the tab lands at index 3, ahead of the spacer.
    EXPECT_EQ(row->GetItemAt(3), tab);
    EXPECT_FALSE(tab->IsVisible());
    root_->show();
    EXPECT_FALSE(QtControl::WidgetOf(tab)->isVisible());
    tab->SetVisible(true);
    EXPECT_TRUE(QtControl::WidgetOf(tab)->isVisible());

    EXPECT_TRUE(pages->RemoveAt(0));
    EXPECT_EQ(pages->GetCount(), 1);
    EXPECT_EQ(pages->GetItemAt(0), second);
}

// A tree built into its container takes its place there as Add() would put
// it, and is set up for the window once, where it lives: its combos make
// their lists (a popup of several widgets each) only when opened. One built
// apart is styled again as it moves in, when each combo makes its list.
TEST_F(QtControlTest, ATreeBuiltIntoItsContainerIsStyledThereOnce) {
    const std::string tree = WriteLayout(
        "tree.xml", UiFile(Item("QLabel", "name") +
                           "<item><widget class=\"QComboBox\" name=\"choice\"/></item>"));
    auto lists = [](UiControl* root) {
        return QtControl::WidgetOf(root)->findChildren<QAbstractItemView*>().size();
    };
    root_->show();
    SkinUiBuilder builder;
    UiControl* pages = C("pages");
    // Given a parent, Create adds the built tree into it, as Add would.
    UiControl* built = builder.Create(tree, pages);
    ASSERT_TRUE(built);
    EXPECT_EQ(pages->GetCount(), 1);
    EXPECT_EQ(pages->GetItemAt(0), built);
    EXPECT_EQ(built->GetParent(), pages);
    EXPECT_TRUE(QtControl::WidgetOf(built)->isVisible());
    // lists counts item views under the tree, i.e. combo popups already made; building in place
    // makes none.
    EXPECT_EQ(lists(built), 0);
    // Nor does filling the combo; opening it does.
    UiControl* choice = built->FindSubControl("choice");
    choice->AsList()->AddListItem({"one", "1", false, true, 24});
    choice->AsList()->AddListItem({"two", "2", false, true, 24});
    EXPECT_EQ(lists(built), 0);
    auto* combo = qobject_cast<QComboBox*>(QtControl::WidgetOf(choice));
    combo->showPopup();
    EXPECT_TRUE(combo->view()->isVisible());
    // Both filled rows show in the opened popup.
    EXPECT_FALSE(qobject_cast<QListView*>(combo->view())->isRowHidden(1));
    combo->hidePopup();

    UiControl* apart = builder.Create(tree, nullptr);
    ASSERT_TRUE(pages->Add(apart));
    // A tree built apart is styled again when it moves in, which makes its combo's list.
    EXPECT_GT(lists(apart), 0) << "moved in";

    // Built into the row, the tree goes before its closing stretch and shows.
    UiControl* row = C("row");
    UiControl* tab = builder.Create("XML\\CustomControlXML\\DeviceOption.xml", row);
    ASSERT_TRUE(tab);
    EXPECT_EQ(row->GetItemAt(3), tab);
    EXPECT_TRUE(QtControl::WidgetOf(tab)->isVisible());
    // A control that holds no children keeps none.
    EXPECT_EQ(builder.Create(tree, C("second")), nullptr);
    EXPECT_TRUE(QtControl::WidgetOf(C("second"))->findChildren<QComboBox*>().isEmpty());
}

TEST_F(QtControlTest, OptionsOfOneGroupActAsRadioButtonsAcrossTrees) {
    SkinUiBuilder builder;
    UiControl* row = C("row");
    UiControl* options[3];
    for (auto*& option : options) {
        UiControl* tab = builder.Create("XML\\CustomControlXML\\DeviceOption.xml", nullptr);
        ASSERT_TRUE(row->Add(tab));
        option = tab->FindSubControl("device_select");
        // The group is given after building, to options in three separate trees, and still binds
        // them.
        option->SetAttribute("group", "tab_header_device");
    }
    options[0]->AsSelectable()->SetSelected(true);
    options[1]->AsSelectable()->SetSelected(true);
    EXPECT_FALSE(options[0]->AsSelectable()->IsSelected());
    EXPECT_TRUE(options[1]->AsSelectable()->IsSelected());
    // Selection made by code, without the second argument, sends no notice.
    EXPECT_TRUE(recorder_.seen.empty());

    // The user's click on another one moves the selection; a click on the
    // selected one keeps it. Only the newly selected one says so.
    root_->show();
    QTest::mouseClick(QtControl::WidgetOf(options[2]), Qt::LeftButton);
    EXPECT_TRUE(options[2]->AsSelectable()->IsSelected());
    EXPECT_FALSE(options[1]->AsSelectable()->IsSelected());
    QTest::mouseClick(QtControl::WidgetOf(options[2]), Qt::LeftButton);
    EXPECT_TRUE(options[2]->AsSelectable()->IsSelected());
    // The first click gives Click and SelectChanged; the click on the already selected option
    // gives only Click.
    EXPECT_EQ(
        recorder_.Types(),
        (std::vector<NotifyType>{NotifyType::Click, NotifyType::SelectChanged, NotifyType::Click}));

    // Code may clear the group, which a click cannot.
    options[2]->AsSelectable()->SetSelected(false, true);
    EXPECT_FALSE(options[2]->AsSelectable()->IsSelected());
    EXPECT_EQ(recorder_.Count(NotifyType::SelectChanged), 1);
    options[0]->AsSelectable()->SetSelected(true, true);
    EXPECT_EQ(recorder_.Count(NotifyType::SelectChanged), 2);
    EXPECT_EQ(recorder_.seen.back().sender, "device_select");
}

TEST_F(QtControlTest, ImageAttributesAreDrawnFromTheSkinFolder) {
    // A red picture; the label shows only its left half, in its right half.
    QImage red(20, 10, QImage::Format_ARGB32);
    // A 20 x 10 red picture. Rectangles in the string are left,top,right,bottom, so source
    // 0,0,10,10 is its left half and dest 10,0,20,10 is the label's right half: pixel (15,5) is
    // red and (5,5) is not.
    red.fill(Qt::red);
    const std::string file = (dir_ / "red.png").string();
    ASSERT_TRUE(red.save(QString::fromStdString(file)));
    UiControl* title = C("title");
    title->SetText("");
    const std::string image = "file='" + file + "' source='0,0,10,10' dest='10,0,20,10'";
    title->SetAttribute("bkimage", image);
    EXPECT_EQ(title->GetAttribute("bkimage"), image);
    QWidget* label = QtControl::WidgetOf(title);
    label->setFixedSize(20, 10);
    QImage shot(20, 10, QImage::Format_ARGB32);
    shot.fill(Qt::black);
    label->render(&shot);
    EXPECT_EQ(QColor(shot.pixel(15, 5)), QColor(Qt::red));
    EXPECT_NE(QColor(shot.pixel(5, 5)), QColor(Qt::red));
    // An attribute set to nothing is gone; a background colour shows instead.
    title->SetAttribute("bkimage", "");
    EXPECT_EQ(title->GetAttribute("bkimage"), "");
    // 0xFF00FF00 is opaque green in ARGB.
    title->SetBkColor(0xFF00FF00);
    EXPECT_EQ(title->GetBkColor(), 0xFF00FF00u);
    shot.fill(Qt::black);
    label->render(&shot);
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::green));
}

TEST(ImageString, PanningAPictureKeepsTheDrawnCacheBounded) {
    test::TempDir dir;
    QImage picture(400, 300, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    const std::string file = (dir / "big.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    QImage canvas(500, 500, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    // Every pointer move of a panned picture is a new source rectangle:
    // 200 of them drawn at 500 x 500 (small enough to be kept) would hold
    // about 190 MiB.
    for (int x = 0; x < 200; ++x) {
        // Only the left edge moves, so every source rectangle differs: x,0 to 200,150.
        const std::string image =
            "file='" + file + "' source='" + std::to_string(x) + ",0,200,150'";
        ASSERT_TRUE(DrawImageString(painter, canvas.rect(), QString::fromStdString(image)));
        // 66 << 20 is 69,206,016 bytes, room for only about 69 of the roughly 1,000,000-byte
        // drawings at 500 x 500 x 4 bytes.
        EXPECT_LE(DrawnImageBytes(), size_t{66} << 20);
    }
    // The picture is blue throughout, so any source leaves the canvas centre blue.
    EXPECT_EQ(QColor(canvas.pixel(250, 250)), QColor(Qt::blue));
}

// A window's background is drawn from its picture whenever it shows; a key's
// picture, drawn many times a second, is kept as drawn at its size.
TEST(ImageString, OnlyPicturesDrawnSmallAreKeptAsDrawn) {
    test::TempDir dir;
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    const std::string file = (dir / "bg.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    const QString image = QString::fromStdString("file='" + file + "' corner='4,4,4,4'");
    struct Case {
        QSize size;
        bool kept;
    } cases[] = {{{800, 572}, false}, {{40, 30}, true}};
    for (const Case& c : cases) {
        QImage canvas(c.size, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        const size_t before = DrawnImageBytes();
        ASSERT_TRUE(DrawImageString(painter, canvas.rect(), image));
        // Whether a drawing was kept is read from the growth of DrawnImageBytes.
        EXPECT_EQ(DrawnImageBytes() > before, c.kept) << c.size.width();
        EXPECT_EQ(QColor(canvas.pixel(c.size.width() / 2, c.size.height() / 2)), QColor(Qt::green));
        // The canvas's corner pixel (1,1) must be drawn from the picture too.
        EXPECT_EQ(QColor(canvas.pixel(1, 1)), QColor(Qt::green)) << "its corner";
    }
}

TEST(ImageString, ReadsBothFormsAndRefusesBadRectangles) {
    // With no quoted attributes, the whole string is the file name and there is no source
    // rectangle.
    const ImageString plain = ImageString::Parse("power/power.png");
    EXPECT_EQ(plain.file, "power/power.png");
    EXPECT_TRUE(plain.source.isNull());
    const ImageString full =
        ImageString::Parse("file='a b.png' source='1,2,11,22' dest='0,0,5,5' fade='128'");
    EXPECT_EQ(full.file, "a b.png");
    // '1,2,11,22' as left,top,right,bottom is a rectangle at (1,2) that is 10 wide and 20 high.
    EXPECT_EQ(full.source, QRect(1, 2, 10, 20));
    EXPECT_EQ(full.dest, QRect(0, 0, 5, 5));
    EXPECT_EQ(full.fade, 128);
    // A right/bottom before the left/top, or only three numbers, leaves the source null.
    EXPECT_TRUE(ImageString::Parse("file='x.png' source='5,5,1,1'").source.isNull());
    EXPECT_TRUE(ImageString::Parse("file='x.png' source='1,2,3'").source.isNull());
    EXPECT_TRUE(ImageString::Parse("").IsEmpty());
}

TEST_F(QtControlTest, PngNamesFindTheSvgsTheSkinIsDrawnIn) {
    // A png name in the skin resolves to the svg of the same name, sized from that svg; a name
    // with no file behind it gives an empty path.
    EXPECT_TRUE(ResolveSkinImage("power/powered.png").endsWith("power/powered.svg"));
    EXPECT_EQ(SkinImageSize("common/device_ico/kb_device_normal.png"), QSize(40, 40));
    EXPECT_TRUE(ResolveSkinImage("power/nothing.png").isEmpty());
}

}  // namespace
}  // namespace omni
