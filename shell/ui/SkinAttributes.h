#pragma once

#include <QString>

#include <string>
#include <string_view>

class QWidget;

namespace omni {

// The attributes of the skin, kept on a widget as dynamic properties of the
// same name (lower case).
//
// Contract: Set() stores the attribute and makes it take effect: text,
// textkey, tooltip, visible, enabled, userdata, group (joins the window's
// option group), bkcolor / textcolor ("#AARRGGBB"), width, height, font (a
// font id), mouse ("false": clicks pass through), numberonly, minvalue,
// maxvalue, maxchar (edits), cursor ("arrow", "ibeam", "wait", "cross",
// "uparrow", "size", "icon", "sizenwse", "sizenesw", "sizewe", "sizens",
// "sizeall", "no", "hand"; other names change nothing). Any other name (the images, and a custom
// control's own) is stored and the widget repainted; controls read their
// images when they paint. Get() answers what Set() stored, and the live
// value for text, visible and enabled.
namespace SkinAttributes {

void Set(QWidget* widget, std::string_view name, std::string_view value);
std::string Get(const QWidget* widget, std::string_view name);

// Makes the behaviour properties a layout file gave take effect.
void Apply(QWidget* widget);

}  // namespace SkinAttributes

}  // namespace omni
