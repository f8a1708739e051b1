/*
 * Maps names to numbers both ways under one mutex.
 */
#include "platform/MessageRegistry.h"

namespace omni {

uint32_t MessageRegistry::Register(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    // Entries are never removed, so numbers stay dense; for example, the third distinct name gets
    // 0xC002.
    const uint32_t number = kFirst + static_cast<uint32_t>(byName_.size());
    byName_[name] = number;
    byNumber_[number] = name;
    return number;
}

std::optional<uint32_t> MessageRegistry::Find(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    return std::nullopt;
}

std::optional<std::string> MessageRegistry::NameOf(uint32_t message) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = byNumber_.find(message); it != byNumber_.end()) return it->second;
    return std::nullopt;
}

}  // namespace omni
