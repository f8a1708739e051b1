#pragma once

#include <QObject>

#include <memory>
#include <string>

class QSystemTrayIcon;

namespace omni {

class WindowImplBase;

// The program's icon in the desktop's notification area.
//
// Contract: clicks arrive as the window message given at creation, sent to
// the owner window: lParam WindowMessage::kLButtonUp for a left click,
// kRButtonUp for a right click (the owner shows its menu), kLButtonDblClk
// for a double click. IsAvailable() says whether the desktop has a
// notification area at all; without one CreateTrayIcon() returns false and
// the program must not rely on the icon (a window closed "to the tray"
// could not come back).
class CTrayIcon final : public QObject {
    Q_OBJECT
public:
    CTrayIcon();
    ~CTrayIcon() override;

    static bool IsAvailable();

    bool CreateTrayIcon(WindowImplBase* owner, uint32_t message, const std::string& iconFile,
                        const std::string& toolTip);
    void DeleteTrayIcon();
    bool IsVisible() const;
    void SetToolTip(const std::string& toolTip);

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace omni
