/*
 * Holds per-LED reaction intensities and a ring of marks. Marked LEDs are set to 255, the ring
 * rotates one place per call, and intensities fade through ordered decay tables until
 * ClearReaction zeroes both arrays.
 */
#include "devices/effects/ReactionBuffers.h"

#include <algorithm>

namespace omni {

namespace {

// One decay rule: intensities of at least `from` lose `amount`.
struct DecayRule {
    int from;
    uint8_t amount;
};

// Sets end with the rule every non-zero intensity matches.
constexpr DecayRule kDecayMode0[] = {{128, 40}, {64, 30}, {32, 15}, {17, 8}, {1, 1}};
constexpr DecayRule kDecayMode29[] = {{144, 45}, {128, 40}, {112, 35}, {96, 30}, {80, 25},
                                      {64, 20},  {32, 10},  {17, 5},   {1, 1}};
constexpr DecayRule kDecayOther[] = {{128, 40}, {64, 30}, {32, 10}, {17, 8}, {1, 1}};

template <size_t N>
uint8_t Decayed(uint8_t v, const DecayRule (&rules)[N]) {
    for (const DecayRule& rule : rules) {
        if (v >= rule.from) return static_cast<uint8_t>(v - std::min<int>(v, rule.amount));
    }
    return v;
}

}  // namespace

void ReactionBuffers::DecayIntensity(size_t led, int variant) {
    if (led >= intensity.size()) return;
    uint8_t& v = intensity[led];
    if (variant == 0) {
        v = Decayed(v, kDecayMode0);
    } else if (variant == 29) {
        v = Decayed(v, kDecayMode29);
    } else {
        v = Decayed(v, kDecayOther);
    }
}

void ReactionBuffers::MarkRingActive() {
    for (size_t i = 0; i < kRingMarkCount; ++i) {
        if (ring[i]) intensity[i] = 255;
    }
}

void ReactionBuffers::RotateRing(bool forward) {
    if (forward) {
        // Forward moves the last element to the front and every other element one index up.
        std::rotate(ring.rbegin(), ring.rbegin() + 1, ring.rend());
    } else {
        std::rotate(ring.begin(), ring.begin() + 1, ring.end());
    }
}

void ReactionBuffers::ClearReaction() {
    intensity.fill(0);
    ring.fill(0);
}

}  // namespace omni
