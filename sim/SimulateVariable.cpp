/*
 * Turns the simulate variable's comma list into appearance references, keeping first-seen order
 * and dropping repeats, and builds a backend with those appearances plugged in. Each word is
 * normalised, then read as "none", "all" or appearance words; unknown words are reported and
 * skipped.
 */
#include "sim/SimulateVariable.h"

#include <algorithm>
#include <string>

#include "platform/DebugOutput.h"

namespace omni {

std::vector<SimAppearanceRef> ParseSimulateVariable(std::string_view text) {
    std::vector<SimAppearanceRef> out;
    auto add = [&out](const SimAppearanceRef& ref) {
        // Repeats are dropped, so an appearance named twice is plugged only once.
        if (std::find(out.begin(), out.end(), ref) == out.end()) out.push_back(ref);
    };
    size_t start = 0;
    // The <= lets the text after the last comma be read. For "a,b", the first comma at 1 gives "a"
    // and start 2; find then returns npos, min clamps it to 3 and gives "b", and start 4 ends the
    // loop.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string word = SimNormalWord(text.substr(start, comma - start));
        start = comma + 1;
        // Empty words, such as those from ",," or a trailing comma, are skipped.
        if (word.empty() || word == "none") continue;
        if (word == "all") {
            for (SimProductKind kind : {SimProductKind::Keyboard, SimProductKind::Mouse,
                                        SimProductKind::MousePad, SimProductKind::Headset}) {
                add({kind, SimTransport::Cable});
            }
        } else if (auto refs = ParseSimAppearances(word)) {
            for (const SimAppearanceRef& ref : *refs)
                add(ref);
        } else {
            DebugOutput::Writef("%s: unknown device \"%s\" ignored", kSimulateVariable,
                                word.c_str());
        }
    }
    return out;
}

std::unique_ptr<SimBackend> MakeSimBackend(std::string_view text) {
    auto backend = std::make_unique<SimBackend>();
    for (const SimAppearanceRef& ref : ParseSimulateVariable(text)) {
        // Plugs each parsed appearance on the product it names, in the order parsed.
        backend->Product(ref.product).Plug(ref.transport);
    }
    return backend;
}

}  // namespace omni
