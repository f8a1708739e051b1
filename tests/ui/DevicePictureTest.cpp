// A device picture paints its keys itself, in one pass, while each key stays
// the control that pages and routes know by name.
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/UiKeyButton.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/controls/CDeviceKeyButtonUI.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

using test::Item;
using test::UiFile;

std::string Key(const std::string& name, int x, const std::string& light) {
    return "<widget class=\"CDeviceKeyButtonUI\" name=\"" + name +
           "\">"
           "<property name=\"geometry\"><rect><x>" +
           std::to_string(x) +
           "</x><y>10</y><width>30</width><height>30</height></rect></property>" +
           test::Prop("userdata", "light_" + name.substr(4)) +
           (light.empty() ? "" : test::Prop("lightimage", light)) + "</widget>";
}

// The most any colour channel of two images differs (256 for other sizes).
int LargestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            largest = std::max({largest, std::abs(p.red() - q.red()),
                                std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
        }
    }
    return largest;
}

// Records where a widget is repainted.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    int paints = 0;
    QRegion painted;
};

// A black picture with three keys: two lit through a white square picture,
// one without a light picture (the soft glow).
class DevicePictureTest : public test::SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        QImage square(30, 30, QImage::Format_ARGB32);
        square.fill(Qt::white);
        const std::string file = (dir_ / "square.png").string();
        ASSERT_TRUE(square.save(QString::fromStdString(file)));
        const std::string picture =
            "<property name=\"minimumSize\"><size><width>200</width><height>100</height></size>"
            "</property>" +
            test::Prop("bkcolor", "#FF000000") +
            "<property name=\"styleSheet\"><string notr=\"true\">omni--CDeviceKeyButtonUI "
            "{ background: transparent; border: none; }</string></property>" +
            Key("key_0", 10, file) + Key("key_1", 60, file) + Key("key_2", 110, "");
        window_ = std::make_unique<test::TestWindow>(
            WriteLayout("picture.xml", UiFile(Item("CSelectPanelUI", "picture", picture))));
        ASSERT_TRUE(window_->Create(nullptr, "test", 0, 0, 300, 160));
        window_->ShowWindow(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_->GetWidget()));
        test::WaitFor([] { return false; }, 20);
        window_->recorder.seen.clear();
    }
    void TearDown() override {
        window_.reset();
        SkinTest::TearDown();
    }

    UiControl* Find(const char* name) { return window_->FindControl(name); }
    QWidget* W(const char* name) { return QtControl::WidgetOf(Find(name)); }
    QWidget* Picture() { return W("picture"); }
    // Where a key sits, in the window's and in the picture's coordinates.
    QPoint InWindow(const char* key, QPoint at) { return W(key)->mapTo(window_->GetWidget(), at); }
    QRect OnPicture(const char* key) {
        return QRect(W(key)->mapTo(Picture(), QPoint()), W(key)->size());
    }
    QColor Shown(const char* key) {
        return Picture()->grab().toImage().pixelColor(OnPicture(key).center());
    }
    QColor ShownAt(const char* key, QPoint at) {
        return Picture()->grab().toImage().pixelColor(OnPicture(key).topLeft() + at);
    }

    std::unique_ptr<test::TestWindow> window_;
};

