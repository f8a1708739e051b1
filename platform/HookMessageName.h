#pragma once

namespace omni {

// Which kind of captured event a report is about.
enum class HookInput { Keyboard, Mouse };

// The registered message name a captured event of `input` is reported under
// while capture runs with `mode`; null when that mode reports no such event
// (keyboard: 1, 2, 4, 8, 16, 32, 256, 512, 1024; mouse: 4, 8, 16, 32).
const char* HookMessageName(int mode, HookInput input);

}  // namespace omni
