/*
 * Plays a custom effect's steps on every LED. Pass reads the clock, picks the current step, adds
 * one to the shared pass counter and hands the step to the drawing method for its Mode, then moves
 * to the next step once the step's Time has run out. The drawing methods share counter_ and
 * phase_. Each compares counter_ with a gate picked by the step's speed level and moves phase_ on
 * when the gate is reached, so a smaller gate gives a faster animation. Restart resets all of
 * this, and the step timer starts on the next Pass.
 */
#include "devices/effects/CustomEffectSequence.h"

#include <algorithm>
#include <array>

#include "devices/effects/LightTables.h"

namespace omni {

namespace {

using LightTables::Rgb;

// Passes per phase step, by the step's speed level.
constexpr std::array<uint8_t, 5> kGates = {28, 23, 18, 13, 7};
// Passes per hue step of the spectrum mode. These are far fewer than kGates, so the spectrum moves
// faster. Both tables are indexed by LightTables::Level, which must give 0..4.
constexpr std::array<uint8_t, 5> kSpectrumGates = {5, 4, 3, 2, 1};

void Fill(LedColourArray& leds, const Rgb& c, uint8_t brightness) {
    for (size_t i = 0; i < leds.size(); ++i)
        leds.Set(i, {c.red, c.green, c.blue, brightness});
}

Rgb StepColour(const LightEffectStep& s) {
    return {s.Red, s.Green, s.Blue};
}

// Example: value 200 at scale 128 gives 200*128/256 = 100. With both inputs at most 255 the result
// is at most 254, so it fits the byte.
uint8_t Scaled(int value, int scale) {
    return static_cast<uint8_t>(value * scale / 256);
}

}  // namespace

void CustomEffectSequence::Restart(std::vector<LightEffectStep> steps) {
    steps_ = std::move(steps);
    index_ = 0;
    // Clearing started_ puts off taking the step's start time until the next Pass, so time before
    // that pass does not count against step 0.
    started_ = false;
    counter_ = 0;
    phase_ = 0;
    blinkOn_ = false;
    blinkHue_ = 0;
    lastToggleMs_ = 0;
}

void CustomEffectSequence::Pass(LedColourArray& leds, uint8_t liveSpeed) {
    const uint64_t now = clock_.NowMs();
    if (!started_) {
        started_ = true;
        stepStartMs_ = now;
    }
    if (index_ >= steps_.size()) index_ = 0;
    // With no steps the LEDs are cleared before steps_ is indexed, and no step time is kept.
    if (steps_.empty()) {
        leds.Clear();
        return;
    }
    const LightEffectStep s = steps_[index_];
    const size_t speed = LightTables::Level(s.Speed);
    // The counter goes up once per pass before the mode runs; each mode then tests it against its
    // own gate.
    ++counter_;
    switch (s.Mode) {
        case 0:
            Breath(leds, s, kGates[speed]);
            break;
        case 1:
            Steady(leds, s, kGates[speed]);
            break;
        case 2:
            Blink(leds, s, kGates[speed], liveSpeed);
            break;
        case 4:
            Wave(leds, s, kGates[speed]);
            break;
        case 5:
            // The spectrum's gate is kept here. At speed level 0 the phase moves every 5th pass,
            // so the 192 hues take 960 passes.
            if (counter_ >= kSpectrumGates[speed]) {
                counter_ = 0;
                phase_ = static_cast<uint8_t>((phase_ + 1) % 192);
            }
            Spectrum(leds, s);
            break;
        // Modes 3 and above 5 draw nothing, so the LEDs keep their last values.
        default:
            break;
    }
    if (counter_ == 255) counter_ = 0;
    // A negative Time counts as 0. The test is strict, so a Time of 500 ends the step only once
    // 501 ms have passed.
    if (now - stepStartMs_ > static_cast<uint64_t>(std::max(0, s.Time))) {
        // counter_ and phase_ are not reset here, so the next step starts from the phase the last
        // step reached.
        index_ = index_ + 1 < steps_.size() ? index_ + 1 : 0;
        stepStartMs_ = now;
    }
}

// phase_ walks 0..127 through kBreath128 for the brightness. Multi-colour uses only hue wheel
// entry 0.
void CustomEffectSequence::Breath(LedColourArray& leds, const LightEffectStep& s, uint8_t gate) {
    if (counter_ >= gate) {
        counter_ = 0;
        phase_ = static_cast<uint8_t>((phase_ + 1) % 128);
    }
    const Rgb colour = s.MultiColor ? LightTables::kHueWheel[0] : StepColour(s);
    const uint8_t scale = LightTables::BrightnessScale(s.Brightness);
    Fill(leds, colour, Scaled(LightTables::kBreath128[phase_], scale));
}

void CustomEffectSequence::Steady(LedColourArray& leds, const LightEffectStep& s, uint8_t gate) {
    if (counter_ >= gate) {
        counter_ = 0;
        phase_ = phase_ >= 8 ? 0 : static_cast<uint8_t>(phase_ + 1);
    }
    Fill(leds, StepColour(s), LightTables::BrightnessScale(s.Brightness));
}

// The on/off toggle is timed by the live speed's half-period, not by the gate. phase_ moves on
// every pass and picks the hue of the next on-phase.
void CustomEffectSequence::Blink(LedColourArray& leds, const LightEffectStep& s, uint8_t gate,
                                 uint8_t liveSpeed) {
    phase_ = static_cast<uint8_t>((phase_ + 1) % 128);
    if (counter_ >= gate) counter_ = 0;
    const uint64_t now = clock_.NowMs();
    // lastToggleMs_ is 0 after Restart, so the first toggle comes as soon as the clock reads at
    // least one half-period.
    if (now - lastToggleMs_ >= static_cast<uint64_t>(LightTables::BlinkHalfPeriodMs(liveSpeed))) {
        blinkOn_ = !blinkOn_;
        lastToggleMs_ = now;
        // phase_ is below 128, so the hue index stays below 142, inside the 192-entry wheel.
        blinkHue_ = static_cast<uint8_t>(phase_ + 14);
    }
    if (!blinkOn_) {
        Fill(leds, {0, 0, 0}, 0);
        return;
    }
    const Rgb colour = s.MultiColor ? LightTables::kHueWheel[blinkHue_] : StepColour(s);
    Fill(leds, colour, LightTables::BrightnessScale(s.Brightness));
}

void CustomEffectSequence::Wave(LedColourArray& leds, const LightEffectStep& s, uint8_t gate) {
    if (counter_ >= gate) {
        counter_ = 0;
        phase_ = static_cast<uint8_t>((phase_ + 1) % 192);
    }
    // The forward wave starts one place past the phase, for example at 41 at phase 40.
    uint8_t start = static_cast<uint8_t>((phase_ + 1) % 192);
    if (s.Direction != 0) {
        // The reverse start is 256 - phase - 64 as a byte: phase 10 gives 182, phase 1 gives 191.
        // Only phase 0 gives 192, which is clamped to 191.
        start = static_cast<uint8_t>(-phase_ - 64);
        if (start >= 192) start = 191;
    }
    const uint8_t scale = LightTables::BrightnessScale(s.Brightness);
    for (size_t j = 0; j < leds.size(); ++j) {
        if (s.MultiColor) {
            // Each LED is 12 hues further on, so 16 LEDs span the whole wheel.
            const Rgb& hue = LightTables::kHueWheel[(start + 12 * j) % 192];
            leds.Set(j, {hue.red, hue.green, hue.blue, scale});
        } else {
            // A single colour gets its brightness from kBreath96, offset by one LED and taken
            // modulo 96, then scaled by the step brightness.
            const uint8_t b = Scaled(scale, LightTables::kBreath96[(start + 12 * (j + 1)) % 96]);
            leds.Set(j, {s.Red, s.Green, s.Blue, b});
        }
    }
}

// Every LED shows the hue at phase_; Pass moves phase_ through 0..191.
void CustomEffectSequence::Spectrum(LedColourArray& leds, const LightEffectStep& s) {
    Fill(leds, LightTables::kHueWheel[phase_], LightTables::BrightnessScale(s.Brightness));
}

}  // namespace omni
