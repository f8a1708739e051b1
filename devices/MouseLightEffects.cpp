/*
 * Steps the mouse's own light effects one frame at a time over its 15 LEDs, painting LEDs group by
 * group in the wave and cycle effects and one by one in the reactive effect. The wave and cycle
 * effects share position_ as their place on the hue wheel or breath table. The reactive effect
 * uses per-LED level, direction and hue, which Trigger() sets. Reset() rewinds this state and the
 * reaction buffers when a mode starts.
 */
#include "devices/MouseLightEffects.h"

#include <algorithm>

#include "devices/effects/BaseLightEffects.h"
#include "devices/effects/LightTables.h"

namespace omni {
namespace {

// The hue wheel is indexed modulo 192 and the breath table modulo 96.
constexpr uint8_t kWheelSpan = 192;
constexpr uint8_t kBreathSpan = 96;
constexpr uint8_t kGroupSpacing = 7;
constexpr uint8_t kCycleSpacing = 12;
constexpr int kCycleMode = 5;

// The brightness is clamped into 0..255 and becomes the fourth component of the LED record.
LedColour At(const LightTables::Rgb& rgb, int brightness) {
    return {rgb.red, rgb.green, rgb.blue, static_cast<uint8_t>(std::clamp(brightness, 0, 255))};
}

LightTables::Rgb Chosen(const LightInfo& info) {
    return {info.Red, info.Green, info.Blue};
}

// Only the first count entries are painted, so the unused third slot of a two-LED group is never
// touched.
void PaintGroup(LedColourArray& leds, const MouseLightEffects::Group& group, const LedColour& c) {
    for (size_t n = 0; n < group.count; ++n)
        leds.Set(group.leds[n], c);
}

}  // namespace

// The table is built once on first use and shared by every instance.
const std::array<MouseLightEffects::Group, MouseLightEffects::kGroups>& MouseLightEffects::Groups() {
    static const std::array<Group, kGroups> groups = {{
        {{0, 13, 0}, 2},
        {{1, 12, 0}, 2},
        {{2, 11, 0}, 2},
        {{3, 10, 0}, 2},
        {{4, 9, 0}, 2},
        {{5, 8, 0}, 2},
        {{6, 14, 7}, 3},
    }};
    return groups;
}

void MouseLightEffects::EffectMouseWave(LedColourArray& leds, const LightInfo& info) {
    const int scale = LightTables::BrightnessScale(info.Light);
    const bool forward = info.Fx != 0;
    if (info.MultiColor) {
        position_ = step(forward, kWheelSpan, position_, 1);
        for (size_t i = 0; i < kGroups; ++i) {
            // Each group sits 7 wheel entries after the one before. With position 10, group 3 gets
            // hue (10 + 1 + 21) % 192 = 32.
            const size_t hue = (position_ + 1 + kGroupSpacing * i) % kWheelSpan;
            PaintGroup(leds, Groups()[i], At(LightTables::kHueWheel[hue], scale));
        }
        return;
    }
    position_ = step(forward, kBreathSpan, position_, 1);
    for (size_t i = 0; i < kGroups; ++i) {
        const size_t phase = (position_ + 1 + kGroupSpacing * i) % kBreathSpan;
        // The breath value scales the brightness out of 256. For example, scale 200 with a table
        // value of 128 gives 100.
        PaintGroup(leds, Groups()[i],
                   At(Chosen(info), scale * LightTables::kBreath96[phase] / 256));
    }
}

void MouseLightEffects::EffectMouseCycle(LedColourArray& leds, const LightInfo& info,
                                         ReactionBuffers& reaction) {
    const int scale = LightTables::BrightnessScale(info.Light);
    const bool forward = info.Fx != 0;
    position_ = step(forward, kWheelSpan, position_, 1);
    reaction.MarkRingActive();
    reaction.RotateRing(forward);
    for (size_t i = 0; i < kGroups; ++i) {
        reaction.DecayIntensity(i, kCycleMode);
        // While the leading LED of the turn is lit, groups keep their colour.
        const bool marked = reaction.intensity[forward ? 0 : 6] != 0;
        const Group& group = Groups()[i];
        LightTables::Rgb colour = Chosen(info);
        if (info.MultiColor) {
            // In multicolour, position_ moves 12 more entries per group. Each call therefore
            // leaves it 84 entries past the single step, and the next call's hues start there.
            position_ = static_cast<uint8_t>((position_ + kCycleSpacing) % kWheelSpan);
            if (marked) {
                // While marked, the group keeps the colour its first LED already holds, which is
                // the colour from the previous frame.
                const LedColour first = leds.Get(group.leds[0]);
                colour = {first.red, first.green, first.blue};
            } else {
                colour = LightTables::kHueWheel[position_];
            }
        }
        // The group's reaction intensity, out of 256, dims the brightness.
        PaintGroup(leds, group, At(colour, scale * reaction.intensity[i] / 256));
    }
}

void MouseLightEffects::EffectMouseReactive(LedColourArray& leds, const LightInfo& info) {
    const int scale = LightTables::BrightnessScale(info.Light);
    for (size_t led = 0; led < kLeds; ++led) {
        if (rising_[led]) {
            // After Trigger() sets level 255 and rising, the first step leaves 255 and turns the
            // LED to falling. It then drops by 15 each step and reaches 0 after 17 more steps.
            level_[led] = static_cast<uint8_t>(std::min(level_[led] + kReactiveStep, 255));
            if (level_[led] == 255) rising_[led] = false;
        } else {
            level_[led] = static_cast<uint8_t>(std::max(level_[led] - kReactiveStep, 0));
        }
        const LightTables::Rgb colour =
            info.MultiColor ? LightTables::kHueWheel[wheel_[led]] : Chosen(info);
        leds.Set(led, At(colour, scale * level_[led] / 256));
    }
}

void MouseLightEffects::Trigger() {
    for (size_t led = 0; led < kLeds; ++led) {
        rising_[led] = true;
        level_[led] = 255;
        // random_ is default-seeded, so the same sequence of hues follows each start.
        wheel_[led] = static_cast<uint8_t>(random_() % kWheelSpan);
    }
}

void MouseLightEffects::Reset(ReactionBuffers& reaction) {
    position_ = 0;
    level_.fill(0);
    rising_.fill(false);
    reaction.ClearReaction();
    // wheel_ is left as it was; only position, levels, directions and the reaction buffers are
    // reset.
    reaction.ring[0] = 1;
}

}  // namespace omni
