/*
 * Builds a QMenu from a skin XML menu file and turns triggered items into MenuCmd calls on the
 * handler. Create opens the file through the resource manager, reads the root <Menu> with
 * ReadItems, which recurses into nested MenuElements to make submenus, and rejects the whole menu
 * on any XML error. When textkey is set, an item's text comes from the resource manager at
 * creation time.
 */
#include "shell/ui/MenuWnd.h"

#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QXmlStreamReader>

#include "platform/DebugOutput.h"
#include "shell/ui/ImageString.h"
#include "shell/ui/ResourceManager.h"

namespace omni {

namespace {

// Only a case-insensitive "true" counts, so a missing attribute is false.
bool IsTrue(QStringView v) {
    return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Reads the elements inside the current one into the menu, recursively.
void ReadItems(QXmlStreamReader& xml, QMenu* menu) {
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Separator")) {
            menu->addSeparator();
            xml.skipCurrentElement();
            continue;
        }
        // Unknown elements are skipped together with their children.
        if (xml.name() != QLatin1String("MenuElement")) {
            xml.skipCurrentElement();
            continue;
        }
        const auto a = xml.attributes();
        const QString key = a.value("textkey").toString();
        const QString text =
            key.isEmpty() ? a.value("text").toString() : CResourceManager::GetInstance().Text(key);
        const QIcon icon(ResolveSkinImage(a.value("icon").toString()));
        // Each element first gets a submenu because its children are known only after reading
        // them. An element with no child items becomes a plain action, and the empty submenu is
        // deleted.
        auto* sub = new QMenu(text, menu);
        ReadItems(xml, sub);
        QAction* action = nullptr;
        if (!sub->actions().isEmpty()) {
            sub->setIcon(icon);
            action = menu->addMenu(sub);
        } else {
            delete sub;
            action = menu->addAction(icon, text);
        }
        action->setObjectName(a.value("name").toString());
        action->setData(a.value("userdata").toString());
        action->setCheckable(IsTrue(a.value("checkable")));
        action->setChecked(IsTrue(a.value("checked")));
        // enabled defaults to true when absent; any value other than "true" disables the item.
        action->setEnabled(!a.hasAttribute("enabled") || IsTrue(a.value("enabled")));
    }
}

}  // namespace

std::unique_ptr<CMenuWnd> CMenuWnd::Create(std::string_view menuFile, QWidget* owner) {
    const QString path = CResourceManager::GetInstance().SkinFile(menuFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DebugOutput::Writef("skin file missing: %s", path.toUtf8().constData());
        return nullptr;
    }
    auto wnd = std::unique_ptr<CMenuWnd>(new CMenuWnd);
    wnd->menu_ = std::make_unique<QMenu>(owner);
    wnd->menu_->setObjectName(QStringLiteral("MenuWnd"));
    QXmlStreamReader xml(&file);
    // A root other than Menu gets an error of its own, so it is reported like malformed XML.
    if (xml.readNextStartElement() && xml.name() == QLatin1String("Menu")) {
        ReadItems(xml, wnd->menu_.get());
    } else if (!xml.hasError()) {
        xml.raiseError(QStringLiteral("no <Menu> element"));
    }
    if (xml.hasError()) {
        DebugOutput::Writef("skin file malformed: %s (line %lld: %s)", path.toUtf8().constData(),
                            static_cast<long long>(xml.lineNumber()),
                            xml.errorString().toUtf8().constData());
        return nullptr;
    }
    // The lambda is tied to the QMenu the CMenuWnd owns, so the connection ends when that menu is
    // destroyed.
    CMenuWnd* self = wnd.get();
    QObject::connect(wnd->menu_.get(), &QMenu::triggered, wnd->menu_.get(),
                     [self](QAction* action) {
                         // An item without a name attribute never reaches the handler.
                         if (!self->handler_ || action->objectName().isEmpty()) return;
                         self->handler_(MenuCmd{action->objectName().toStdString(),
                                                action->data().toString().toStdString(),
                                                action->text().toStdString(), action->isChecked()});
                     });
    return wnd;
}

CMenuWnd::~CMenuWnd() = default;

void CMenuWnd::SetCommandHandler(std::function<void(const MenuCmd&)> handler) {
    handler_ = std::move(handler);
}

void CMenuWnd::Show(QPoint point, int align) {
    const QSize size = menu_->sizeHint();
    // With right alignment the point becomes the menu's right edge: a 200-pixel-wide menu at x=900
    // opens at x=700. The size hint is used because the menu is not shown yet.
    if (align & kMenuAlignRight) point.rx() -= size.width();
    if (align & kMenuAlignBottom) point.ry() -= size.height();
    menu_->popup(point);
}

void CMenuWnd::Close() {
    menu_->close();
}

}  // namespace omni
