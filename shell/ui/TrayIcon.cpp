/*
 * Owns at most one QSystemTrayIcon. CreateTrayIcon replaces any earlier icon, loads its picture
 * through ResolveSkinImage, and turns each click into a message posted to the owner, whose lParam
 * names the kind of click.
 */
#include "shell/ui/TrayIcon.h"

#include <QIcon>
#include <QSystemTrayIcon>

#include "shell/ui/ImageString.h"
#include "shell/ui/WindowImplBase.h"
#include "shell/ui/WindowMessage.h"

namespace omni {

CTrayIcon::CTrayIcon() = default;

CTrayIcon::~CTrayIcon() {
    DeleteTrayIcon();
}

bool CTrayIcon::IsAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool CTrayIcon::CreateTrayIcon(WindowImplBase* owner, uint32_t message, const std::string& iconFile,
                               const std::string& toolTip) {
    // Deleting first means a repeated call never leaves two icons, and a failed call leaves none.
    DeleteTrayIcon();
    if (!IsAvailable()) return false;
    icon_ = std::make_unique<QSystemTrayIcon>(
        QIcon(ResolveSkinImage(QString::fromStdString(iconFile))));
    icon_->setToolTip(QString::fromStdString(toolTip));
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [owner, message](QSystemTrayIcon::ActivationReason reason) {
                uint32_t what = 0;
                switch (reason) {
                    case QSystemTrayIcon::Trigger:
                        what = WindowMessage::kLButtonUp;
                        break;
                    case QSystemTrayIcon::Context:
                        what = WindowMessage::kRButtonUp;
                        break;
                    case QSystemTrayIcon::DoubleClick:
                        what = WindowMessage::kLButtonDblClk;
                        break;
                    // Other reasons, such as a middle click, post nothing.
                    default:
                        return;
                }
                // wParam is always 0, and as a posted message the click reaches the owner only
                // after the current event returns.
                owner->PostMessage(message, 0, what);
            });
    icon_->show();
    return true;
}

void CTrayIcon::DeleteTrayIcon() {
    if (icon_) icon_->hide();
    icon_.reset();
}

bool CTrayIcon::IsVisible() const {
    return icon_ && icon_->isVisible();
}

void CTrayIcon::SetToolTip(const std::string& toolTip) {
    if (icon_) icon_->setToolTip(QString::fromStdString(toolTip));
}

}  // namespace omni
