/*
 * Writes key codes into a device table of three-byte slots, renumbering macro codes to download
 * slots as they are first used and falling back to the key's default for macros that no longer
 * exist.
 */
#include "devices/KeyTableImage.h"

#include <algorithm>

namespace omni {
namespace {

constexpr uint8_t kMacroPlay = 0x70;
constexpr uint8_t kMacroRepeat = 0x71;

}  // namespace

bool IsMacroCode(const KeyCode& code) {
    return code.Type == kMacroPlay || code.Type == kMacroRepeat;
}

void PutKeyCode(std::span<uint8_t> table, size_t slot, const KeyAssignment& key,
                size_t macroCount, std::vector<int>& macros) {
    // The whole slot must fit. For example, in a 30-byte table slot 9 (bytes 27 to 29) is written
    // and slot 10 is skipped.
    if (3 * slot + 2 >= table.size()) return;
    KeyCode code = key.Current;
    if (IsMacroCode(code)) {
        // For example, with `macros` empty, Value1 5 is appended and written as 0; a later key
        // with Value1 2 is written as 1, and another with 5 is written as 0 again.
        if (code.Value1 < macroCount) {
            auto at = std::find(macros.begin(), macros.end(), code.Value1);
            if (at == macros.end()) at = macros.insert(at, code.Value1);
            code.Value1 = static_cast<uint8_t>(at - macros.begin());
        } else {
            code = key.Default;
        }
    }
    table[3 * slot] = code.Type;
    table[3 * slot + 1] = code.Value1;
    table[3 * slot + 2] = code.Value2;
}

}  // namespace omni
