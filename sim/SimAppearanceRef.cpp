/*
 * Parses command words naming simulated products and their appearances. Each parser first
 * normalises the word with SimNormalWord, then matches the product against a fixed name table. An
 * appearance list is accepted only when every named transport is one that some appearance model of
 * that product uses.
 */
#include "sim/SimAppearanceRef.h"

#include <cctype>

#include "sim/SimLayouts.h"

namespace omni {
namespace {

struct ProductName {
    const char* name;
    SimProductKind kind;
};

constexpr ProductName kProductNames[] = {
    {"keyboard", SimProductKind::Keyboard},
    {"mouse", SimProductKind::Mouse},
    {"mousepad", SimProductKind::MousePad},
    {"headset", SimProductKind::Headset},
};

// True when any appearance model of the product has this transport, so "mouse:receiver" fails for
// a product whose models list no receiver.
bool HasTransport(SimProductKind kind, SimTransport transport) {
    for (const SimAppearanceModel& a : SimAppearancesOf(kind)) {
        if (a.transport == transport) return true;
    }
    return false;
}

}  // namespace

std::string SimNormalWord(std::string_view word) {
    size_t first = 0, last = word.size();
    while (first < last && (word[first] == ' ' || word[first] == '\t'))
        ++first;
    // The leading trim removes only spaces and tabs, but the trailing trim also removes CR and LF,
    // so a line read with its newline still matches.
    while (last > first && (word[last - 1] == ' ' || word[last - 1] == '\t' ||
                            word[last - 1] == '\r' || word[last - 1] == '\n')) {
        --last;
    }
    std::string out(word.substr(first, last - first));
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<SimProductKind> ParseSimProduct(std::string_view word) {
    const std::string normal = SimNormalWord(word);
    for (const ProductName& p : kProductNames) {
        if (normal == p.name) return p.kind;
    }
    return std::nullopt;
}

std::optional<std::vector<SimAppearanceRef>> ParseSimAppearances(std::string_view word) {
    const std::string normal = SimNormalWord(word);
    const size_t colon = normal.find(':');
    const auto product = ParseSimProduct(normal.substr(0, colon));
    if (!product) return std::nullopt;
    // Without a colon the result is one ref with the default transport, Cable.
    if (colon == std::string::npos) return std::vector<SimAppearanceRef>{{*product}};

    std::vector<SimAppearanceRef> out;
    std::string_view rest = std::string_view(normal).substr(colon + 1);
    for (;;) {
        const size_t plus = rest.find('+');
        const std::string_view name = rest.substr(0, plus);
        SimTransport transport;
        if (name == "cable") {
            transport = SimTransport::Cable;
        } else if (name == "receiver") {
            transport = SimTransport::Receiver;
        } else {
            return std::nullopt;
        }
        if (!HasTransport(*product, transport)) return std::nullopt;
        out.push_back({*product, transport});
        // The list splits on '+', so "cable+receiver" yields two refs. An empty part, as in
        // "mouse:" or "cable+", matches no name and fails the whole word; "cable+cable" gives two
        // equal refs.
        if (plus == std::string_view::npos) break;
        rest = rest.substr(plus + 1);
    }
    return out;
}

}  // namespace omni
