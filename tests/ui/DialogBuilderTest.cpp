/*
 * Tests that CDialogBuilder and SkinUiBuilder turn layout files into control trees. Resource names
 * and file paths resolve to the same file, tags registered with CControlFactory expand from their
 * own files, and tags the factory does not know are offered to a builder callback. Broken, missing
 * or self-including layouts yield nullptr plus a debug line naming the file at fault. Each test
 * runs under test::SkinTest, which supplies dir_ and WriteLayout. RegistLayout writes into the
 * shared factory instance, so a tag registered by one test stays visible to later ones.
 */
#include "shell/ui/DialogBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "shell/ui/ControlFactory.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/controls/CustomControls.h"
#include "tests/ui/UiTestSupport.h"

namespace omni {
namespace {

using test::Item;
using test::Prop;
using test::UiFile;

// A builder callback that knows one tag of its own and can build a layout
// tag, as a window does.
class Callback : public IDialogBuilderCallback {
public:
    // Records every tag the builder asks about, so tests can check which tags reached the
    // callback. Unknown tags return nullptr and are left to the builder's own handling, which the
    // unknown-class test shows becomes a container.
    QWidget* CreateControl(const std::string& tag, QWidget* parent) override {
        asked.push_back(tag);
        if (tag == "OwnKey") return CreateCustomControl("DeviceKeyButton", parent);
        // Builds a whole layout file with this same callback, so tags inside it are offered here
        // too; ownPage must be set before the build reaches an OwnPage tag.
        if (tag == "OwnPage") return CDialogBuilder::Create(ownPage, this, parent);
        return nullptr;
    }
    std::vector<std::string> asked;
    // Path of the file an OwnPage tag expands to; empty until a test assigns it.
    std::string ownPage;
};

class DialogBuilderTest : public test::SkinTest {};

TEST_F(DialogBuilderTest, MainLayoutBuildsWithItsNestedNoticeAndControls) {
    Callback callback;
    // Maps the tag the main layout uses for the no-device notice to its own file, so the nested
    // notice can be built.
    CControlFactory::GetInstance().RegistLayout("NoDeviceLinkUI",
                                                "XML\\CustomControlXML\\NoDeviceLink.xml");
    // XML_MAIN is a resource name rather than a path; the resource manager resolves it, as the
    // last test checks.
    std::unique_ptr<QWidget> root(CDialogBuilder::Create("XML_MAIN", &callback));
    ASSERT_TRUE(root);
    UiControl* main = QtControl::Of(root.get());
    for (const char* name :
         {"closebtn", "minbtn", "restorebtn", "setbtn", "device_select_layout", "device_switch",
          "device_power_switch", "control_light_status", "No_device_Link", "nodevice_ok_btn"}) {
        EXPECT_TRUE(main->FindSubControl(name)) << name;
    }
    // The notice came from its own file and kept the name the main layout gave it.
    UiControl* notice = main->FindSubControl("no_device_link");
    ASSERT_TRUE(notice);
    // The OK button sits inside nodevice_card, so the nested file's own hierarchy survives beneath
    // the renamed root.
    EXPECT_EQ(notice->FindSubControl("nodevice_ok_btn")->GetParent()->GetName(), "nodevice_card");
    EXPECT_EQ(main->FindSubControl("device_switch")->GetClass(), "TabLayout");
    EXPECT_EQ(main->FindSubControl("closebtn")->GetClass(), "Button");
    // maxbtn must exist for this dereference to work; the skin builds it hidden.
    EXPECT_FALSE(main->FindSubControl("maxbtn")->IsVisible());
}

TEST_F(DialogBuilderTest, DeviceLayoutsBuildWithTheirSkinClasses) {
    struct Case {
        const char* file;
        const char* rootClass;
        const char* child;
        const char* childClass;
    };
    // Each case gives a file, the class its root must report, and one child with its expected
    // class; the third case shows resource names work here as well.
    const Case cases[] = {
        {"XML\\CustomControlXML\\DeviceOption.xml", "DeviceOption", "device_select", "Option"},
        {"XML\\CustomControlXML\\MpDevicePower.xml", "MpDevicePower", "device_Power_progress",
         "CircleProgress"},
        {"XML_MSG", "VerticalLayout", "confirm_btn", "Button"},
    };
    // SkinUiBuilder returns a UiControl rather than a QWidget and is given no callback.
    SkinUiBuilder builder;
    for (const Case& c : cases) {
        UiControl* root = builder.Create(c.file, nullptr);
        ASSERT_TRUE(root) << c.file;
        // Owning the root's widget frees each tree when its iteration ends, even when a later
        // ASSERT leaves the test early.
        std::unique_ptr<QWidget> widget(QtControl::WidgetOf(root));
        EXPECT_EQ(root->GetClass(), c.rootClass) << c.file;
        ASSERT_TRUE(root->FindSubControl(c.child)) << c.file;
        EXPECT_EQ(root->FindSubControl(c.child)->GetClass(), c.childClass) << c.file;
    }
}

TEST_F(DialogBuilderTest, LayoutTagsNestWithTheSameCallback) {
    // outer -> "Middle" (a registered layout tag) -> "OwnPage" (the callback's)
    // -> a key button made by the callback's own tag and one by the factory.
    Callback callback;
    // WriteLayout returns the written file's path, which the OwnPage tag then builds from.
    callback.ownPage = WriteLayout(
        "inner.xml", UiFile(Item("OwnKey", "own_key") + Item("CDeviceKeyButtonUI", "factory_key")));
    WriteLayout("XML/middle.xml", UiFile(Item("QLabel", "middle_label") + Item("OwnPage", "page")));
    // Registered the way the system writes file names.
    CControlFactory::GetInstance().RegistLayout("Middle",
                                                dir_.Path().string() + "\\XML\\middle.xml");
    const std::string outer = WriteLayout("outer.xml", UiFile(Item("Middle", "middle")));

    std::unique_ptr<QWidget> root(CDialogBuilder::Create(outer, &callback));
    ASSERT_TRUE(root);
    UiControl* tree = QtControl::Of(root.get());
    ASSERT_TRUE(tree->FindSubControl("own_key"));
    EXPECT_EQ(tree->FindSubControl("own_key")->GetClass(), "DeviceKeyButton");
    // factory_key uses a class name the factory knows, so it becomes a DeviceKeyButton without the
    // callback being asked.
    EXPECT_EQ(tree->FindSubControl("factory_key")->GetClass(), "DeviceKeyButton");
    // The root of middle.xml takes the name the outer item gave it, so the page and the label both
    // hang under the control named middle.
    EXPECT_EQ(tree->FindSubControl("page")->GetParent()->GetName(), "middle");
    EXPECT_EQ(tree->FindSubControl("middle_label")->GetParent(), tree->FindSubControl("middle"));
    // The callback was asked inside the nested builds, and not for the
    // classes the factory knows.
    EXPECT_NE(std::find(callback.asked.begin(), callback.asked.end(), "OwnKey"),
              callback.asked.end());
    EXPECT_EQ(std::find(callback.asked.begin(), callback.asked.end(), "CDeviceKeyButtonUI"),
              callback.asked.end());
}

TEST_F(DialogBuilderTest, BrokenLayoutsFailWithALineNamingTheFile) {
    struct Case {
        const char* what;
        std::string file;    // what is built
        std::string blamed;  // the file the debug line names
    };
    // Truncated XML, so parsing fails partway through.
    const std::string garbled = WriteLayout("garbled.xml", "<ui version=\"4.0\"><widget class=");
    // Well-formed XML whose root is not a ui element.
    const std::string notUi = WriteLayout("not_ui.xml", "<Window><Button/></Window>");
    const std::string missingInner = WriteLayout("missing_inner.xml", UiFile(Item("Gone", "gone")));
    // Registered to a file that is never written: the outer file parses but its nested layout
    // cannot load, and the debug line must name gone.xml rather than the outer file.
    CControlFactory::GetInstance().RegistLayout("Gone", (dir_ / "gone.xml").string());
    const std::string loop = WriteLayout("loop.xml", UiFile(Item("Loop", "again")));
    // loop.xml is registered as the Loop tag and contains a Loop item, so its build would recurse
    // without end unless the repeat is caught.
    CControlFactory::GetInstance().RegistLayout("Loop", loop);
    const Case cases[] = {
        {"missing", (dir_ / "nowhere.xml").string(), "nowhere.xml"},
        {"malformed", garbled, "garbled.xml"},
        {"not a layout", notUi, "not_ui.xml"},
        {"missing nested layout", missingInner, "gone.xml"},
        {"layout that contains itself", loop, "loop.xml"},
    };
    for (const Case& c : cases) {
        // A fresh capture per case, so one case's output cannot satisfy another case's check.
        test::DebugCapture debug;
        EXPECT_EQ(CDialogBuilder::Create(c.file), nullptr) << c.what;
        EXPECT_TRUE(debug.Contains(c.blamed)) << c.what;
    }
}

TEST_F(DialogBuilderTest, AnUnknownClassBecomesAContainerAndIsReported) {
    test::DebugCapture debug;
    const std::string file = WriteLayout(
        "unknown.xml",
        UiFile(Item("NoSuchControl", "odd",
                    "<layout class=\"QHBoxLayout\">" + Item("QLabel", "inside") + "</layout>")));
    std::unique_ptr<QWidget> root(CDialogBuilder::Create(file));
    ASSERT_TRUE(root);
    EXPECT_TRUE(QtControl::Of(root.get())->FindSubControl("inside"));
    // The unknown class still yields a widget, so the QLabel inside its QHBoxLayout is built, and
    // the class name is logged.
    EXPECT_TRUE(debug.Contains("NoSuchControl"));
}

// Designer's widget plugins (one of them brings Qt Quick) stay out of the
// program, and the library paths the image plugins come from stay as they were.
TEST_F(DialogBuilderTest, BuildingLoadsNoDesignerPluginAndKeepsTheLibraryPaths) {
    // Taken before building so it can be compared afterwards.
    const QStringList paths = QCoreApplication::libraryPaths();
    const std::string file =
        WriteLayout("plain.xml", UiFile(Item("QLabel", "label") + Item("QPushButton", "button")));
    std::unique_ptr<QWidget> root(CDialogBuilder::Create(file));
    ASSERT_TRUE(root);
    EXPECT_TRUE(QtControl::Of(root.get())->FindSubControl("button"));
    EXPECT_EQ(QCoreApplication::libraryPaths(), paths);
    // /proc/self/maps lists the process's memory mappings, including loaded libraries, so a path
    // containing /designer/ would mean a designer plugin was loaded.
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/designer/"));
}

TEST_F(DialogBuilderTest, ResourceNamesAndBackslashedPathsResolveToTheSameFile) {
    // Lookup ignores case and treats backslashes as slashes, so all four names resolve to the same
    // path as the forward-slash file name.
    for (const char* name : {"XML_MAIN", "xml_main", "XML\\MainWnd.xml", "XML/MainWnd.xml"}) {
        EXPECT_EQ(CResourceManager::GetInstance().ResolveLayout(name),
                  CResourceManager::GetInstance().ResolveLayout("XML/MainWnd.xml"))
            << name;
    }
}

}  // namespace
}  // namespace omni
