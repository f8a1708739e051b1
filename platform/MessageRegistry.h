#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace omni {

// Registered window messages: a name maps to one number for the life of the
// registry, numbers counted from 0xC000 as the Windows registry does.
//
// Contract: Register() of a known name returns its number again; names are
// compared exactly. Thread-safe. The application owns one registry; tests
// make their own.
class MessageRegistry {
public:
    static constexpr uint32_t kFirst = 0xC000;

    uint32_t Register(const std::string& name);
    std::optional<uint32_t> Find(const std::string& name) const;
    std::optional<std::string> NameOf(uint32_t message) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, uint32_t> byName_;
    std::map<uint32_t, std::string> byNumber_;
};

}  // namespace omni
