/*
 * Both lookups search one table linearly, so a new enum value needs an entry there, or its text
 * comes back empty.
 */
#include "platform/NotifyType.h"

#include <utility>

namespace omni {

namespace {

// Every value once, with its type text.
constexpr std::pair<NotifyType, std::string_view> kTexts[] = {
    {NotifyType::Click, "click"},
    {NotifyType::DbClick, "dbclick"},
    {NotifyType::SelectEnd, "click_select_end"},
    {NotifyType::SelectChanged, "selectchanged"},
    {NotifyType::ValueChanged, "valuechanged"},
    {NotifyType::MoveValueChanged, "movevaluechanged"},
    {NotifyType::ItemSelect, "itemselect"},
    {NotifyType::ItemClick, "itemclick"},
    {NotifyType::ItemActivate, "itemactivate"},
    {NotifyType::TextChanged, "textchanged"},
    {NotifyType::Return, "return"},
    {NotifyType::KillFocus, "killfocus"},
    {NotifyType::SetFocus, "setfocus"},
    {NotifyType::MouseEnter, "msenter"},
    {NotifyType::MouseLeave, "msleave"},
    {NotifyType::Menu, "menu"},
    {NotifyType::ColorChanged, "colorchanged"},
    {NotifyType::Timer, "timer"},
    {NotifyType::WindowInit, "windowinit"},
    {NotifyType::WindowSize, "windowsize"},
    {NotifyType::MenuCommand, "menucommand"},
    {NotifyType::Hook, "hook"},
};

}  // namespace

std::string_view NotifyTypeText(NotifyType type) {
    for (const auto& [value, text] : kTexts) {
        if (value == type) return text;
    }
    return {};
}

std::optional<NotifyType> NotifyTypeOf(std::string_view text) {
    for (const auto& [value, known] : kTexts) {
        // The comparison is case-sensitive: "Click" yields none, while "click" yields Click.
        if (known == text) return value;
    }
    return std::nullopt;
}

}  // namespace omni
