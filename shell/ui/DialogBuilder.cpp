#include "shell/ui/DialogBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QUiLoader>
#include <QWidget>

#include <vector>

#include "platform/DebugOutput.h"
#include "shell/ui/ColorPalette.h"
#include "shell/ui/ControlFactory.h"
#include "shell/ui/ControlNotifier.h"
#include "shell/ui/OptionGroups.h"
#include "shell/ui/QtControl.h"
#include "shell/ui/ResourceManager.h"
#include "shell/ui/SkinAttributes.h"
#include "shell/ui/SkinButton.h"
#include "shell/ui/SkinContainer.h"
#include "shell/ui/SkinLabel.h"
#include "shell/ui/SkinList.h"
#include "shell/ui/SkinText.h"
#include "shell/ui/SkinTree.h"

namespace omni {

namespace {

// The files being built, innermost last: a tag that reopens one is a loop.
std::vector<QString>& BuildStack() {
    static std::vector<QString> stack;
    return stack;
}

// Qt classes that the skin draws itself.
QWidget* CreateSkinWidget(const QString& className, QWidget* parent) {
    if (className == QLatin1String("QPushButton")) return new SkinButton(parent);
    if (className == QLatin1String("QLabel")) return new SkinLabel(parent);
    if (className == QLatin1String("QWidget") || className == QLatin1String("QFrame")) {
        return new SkinContainer(parent);
    }
    if (className == QLatin1String("SkinList")) return new SkinList(parent);
    if (className == QLatin1String("SkinListElement")) return new SkinListElement(parent);
    if (className == QLatin1String("ColorPalette")) return new ColorPalette(parent);
    return nullptr;
}

// A QUiLoader loads every Designer widget plugin under the library paths as
// it is made, and one of them brings Qt Quick with it (6 MB resident). The
// skin uses none: the paths are empty while the loader is made.
struct NoDesignerPlugins {
    NoDesignerPlugins() : paths(QCoreApplication::libraryPaths()) {
        QCoreApplication::setLibraryPaths({});
    }
    QStringList paths;
};

class SkinLoader final : private NoDesignerPlugins, public QUiLoader {
public:
    SkinLoader(IDialogBuilderCallback* callback, QString file)
        : callback_(callback), file_(std::move(file)) {
        QCoreApplication::setLibraryPaths(paths);
        setTranslationEnabled(false);
    }

    bool failed() const { return failed_; }

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* w = Create(className, parent);
        if (!w) {
            DebugOutput::Writef("unknown control class %s in %s", className.toUtf8().constData(),
                                file_.toUtf8().constData());
            w = new SkinContainer(parent);
        }
        if (parent && w->parentWidget() != parent) w->setParent(parent);
        if (!name.isEmpty()) w->setObjectName(name);
        return w;
    }

private:
    QWidget* Create(const QString& className, QWidget* parent) {
        const CControlFactory& factory = CControlFactory::GetInstance();
        if (QWidget* w = factory.CreateControl(className, parent)) return w;
        if (callback_) {
            if (QWidget* w = callback_->CreateControl(className.toStdString(), parent)) return w;
        }
        if (auto layout = factory.LayoutOf(className)) {
            if (QWidget* w = CDialogBuilder::Create(*layout, callback_, parent)) return w;
            failed_ = true;
            return new SkinContainer(parent);
        }
        if (QWidget* w = CreateSkinWidget(className, parent)) return w;
        if (availableWidgets().contains(className)) {
            return QUiLoader::createWidget(className, parent, QString());
        }
        return nullptr;
    }

    IDialogBuilderCallback* callback_;
    QString file_;
    bool failed_ = false;
};

// Whether the layout itself hid the tree's root (not only "not shown yet").
bool HiddenByLayout(const QWidget* root) {
    return root->testAttribute(Qt::WA_WState_ExplicitShowHide) && root->isHidden();
}

// What the tree needs once built: behaviour properties, texts by key,
// notifications and option groups.
void PrepareTree(QWidget* root) {
    SkinAttributes::Apply(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        SkinAttributes::Apply(w);
    RefreshTexts(root);
    ControlNotifier::Attach(root);
    OptionGroups::RegisterTree(root);
}

}  // namespace

QWidget* CDialogBuilder::Create(std::string_view layout, IDialogBuilderCallback* callback,
                                QWidget* parent) {
    const QString path = CResourceManager::GetInstance().ResolveLayout(layout);
    const QByteArray pathText = path.toUtf8();
    auto& stack = BuildStack();
    for (const QString& open : stack) {
        if (open == path) {
            DebugOutput::Writef("skin layout includes itself: %s", pathText.constData());
            return nullptr;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DebugOutput::Writef("skin file missing: %s", pathText.constData());
        return nullptr;
    }
    stack.push_back(path);
    SkinLoader loader(callback, path);
    QWidget* root = loader.load(&file, parent);
    stack.pop_back();
    if (!root) {
        DebugOutput::Writef("skin file malformed: %s (%s)", pathText.constData(),
                            loader.errorString().toUtf8().constData());
        return nullptr;
    }
    if (loader.failed()) {
        DebugOutput::Writef("skin layout not built: %s", pathText.constData());
        delete root;
        return nullptr;
    }
    // A root the layout hides stays hidden once added to a container.
    if (HiddenByLayout(root)) {
        QtControl::SetDetachedVisible(root, false);
    }
    PrepareTree(root);
    return root;
}

UiControl* SkinUiBuilder::Create(std::string_view layoutFile, UiControl* into) {
    // Made inside its container, a tree is styled once; moved in, every
    // widget of it would be styled again (and each combo make its list).
    auto* home = dynamic_cast<QtControl*>(into);
    QWidget* root = CDialogBuilder::Create(layoutFile, callback_, home ? home->Widget() : nullptr);
    if (!root) return nullptr;
    QtControl* control = QtControl::Of(root);
    const bool added = home ? home->Adopt(root, !HiddenByLayout(root)) : !into || into->Add(control);
    if (!added) {
        delete root;
        return nullptr;
    }
    return control;
}

}  // namespace omni
