#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "sim/SimAppearanceRef.h"
#include "sim/SimBackend.h"

namespace omni {

constexpr char kSimulateVariable[] = "OMNIVAR512_SIMULATE";

// The appearances that the variable's comma list plugs in: "all" (every
// product on its cable), "none", or words such as "keyboard",
// "keyboard:receiver", "mouse:cable+receiver", "mousepad", "headset".
// Unknown words are written to the debug output and ignored.
std::vector<SimAppearanceRef> ParseSimulateVariable(std::string_view text);

// A backend with every product, the appearances the text names plugged in.
std::unique_ptr<SimBackend> MakeSimBackend(std::string_view text);

}  // namespace omni
