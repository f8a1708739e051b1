#pragma once

#include <QPoint>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QMenu;
class QWidget;

namespace omni {

// What a chosen menu item tells its owner.
struct MenuCmd {
    std::string name;
    std::string userData;
    std::string text;
    bool checked = false;
};

// Which corner of the menu sits at the point: left or right edge, top or
// bottom edge (combine one of each; left | top by default).
enum MenuAlign : int {
    kMenuAlignLeft = 2,
    kMenuAlignTop = 4,
    kMenuAlignRight = 8,
    kMenuAlignBottom = 16,
};

// A pop-up menu built from a menu file of the skin:
//
//   <Menu>
//     <MenuElement name="setwnd_menu" textkey="setwnd_menu_text" icon="menu/settings.svg"/>
//     <Separator/>
//     <MenuElement name="sub" text="More"><MenuElement name="x" checkable="true"/></MenuElement>
//   </Menu>
//
// Item attributes: name, text or textkey, userdata, icon, checkable,
// checked, enabled. Contract: Create() returns null and writes a debug line
// naming the file when it is missing or malformed. Choosing an item
// (mouse or keyboard) calls the handler with its name, user data, text and
// check state (after the click toggled it); the menu closes first.
class CMenuWnd {
public:
    static std::unique_ptr<CMenuWnd> Create(std::string_view menuFile, QWidget* owner = nullptr);
    ~CMenuWnd();

    void SetCommandHandler(std::function<void(const MenuCmd&)> handler);
    // Opens the menu without waiting.
    void Show(QPoint globalPoint, int align = kMenuAlignLeft | kMenuAlignTop);
    void Close();
    QMenu* Menu() const { return menu_.get(); }

private:
    CMenuWnd() = default;

    std::unique_ptr<QMenu> menu_;
    std::function<void(const MenuCmd&)> handler_;
};

}  // namespace omni
