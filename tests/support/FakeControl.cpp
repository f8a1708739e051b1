/*
 * Implements the in-memory control tree used in place of the skin. Each node owns its children
 * through unique_ptr, keeps a raw parent pointer, and answers capability casts from a fixed table
 * that maps its class string to a bit set. Name lookups walk the children depth-first; selection
 * and value setters keep simple range rules, and every notification climbs from the sender to the
 * nearest ancestor with a hook.
 */
#include "tests/support/FakeControl.h"

#include <algorithm>

#include "platform/ControlName.h"

namespace omni::test {

FakeControl::FakeControl(std::string name, std::string cls)
    : name_(std::move(name)), class_(std::move(cls)) {}

FakeControl::~FakeControl() = default;

// One function-local static shared by every FakeControl; while empty, SetTextKey uses the key
// itself as the text.
std::function<std::string(const std::string&)>& FakeControl::TextResolver() {
    static std::function<std::string(const std::string&)> resolver;
    return resolver;
}

// The returned pointer stays valid after later additions, since the vector holds unique_ptrs and
// the child itself never moves.
FakeControl* FakeControl::AddChild(std::string name, std::string cls) {
    auto child = std::make_unique<FakeControl>(std::move(name), std::move(cls));
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

// Null when no descendant has that name or when the one found is not a FakeControl.
FakeControl* FakeControl::Child(std::string_view name) {
    return dynamic_cast<FakeControl*>(FindSubControl(name));
}

// Example: "DeviceKeyButton" maps to kSelectable|kKeyButton, so AsSelectable and AsKeyButton
// return this and AsValue returns null; a class not in the table plays no kind.
bool FakeControl::Plays(Kind kind) const {
    static const std::map<std::string, int, std::less<>> kKinds = {
        {"Control", kSelectable | kValue | kList | kPalette | kKeyButton},
        {"Option", kSelectable},
        {"CheckBox", kSelectable},
        {"Button", kSelectable},
        {"ListLabelElement", kSelectable},
        {"DeviceKeyButton", kSelectable | kKeyButton},
        {"Slider", kValue},
        {"Progress", kValue},
        {"CircleProgress", kValue},
        {"Edit", kValue},
        {"Combo", kList},
        {"List", kList},
        {"TabLayout", kList},
        {"ColorPalette", kPalette},
    };
    const auto found = kKinds.find(class_);
    return found != kKinds.end() && (found->second & kind) != 0;
}

void FakeControl::SetNotifyHook(std::function<void(TNotifyUI&)> hook) {
    notifyHook_ = std::move(hook);
}

UiControl* FakeControl::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

int FakeControl::GetItemIndex(const UiControl* child) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

// Preorder: each child's own name is checked before its descendants, earlier children first, and
// the first match wins; the node itself is never compared.
UiControl* FakeControl::FindSubControl(std::string_view name) {
    for (auto& child : children_) {
        if (NameEquals(child->name_, name)) return child.get();
        if (UiControl* found = child->FindSubControl(name)) return found;
    }
    return nullptr;
}

// On success the tree takes ownership and will delete the control; a non-FakeControl is refused
// and left with the caller.
bool FakeControl::Add(UiControl* child) {
    auto* fake = dynamic_cast<FakeControl*>(child);
    if (!fake) return false;
    fake->parent_ = this;
    children_.emplace_back(fake);
    return true;
}

// The removed child is destroyed; the selection is pulled back to the last remaining index, so
// with three items and index 2 selected, one removal leaves index 1 and emptying the list leaves
// -1.
bool FakeControl::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return false;
    children_.erase(children_.begin() + index);
    if (curSel_ >= GetCount()) curSel_ = GetCount() - 1;
    return true;
}

void FakeControl::RemoveAll() {
    children_.clear();
    curSel_ = -1;
}

// The key is kept and the text is resolved now, so changing the resolver later does not update
// existing text.
void FakeControl::SetTextKey(const std::string& key) {
    textKey_ = key;
    text_ = TextResolver() ? TextResolver()(key) : key;
}

std::string FakeControl::GetAttribute(std::string_view name) const {
    auto it = attributes_.find(std::string(name));
    return it == attributes_.end() ? std::string() : it->second;
}

// Setting the same state does nothing, so no SelectChanged notification is raised.
void FakeControl::SetSelected(bool s, bool notify) {
    if (selected_ == s) return;
    selected_ = s;
    if (notify) Raise(NotifyType::SelectChanged);
}

// The upper bound is never below `min_`, which keeps std::clamp's precondition: with min 10 and
// max 5, SetValue(7) stores 10.
void FakeControl::SetValue(int v) { value_ = std::clamp(v, min_, std::max(min_, max_)); }

bool FakeControl::SelectItem(int index, bool notify) {
    // -1 selects nothing, as a combo does.
    if (index == -1) {
        curSel_ = -1;
        return true;
    }
    if (index < 0 || index >= GetCount()) return false;
    const int old = curSel_;
    curSel_ = index;
    // ItemSelect carries the new index in wParam and the old one in lParam, and is raised only
    // when asked for and the index changed.
    if (notify && old != index) Raise(NotifyType::ItemSelect, static_cast<uintptr_t>(index), old);
    return true;
}

// A list item is a "ListLabelElement" child named by its text, so it answers only as selectable.
UiControl* FakeControl::AddListItem(const ListItemSpec& entry) {
    FakeControl* item = AddChild(entry.text, "ListLabelElement");
    item->text_ = entry.text;
    item->textIsKey_ = entry.textIsKey;
    item->userData_ = entry.userData;
    item->visible_ = entry.visible;
    item->listItemHeight_ = entry.height;
    return item;
}

void FakeControl::SetKeySetHidden(bool h) {
    if (keySetHidden_ == h) return;
    keySetHidden_ = h;
    // Invalidate, and so its counter, runs only on an actual change.
    Invalidate();
}

void FakeControl::Raise(NotifyType type, uintptr_t wParam, intptr_t lParam) {
    const FakeControl* root = this;
    while (root->parent_ && !root->notifyHook_) root = root->parent_;
    if (!root->notifyHook_) return;
    TNotifyUI msg{type, this, wParam, lParam};
    root->notifyHook_(msg);
}

}  // namespace omni::test
