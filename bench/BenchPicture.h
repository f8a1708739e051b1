/*
 * Stands in for the skin's controls in benchmarks. A Picture owns its children and finds them by
 * name the way the skin's panels do. CountingKey answers as a key button with fixed values and
 * inert setters; it only counts repaint requests, so a benchmark can see how many repaints an
 * action costs.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/UiKeyButton.h"

namespace omni::bench {

// A key of the picture that only counts how often it is repainted.
class CountingKey final : public UiKeyButton {
public:
    explicit CountingKey(int position)
        : name_("key_" + std::to_string(position)), led_("light_" + std::to_string(position)) {}
    std::string GetName() const override { return name_; }
    std::string GetClass() const override { return "DeviceKeyButton"; }
    std::string GetUserData() const override { return led_; }
    UiControl* FindSubControl(std::string_view) override { return nullptr; }
    bool IsVisible() const override { return true; }
    // The only thing recorded: each repaint request adds one.
    void Invalidate() override { ++repaints; }
    void SetLight(uint32_t, int, bool) override {}
    bool IsAreaSelected() const override { return false; }
    void SetAreaSelected(bool) override {}
    void SetKeySetHidden(bool) override {}
    // Reports its key set hidden, while setting it is ignored.
    bool IsKeySetHidden() const override { return true; }

    uint64_t repaints = 0;

private:
    std::string name_, led_;
};

// A panel or a picture holding controls, found by name as the skin's are.
class Picture final : public UiControl {
public:
    Picture(std::string name, std::string cls) : name_(std::move(name)), class_(std::move(cls)) {}
    std::string GetName() const override { return name_; }
    std::string GetClass() const override { return class_; }
    int GetCount() const override { return static_cast<int>(children_.size()); }
    // Out-of-range indexes, negative ones included, give null instead of failing.
    UiControl* GetItemAt(int i) const override {
        return i >= 0 && i < GetCount() ? children_[static_cast<size_t>(i)].get() : nullptr;
    }
    UiControl* FindSubControl(std::string_view name) override {
        // Depth first: a child's own name is checked before its descendants, so the first match in
        // insertion order wins.
        for (const auto& child : children_) {
            if (child->GetName() == name) return child.get();
            if (UiControl* found = child->FindSubControl(name)) return found;
        }
        return nullptr;
    }
    template <typename T, typename... Args>
    T* Add(Args&&... args) {
        // The picture owns the child; the raw pointer returned stays valid while the picture
        // lives, since later adds move only the owning pointers.
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T* added = child.get();
        children_.push_back(std::move(child));
        return added;
    }

private:
    std::string name_, class_;
    std::vector<std::unique_ptr<UiControl>> children_;
};

}  // namespace omni::bench
