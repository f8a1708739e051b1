/*
 * Builds per-entry state from a light list in Restart and draws each entry over the frame in
 * Apply, one pass per call. Restart must run first, since Apply indexes the state vector sized
 * there. Each pass advances breath phases, spectrum counters and clock-timed blink toggles.
 */
#include "devices/effects/LedEffects.h"

#include <algorithm>
#include <array>

#include "devices/effects/LightTables.h"

namespace omni {

namespace {

enum Kind : uint8_t { kBreath = 0, kSteady = 1, kBlink = 2, kSpectrum = 3, kOff = 4 };

constexpr std::array<uint8_t, 5> kSpectrumPeriods = {28, 23, 18, 13, 7};

// Puts a table colour and a brightness into an LedColour, with the brightness as its fourth
// member.
LedColour At(const LightTables::Rgb& c, uint8_t brightness) {
    return {c.red, c.green, c.blue, brightness};
}

}  // namespace

void LedEffects::Restart(std::vector<LightInfo> list) {
    list_ = std::move(list);
    state_.assign(list_.size(), EntryState{});
    draws_ = false;
    for (size_t i = 0; i < list_.size(); ++i) {
        const LightInfo& e = list_[i];
        state_[i].blinkHalfPeriodMs = LightTables::BlinkHalfPeriodMs(e.Speed);
        state_[i].spectrumPeriod = kSpectrumPeriods[LightTables::Level(e.Speed)];
        const bool gated = e.SelectItem == kBreath || e.SelectItem == kSpectrum;
        // Steady, blink and off entries count without Present. Breath and spectrum entries count
        // only when Present is non-zero.
        draws_ = draws_ || (gated ? e.Present != 0 : e.SelectItem <= kOff);
    }
}

void LedEffects::Apply(LedColourArray& leds) {
    const uint64_t now = clock_.NowMs();
    const size_t count = std::min(list_.size(), leds.size());
    for (size_t i = 0; i < count; ++i) {
        const LightInfo& e = list_[i];
        EntryState& s = state_[i];
        const uint8_t scale = LightTables::BrightnessScale(e.Light);
        const LightTables::Rgb colour = {e.Red, e.Green, e.Blue};
        if (e.SelectItem == kBreath && e.Present) {
            const LightTables::Rgb shown = e.MultiColor ? LightTables::kHueWheel[s.hue] : colour;
            // Speed is added unclamped. With Speed 0 the phase runs 0, 4, ..., 124, and 128 wraps
            // it to 0, so one breath lasts 32 passes.
            const int phase = s.breathPhase + e.Speed + 4;
            if (phase >= 128) {
                s.breathPhase = 0;
                s.hue = s.hue + 1 > 192 ? 191 : static_cast<uint8_t>(s.hue + 1);
            } else {
                s.breathPhase = static_cast<uint8_t>(phase);
            }
            // At a curve peak of 255 and scale 255, the brightness is 255 * 255 / 256 = 254.
            leds.Set(i, At(shown, static_cast<uint8_t>(
                                      LightTables::kBreath128[s.breathPhase] * scale / 256)));
        }
        if (e.SelectItem == kSteady) leds.Set(i, At(colour, scale));
        if (e.SelectItem == kSpectrum && e.Present) {
            // The counter is pre-incremented, so with period 28 (speed level 0) the hue steps on
            // every 28th pass. It wraps from 191 to 0, staying within the six base segments.
            if (++s.spectrumCounter >= s.spectrumPeriod) {
                s.spectrumCounter = 0;
                s.hue = s.hue >= 191 ? 0 : static_cast<uint8_t>(s.hue + 1);
            }
            leds.Set(i, At(LightTables::kHueWheel[s.hue], scale));
        }
        // Every entry keeps its blink time, whatever its kind.
        if (now - s.lastToggleMs >= static_cast<uint64_t>(s.blinkHalfPeriodMs)) {
            s.blinkOn = !s.blinkOn;
            s.lastToggleMs = now;
            // Steps of 14 give 0, 14, ..., 182; then 196 exceeds 191 and wraps to 0.
            s.blinkHue = s.blinkHue + 14 > 191 ? 0 : static_cast<uint8_t>(s.blinkHue + 14);
        }
        if (e.SelectItem == kBlink) {
            if (!s.blinkOn) {
                leds.Set(i, {});
            } else {
                leds.Set(i, At(e.MultiColor ? LightTables::kHueWheel[s.blinkHue] : colour, scale));
            }
        }
        if (e.SelectItem == kOff) leds.Set(i, {});
    }
}

}  // namespace omni
