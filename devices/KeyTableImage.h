#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "profiles/ProfileRecords.h"

namespace omni {

// Whether a code plays a macro (once or repeated).
bool IsMacroCode(const KeyCode& code);

// Writes a key's or button's code into slot `slot` of a device table (three
// bytes a slot). A macro the model still has (index below macroCount) is
// renumbered to its download slot, in order of first use, kept in `macros`;
// one it no longer has falls back to the key's default code. A slot past the
// table is left alone.
void PutKeyCode(std::span<uint8_t> table, size_t slot, const KeyAssignment& key,
                size_t macroCount, std::vector<int>& macros);

}  // namespace omni