TEST_F(DevicePictureTest, AKeyFoundByNameAnswersAsAControl) {
    UiControl* picture = Find("picture");
    ASSERT_EQ(picture->GetCount(), 3);
    auto* key = AsKeyButton(Find("KEY_1"));  // names compare without case
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(picture->GetItemAt(1), key);
    EXPECT_EQ(picture->GetItemIndex(key), 1);
    EXPECT_EQ(picture->FindSubControl("key_1"), key);
    EXPECT_EQ(key->GetParent(), picture);
    EXPECT_EQ(key->GetClass(), "DeviceKeyButton");
    EXPECT_EQ(key->GetUserData(), "light_1");

    key->SetText("Esc");
    EXPECT_EQ(key->GetText(), "Esc");
    key->SetEnabled(false);
    EXPECT_FALSE(key->IsEnabled());
    key->SetEnabled(true);
    EXPECT_TRUE(key->IsVisible());
    key->SetVisible(false);
    EXPECT_FALSE(key->IsVisible());
    key->SetVisible(true);
    EXPECT_TRUE(key->IsVisible());
    EXPECT_TRUE(key->IsKeySetHidden());
    key->SetKeySetHidden(false);
    EXPECT_FALSE(key->IsKeySetHidden());
    key->SetAreaSelected(true);
    EXPECT_TRUE(key->IsAreaSelected());
    key->SetLight(0x123456, 90, true);
    auto* button = qobject_cast<CDeviceKeyButtonUI*>(W("key_1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->LightColour(), 0x123456u);
    EXPECT_EQ(button->LightLevel(), 90);
}

TEST_F(DevicePictureTest, ClicksDoubleClicksAndDragsReachTheWindowAsBefore) {
    // Pointer input goes to the widget the window finds under the pointer,
    // and stays with it until the button is released, as Qt delivers it.
    QWidget* window = window_->GetWidget();
    QWidget* grab = nullptr;
    auto at = [&](QPoint inWindow) {
        if (!grab) grab = window->childAt(inWindow);
        return grab->mapFrom(window, inWindow);
    };
    auto click = [&](const char* key, bool twice) {
        grab = nullptr;
        const QPoint p = at(InWindow(key, {15, 15}));
        twice ? QTest::mouseDClick(grab, Qt::LeftButton, {}, p)
              : QTest::mouseClick(grab, Qt::LeftButton, {}, p);
    };

    click("key_1", false);
    ASSERT_EQ(window_->recorder.Count(NotifyType::Click), 1);
    EXPECT_EQ(window_->recorder.seen.back().sender, "key_1");

    window_->recorder.seen.clear();
    click("key_0", true);
    ASSERT_EQ(window_->recorder.Count(NotifyType::DbClick), 1);
    for (const test::Seen& seen : window_->recorder.seen)
        EXPECT_EQ(seen.sender, "key_0") << NotifyTypeText(seen.type);

    window_->recorder.seen.clear();
    Find("key_2")->SetEnabled(false);
    click("key_2", false);
    EXPECT_EQ(window_->recorder.Count(NotifyType::Click), 0) << "a disabled key";

    // From the picture's ground over the first two keys.
    window_->recorder.seen.clear();
    grab = nullptr;
    const QPoint from = at(InWindow("key_0", {-5, 35}));
    QTest::mousePress(grab, Qt::LeftButton, {}, from);
    QTest::mouseMove(grab, at(InWindow("key_1", {5, 5})));
    QTest::mouseRelease(grab, Qt::LeftButton, {}, at(InWindow("key_1", {5, 5})));
    EXPECT_EQ(window_->recorder.Count(NotifyType::SelectEnd), 1);
    EXPECT_TRUE(Find("key_0")->AsKeyButton()->IsAreaSelected());
    EXPECT_TRUE(Find("key_1")->AsKeyButton()->IsAreaSelected());
    EXPECT_FALSE(Find("key_2")->AsKeyButton()->IsAreaSelected());
}

TEST_F(DevicePictureTest, AChangedLedRepaintsOnlyItsOwnRectangleAndNoKeyPaintsItself) {
    PaintRecorder picture(Picture());
    PaintRecorder behind(Picture()->parentWidget());
    PaintRecorder keys[] = {PaintRecorder(W("key_0")), PaintRecorder(W("key_1")),
                            PaintRecorder(W("key_2"))};
    auto* key = AsKeyButton(Find("key_1"));
    key->SetLight(0x00FF00, 255, true);  // as the frame pump does
    key->Invalidate();
    ASSERT_TRUE(test::WaitFor([&] { return picture.paints > 0; }));
    test::WaitFor([] { return false; }, 30);
    EXPECT_EQ(picture.painted, QRegion(OnPicture("key_1")));

    picture.painted = QRegion();
    Find("key_0")->Invalidate();
    Find("key_2")->Invalidate();
    ASSERT_TRUE(test::WaitFor([&] { return !picture.painted.isEmpty(); }));
    test::WaitFor([] { return false; }, 30);
    EXPECT_EQ(picture.painted, QRegion(OnPicture("key_0")) + OnPicture("key_2"));
    for (const PaintRecorder& k : keys)
        EXPECT_EQ(k.paints, 0);
    EXPECT_EQ(behind.paints, 0) << "the picture covers the panel behind it";

    // A new style sheet leaves the picture covering the panel all the same.
    Picture()->setStyleSheet(Picture()->styleSheet() + QStringLiteral(" "));
    test::WaitFor([] { return false; }, 30);
    behind.paints = 0;
    picture.painted = QRegion();
    Find("key_1")->Invalidate();
    ASSERT_TRUE(test::WaitFor([&] { return !picture.painted.isEmpty(); }));
    test::WaitFor([] { return false; }, 30);
    EXPECT_EQ(behind.paints, 0) << "after a style change";
}

TEST_F(DevicePictureTest, ALitKeyShowsItsColourAtItsLevel) {
    struct Case {
        const char* key;
        uint32_t rgb;
        int level;
        bool on;
        QColor expected;
    };
    const Case cases[] = {
        {"key_1", 0x3366CC, 255, true, QColor(0x33, 0x66, 0xCC)},
        {"key_1", 0xFF0000, 255, true, QColor(0xFF, 0, 0)},
        {"key_1", 0xFF8000, 128, true, QColor(0x80, 0x40, 0)},  // half over black
        {"key_1", 0x00FF80, 128, true, QColor(0, 0x80, 0x40)},  // a new colour at that level
        {"key_1", 0xFF0000, 0, true, QColor(Qt::black)},
        {"key_1", 0xFF0000, 255, false, QColor(Qt::black)},
    };
    for (const Case& c : cases) {
        Find(c.key)->AsKeyButton()->SetLight(c.rgb, c.level, c.on);
        const QColor shown = Shown(c.key);
        EXPECT_NEAR(shown.red(), c.expected.red(), 1) << std::hex << c.rgb << " " << c.level;
        EXPECT_NEAR(shown.green(), c.expected.green(), 1) << std::hex << c.rgb << " " << c.level;
        EXPECT_NEAR(shown.blue(), c.expected.blue(), 1) << std::hex << c.rgb << " " << c.level;
    }
    // A new background shows where the key is dark.
    Find("picture")->SetBkColor(0xFF800000);
    EXPECT_EQ(Shown("key_1"), QColor(0x80, 0, 0));
    // Without a light picture the key glows in its colour.
    Find("key_2")->AsKeyButton()->SetLight(0x0000FF, 255, true);
    const QColor glow = Shown("key_2");
    EXPECT_GT(glow.blue(), 200);
    EXPECT_LT(glow.red() + glow.green(), 20);
}

// The glow is tinted in place as its colour and level change; every pixel
// of the key shows what a glow tinted afresh shows, and an unlit key what it
// showed before it was ever lit.
TEST_F(DevicePictureTest, AGlowTintedInPlaceLooksAsOneTintedAfresh) {
    auto keyImage = [&] { return Picture()->grab().toImage().copy(OnPicture("key_2")); };
    auto afresh = [&] {
        Find("picture")->SetVisible(false);  // lets the layers go
        Find("picture")->SetVisible(true);
        return keyImage();
    };
    UiKeyButton* key = Find("key_2")->AsKeyButton();
    const QImage unlit = keyImage();
    const struct {
        uint32_t rgb;
        int level;
    } steps[] = {{0x0000FF, 255}, {0xFF0000, 255}, {0x00FF80, 100}, {0x804020, 100}};
    for (const auto& step : steps) {
        key->SetLight(step.rgb, step.level, true);
        const QImage inPlace = keyImage();
        // Recoloured at the same level, a channel may round one step apart.
        EXPECT_LE(LargestDifference(inPlace, afresh()), 1)
            << std::hex << step.rgb << " at " << std::dec << step.level;
    }
    key->SetLight(0xFF0000, 0, true);
    EXPECT_EQ(keyImage(), unlit);
}

// The picture adds a key's light to its darkened look; that shows what a
// painter shows drawing the light's shape, tinted, between the key's looks
// under and over it (here a soft glow under a label and a mark), wherever
// the key sits: the picture adds the lights a few lines at a time.
TEST_F(DevicePictureTest, ALitKeyLooksAsItsLightDrawnBetweenItsLooks) {
    auto* button = qobject_cast<CDeviceKeyButtonUI*>(W("key_2"));
    ASSERT_NE(button, nullptr);
    Find("key_2")->SetText("A");
    Find("key_2")->AsKeyButton()->SetKeySetHidden(false);
    Find("picture")->SetBkColor(0xFF4080C0);  // seen through the key, where the light is faint
    const struct {
        uint32_t rgb;
        int level;
    } cases[] = {{0x3366CC, 255}, {0xFF8000, 100}, {0xFFFFFF, 30}};
    for (const int top : {10, 47, 63, 65}) {
        W("key_2")->move(110, top);
        for (const auto& c : cases) {
            Find("key_2")->AsKeyButton()->SetLight(c.rgb, c.level, true);
            const QImage shown = Picture()->grab().toImage().copy(OnPicture("key_2"));
            QImage light = button->Shadow().copy();  // the light's shape, its coverage as alpha
            {
                QPainter p(&light);
                p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                QColor colour = QColor::fromRgb(c.rgb);
                colour.setAlpha(c.level);
                p.fillRect(light.rect(), colour);
            }
            QImage drawn(shown.size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(QColor(0x40, 0x80, 0xC0));  // the picture's background
            {
                QPainter p(&drawn);
                p.drawImage(0, 0, button->Under());
                p.drawImage(0, 0, light);
                p.drawImage(0, 0, button->Over());
            }
            EXPECT_LE(LargestDifference(shown, drawn), 2)
                << std::hex << c.rgb << " at " << std::dec << c.level << ", key at " << top;
        }
    }
}

TEST_F(DevicePictureTest, AKeyThatHidesOrChangesItsLookShowsSoAtOnce) {
    const QColor background(Qt::black);
    Find("key_1")->AsKeyButton()->SetLight(0x00FF00, 255, true);
    EXPECT_EQ(Shown("key_1"), QColor(0, 255, 0));
    Find("key_1")->SetVisible(false);
    EXPECT_EQ(Shown("key_1"), background) << "a hidden key leaves no light behind";
    Find("key_1")->SetVisible(true);
    EXPECT_EQ(Shown("key_1"), QColor(0, 255, 0));

    // The assignment mark, drawn over the light, comes and goes with its key.
    const QPoint mark(30 - 4 - 3, 4 + 3);
    EXPECT_EQ(ShownAt("key_0", mark), background);
    Find("key_0")->AsKeyButton()->SetKeySetHidden(false);
    const QColor marked = ShownAt("key_0", mark);
    EXPECT_GT(marked.blue(), 200);
    EXPECT_LT(marked.red(), 40);
    Find("key_0")->AsKeyButton()->SetKeySetHidden(true);
    EXPECT_EQ(ShownAt("key_0", mark), background);
}

// A hidden picture lets its layers go; shown again, it draws every key as
// it is now, the ones changed while it was hidden included.
TEST_F(DevicePictureTest, APictureShownAgainDrawsItsKeysAsTheyAreNow) {
    Find("key_0")->AsKeyButton()->SetLight(0xFF0000, 255, true);
    Find("key_1")->AsKeyButton()->SetLight(0x00FF00, 255, true);
    EXPECT_EQ(Shown("key_1"), QColor(0, 255, 0));
    Find("picture")->SetVisible(false);
    Find("key_1")->AsKeyButton()->SetLight(0x0000FF, 255, true);
    Find("picture")->SetVisible(true);
    EXPECT_EQ(Shown("key_0"), QColor(255, 0, 0));
    EXPECT_EQ(Shown("key_1"), QColor(0, 0, 255));
    Find("key_1")->AsKeyButton()->SetLight(0xFFFFFF, 128, true);
    EXPECT_EQ(Shown("key_1"), QColor(128, 128, 128));
}

}  // namespace
}  // namespace omni
