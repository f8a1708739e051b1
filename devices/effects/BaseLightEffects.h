#pragma once

#include <cstdint>

#include "devices/LightState.h"
#include "platform/Clock.h"
#include "profiles/LightInfo.h"

namespace omni {

// Phase stepping on 8-bit values. Forward: phase + amount, 0 once that reaches
// limit. Backward: phase - amount (mod 256), limit - amount when that is not
// below limit. Either way a phase left out of range by another effect comes
// back into 0..limit-1.
uint8_t step(bool forward, uint8_t limit, uint8_t phase, uint8_t amount);

// What the base effects keep between calls. A mode change leaves it alone
// unless the device resets it.
struct BaseEffectState {
    uint8_t phase = 0;
    uint8_t colourIndex = 0;
    uint8_t blinkState = 0;
    uint64_t lastToggleMs = 0;  // clock time of the last blink toggle

    bool operator==(const BaseEffectState&) const = default;
};

// The effects every device can run on the host, frame by frame.
//
// Contract: each effect reads brightness level, speed level, direction,
// multi-colour flag and colour from the LightInfo it is given, writes every
// record of `leds` (red, green, blue, brightness) and returns the LED count.
// Blink timing comes from the clock; the state is the caller's and outlives
// this object. Not thread-safe: the light thread of one device calls it.
class BaseLightEffects {
public:
    BaseLightEffects(const Clock& clock, BaseEffectState& state) : clock_(clock), state_(state) {}

    int EffectBreathCycle(LedColourArray& leds, const LightInfo& info);
    int EffectBreathFourColours(LedColourArray& leds, const LightInfo& info);
    int EffectStatic(LedColourArray& leds, const LightInfo& info);
    int EffectSpectrum(LedColourArray& leds, const LightInfo& info);
    int EffectBlink(LedColourArray& leds, const LightInfo& info);
    int EffectBlinkFourColours(LedColourArray& leds, const LightInfo& info);
    int EffectOff(LedColourArray& leds);

    BaseEffectState& State() { return state_; }

private:
    // Inverts the blink state when its half-period has passed; true when it did.
    bool BlinkToggleDue(const LightInfo& info);

    const Clock& clock_;
    BaseEffectState& state_;
};

}  // namespace omni
