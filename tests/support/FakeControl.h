#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/UiColorPalette.h"
#include "platform/UiKeyButton.h"
#include "platform/UiListControl.h"
#include "platform/UiSelectable.h"
#include "platform/UiValueControl.h"
#include "tests/support/NotifyTypePrinter.h"

namespace omni::test {

// A control tree in memory, standing in for the skin in core tests.
//
// Every kind of control is one FakeControl; the class string says what it
// is and which capabilities it answers, as the skin's widget of that class
// would: "Option", "CheckBox", "Button" and "ListLabelElement" are
// selectable, "Slider", "Progress", "CircleProgress" and "Edit" have a value,
// "Combo", "List" and "TabLayout" are lists, "ColorPalette" a palette,
// "DeviceKeyButton" a selectable key button. The default class "Control"
// plays every kind; any other class (containers, labels) none. The state of
// every kind stays readable on the fake itself. Children are owned. Setters
// that may notify call the tree's notify hook (set on the root) with the
// same types the skin sends.
class FakeControl : public UiSelectable,
                    public UiValueControl,
                    public UiListControl,
                    public UiColorPalette,
                    public UiKeyButton {
public:
    FakeControl(std::string name, std::string cls = "Control");
    ~FakeControl() override;

    // Building.
    FakeControl* AddChild(std::string name, std::string cls = "Control");
    FakeControl* Child(std::string_view name);  // FindSubControl as FakeControl
    void SetNotifyHook(std::function<void(TNotifyUI&)> hook);

    // UiControl.
    UiSelectable* AsSelectable() override { return Plays(kSelectable) ? this : nullptr; }
    UiValueControl* AsValue() override { return Plays(kValue) ? this : nullptr; }
    UiListControl* AsList() override { return Plays(kList) ? this : nullptr; }
    UiColorPalette* AsPalette() override { return Plays(kPalette) ? this : nullptr; }
    UiKeyButton* AsKeyButton() override { return Plays(kKeyButton) ? this : nullptr; }
    std::string GetName() const override { return name_; }
    std::string GetClass() const override { return class_; }
    std::string GetUserData() const override { return userData_; }
    void SetUserData(const std::string& data) override { userData_ = data; }
    UiControl* GetParent() const override { return parent_; }
    int GetCount() const override { return static_cast<int>(children_.size()); }
    UiControl* GetItemAt(int index) const override;
    int GetItemIndex(const UiControl* child) const override;
    UiControl* FindSubControl(std::string_view name) override;
    bool Add(UiControl* child) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;
    bool IsVisible() const override { return visible_; }
    void SetVisible(bool v) override { visible_ = v; }
    bool IsEnabled() const override { return enabled_; }
    void SetEnabled(bool e) override { enabled_ = e; }
    std::string GetText() const override { return text_; }
    void SetText(const std::string& t) override {
        text_ = t;
        textKey_.clear();
    }
    void SetTextKey(const std::string& key) override;
    std::string GetTextKey() const override { return textKey_; }
    void SetToolTip(const std::string& t) override { toolTip_ = t; }
    const std::string& ToolTip() const { return toolTip_; }
    Argb GetBkColor() const override { return bkColor_; }
    void SetBkColor(Argb c) override { bkColor_ = c; }
    void SetAttribute(std::string_view name, std::string_view value) override {
        attributes_[std::string(name)] = std::string(value);
    }
    std::string GetAttribute(std::string_view name) const override;
    void SetFocus() override { ++focusCount_; }
    void Invalidate() override { ++invalidateCount_; }
    bool IsSelected() const override { return selected_; }
    void SetSelected(bool s, bool notify = false) override;
    int GetValue() const override { return value_; }
    void SetValue(int v) override;
    int GetMinValue() const override { return min_; }
    int GetMaxValue() const override { return max_; }
    void SetMinValue(int v) override { min_ = v; }
    void SetMaxValue(int v) override { max_ = v; }
    int GetCurSel() const override { return curSel_; }
    bool SelectItem(int index, bool notify = false) override;
    UiControl* AddListItem(const ListItemSpec& entry) override;
    Argb GetSelectColor() const override { return selectColor_; }
    void SetSelectColor(Argb c) override { selectColor_ = c; }
    void SetLight(uint32_t rgb, int level, bool on) override {
        lightColour_ = rgb;
        lightLevel_ = level;
        lightOn_ = on;
    }
    bool IsAreaSelected() const override { return areaSelected_; }
    void SetAreaSelected(bool s) override { areaSelected_ = s; }
    void SetKeySetHidden(bool h) override;
    bool IsKeySetHidden() const override { return keySetHidden_; }

    // What the tests look at.
    uint32_t lightColour_ = 255;
    int lightLevel_ = 200;
    bool lightOn_ = false;
    int invalidateCount_ = 0;
    int focusCount_ = 0;
    int listItemHeight_ = 0;
    bool textIsKey_ = false;
    std::string toolTip_;

    // Resolves language keys for SetTextKey(); by default the key itself.
    static std::function<std::string(const std::string&)>& TextResolver();

private:
    enum Kind { kSelectable = 1, kValue = 2, kList = 4, kPalette = 8, kKeyButton = 16 };
    bool Plays(Kind kind) const;
    void Raise(NotifyType type, uintptr_t wParam = 0, intptr_t lParam = 0);

    std::string name_, class_, userData_, text_, textKey_;
    FakeControl* parent_ = nullptr;
    std::vector<std::unique_ptr<FakeControl>> children_;
    std::function<void(TNotifyUI&)> notifyHook_;
    std::map<std::string, std::string> attributes_;
    bool visible_ = true, enabled_ = true, selected_ = false, areaSelected_ = false;
    bool keySetHidden_ = true;
    int value_ = 0, min_ = 0, max_ = 100, curSel_ = -1;
    Argb bkColor_ = 0, selectColor_ = 0;
};

}  // namespace omni::test
