/*
 * Runs the host-side base lighting effects. Each call advances the shared BaseEffectState by one
 * frame, takes a colour from the light tables or from the LightInfo, applies the brightness level
 * and writes that colour to every LED. Breath effects index the breath table with a phase from 0
 * to 127 and change colour when the phase returns to 0. Spectrum walks hue-wheel positions 0 to
 * 191. Blink effects toggle on the clock's half-period and advance their colour on each toggle.
 */
#include "devices/effects/BaseLightEffects.h"

#include "devices/effects/LightTables.h"

namespace omni {

namespace {

using LightTables::Rgb;

constexpr uint8_t kFourColourLast = 3;

// Integer scaling by scale/256: a value of 200 at scale 128 gives 100.
uint8_t Scaled(int value, int scale) {
    return static_cast<uint8_t>(value * scale / 256);
}

int Fill(LedColourArray& leds, const LedColour& colour) {
    for (size_t i = 0; i < leds.size(); ++i)
        leds.Set(i, colour);
    return static_cast<int>(leds.size());
}

LedColour At(const Rgb& rgb, uint8_t brightness) {
    return {rgb.red, rgb.green, rgb.blue, brightness};
}

Rgb FixedColour(const LightInfo& info) {
    return {info.Red, info.Green, info.Blue};
}

// Steps the breath phase; true when a new breath begins.
bool BreathStep(BaseEffectState& state, const LightInfo& info) {
    // In the backward direction (Fx 0) the phase runs 0, 127, 126 and so on, so a breath still
    // begins each time the phase reaches 0.
    state.phase = step(info.Fx != 0, 128, state.phase, 1);
    return state.phase == 0;
}

uint8_t NextFourColour(uint8_t index) {
    return index >= kFourColourLast ? 0 : index + 1;
}

// Another effect may have left the index out of range for the four colours;
// such an index shows the first colour.
uint8_t FourColourIndex(uint8_t index) {
    return index > kFourColourLast ? 0 : index;
}

}  // namespace

uint8_t step(bool forward, uint8_t limit, uint8_t phase, uint8_t amount) {
    if (forward) {
        const int next = phase + amount;
        // Forward example: phase 127 with amount 1 and limit 128 gives 128, which reaches the
        // limit and wraps to 0.
        return next >= limit ? 0 : static_cast<uint8_t>(next);
    }
    const uint8_t next = static_cast<uint8_t>(phase - amount);
    // Backward example: from 0 with amount 1 the byte wraps to 255, which is not below 128, so the
    // result is 127.
    return next >= limit ? static_cast<uint8_t>(limit - amount) : next;
}

int BaseLightEffects::EffectBreathCycle(LedColourArray& leds, const LightInfo& info) {
    if (BreathStep(state_, info)) {
        // The index shows 176, 192 (the wheel's first colour again), then 0.
        state_.colourIndex = state_.colourIndex + 16 > 192 ? 0 : state_.colourIndex + 16;
    }
    const Rgb colour =
        info.MultiColor ? LightTables::kHueWheel[state_.colourIndex] : FixedColour(info);
    const uint8_t scale = LightTables::BrightnessScale(info.Light);
    return Fill(leds, At(colour, Scaled(LightTables::kBreath128[state_.phase], scale)));
}

int BaseLightEffects::EffectBreathFourColours(LedColourArray& leds, const LightInfo& info) {
    if (BreathStep(state_, info)) state_.colourIndex = NextFourColour(state_.colourIndex);
    const uint8_t scale = LightTables::BrightnessScale(info.Light);
    return Fill(leds, At(LightTables::kFourColours[FourColourIndex(state_.colourIndex)],
                         Scaled(LightTables::kBreath128[state_.phase], scale)));
}

int BaseLightEffects::EffectStatic(LedColourArray& leds, const LightInfo& info) {
    return Fill(leds, At(FixedColour(info), LightTables::BrightnessScale(info.Light)));
}

int BaseLightEffects::EffectSpectrum(LedColourArray& leds, const LightInfo& info) {
    state_.phase = step(info.Fx != 0, 192, state_.phase, 1);
    return Fill(leds,
                At(LightTables::kHueWheel[state_.phase], LightTables::BrightnessScale(info.Light)));
}

bool BaseLightEffects::BlinkToggleDue(const LightInfo& info) {
    const uint64_t now = clock_.NowMs();
    // The difference is unsigned. With lastToggleMs at 0, the first toggle comes once the clock
    // reads at least one half-period.
    if (now - state_.lastToggleMs <
        static_cast<uint64_t>(LightTables::BlinkHalfPeriodMs(info.Speed)))
        return false;
    state_.blinkState = !state_.blinkState;
    state_.lastToggleMs = now;
    return true;
}

int BaseLightEffects::EffectBlink(LedColourArray& leds, const LightInfo& info) {
    // The hue advances 16 positions on every toggle, including toggles to off, so each lit phase
    // shows a colour 32 positions past the previous one and wraps to 0 at 192.
    if (BlinkToggleDue(info)) state_.phase = state_.phase + 16 >= 192 ? 0 : state_.phase + 16;
    // During the off half, every LED gets a default-constructed colour, and the LED count is still
    // returned.
    if (!state_.blinkState) return Fill(leds, {});
    const Rgb colour = info.MultiColor ? LightTables::kHueWheel[state_.phase] : FixedColour(info);
    return Fill(leds, At(colour, LightTables::BrightnessScale(info.Light)));
}

int BaseLightEffects::EffectBlinkFourColours(LedColourArray& leds, const LightInfo& info) {
    // This uses the phase field shared with the other effects; NextFourColour and FourColourIndex
    // turn any value above 3 into the first colour.
    if (BlinkToggleDue(info)) state_.phase = NextFourColour(state_.phase);
    if (!state_.blinkState) return Fill(leds, {});
    return Fill(leds, At(LightTables::kFourColours[FourColourIndex(state_.phase)],
                         LightTables::BrightnessScale(info.Light)));
}

int BaseLightEffects::EffectOff(LedColourArray& leds) {
    return Fill(leds, {});
}

}  // namespace omni
