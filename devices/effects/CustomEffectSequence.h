#pragma once

#include <cstdint>
#include <vector>

#include "devices/LightState.h"
#include "platform/Clock.h"
#include "profiles/ProfileRecords.h"

namespace omni {

// Plays the steps of a custom effect (a ".light" file) one after another on
// every LED, for the modes without a built-in effect.
//
// Contract:
// - Restart() takes the steps and starts over at step 0; the step's start
//   time is taken on the first pass after it.
// - Pass() draws one pass of the current step (breath, steady, blink, wave or
//   spectrum; other step modes draw nothing) and moves to the next step once
//   more than the step's Time (ms) has passed; after the last step the first
//   follows. With no steps every LED is off.
// - No lock of its own: the owner serialises Restart() and Pass().
class CustomEffectSequence {
public:
    explicit CustomEffectSequence(const Clock& clock) : clock_(clock) {}

    void Restart(std::vector<LightEffectStep> steps);
    // `liveSpeed` is the live speed level (the blink step's half-period).
    void Pass(LedColourArray& leds, uint8_t liveSpeed);

    size_t StepIndex() const { return index_; }
    size_t StepCount() const { return steps_.size(); }

private:
    void Breath(LedColourArray& leds, const LightEffectStep& s, uint8_t gate);
    void Steady(LedColourArray& leds, const LightEffectStep& s, uint8_t gate);
    void Blink(LedColourArray& leds, const LightEffectStep& s, uint8_t gate, uint8_t liveSpeed);
    void Wave(LedColourArray& leds, const LightEffectStep& s, uint8_t gate);
    void Spectrum(LedColourArray& leds, const LightEffectStep& s);

    const Clock& clock_;
    std::vector<LightEffectStep> steps_;
    size_t index_ = 0;
    bool started_ = false;
    uint64_t stepStartMs_ = 0;
    uint8_t counter_ = 0;
    uint8_t phase_ = 0;
    bool blinkOn_ = false;
    uint8_t blinkHue_ = 0;
    uint64_t lastToggleMs_ = 0;
};

}  // namespace omni
