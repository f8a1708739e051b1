#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/SimTypes.h"

namespace omni {

// One appearance of one product.
struct SimAppearanceRef {
    SimProductKind product = SimProductKind::Keyboard;
    SimTransport transport = SimTransport::Cable;
    bool operator==(const SimAppearanceRef&) const = default;
};

// "keyboard", "mouse", "mousepad" or "headset", in any case.
std::optional<SimProductKind> ParseSimProduct(std::string_view word);

// A product with an optional ":" and transports joined by "+": "mouse" (its
// cable), "mouse:receiver", "mouse:cable+receiver". Nothing when the product
// is unknown or lacks a transport named.
std::optional<std::vector<SimAppearanceRef>> ParseSimAppearances(std::string_view word);

// Trimmed of spaces and tabs, and lower-cased.
std::string SimNormalWord(std::string_view word);

}  // namespace omni
