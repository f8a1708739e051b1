// The effects of the keyboard's mode table.
#include <algorithm>

#include "devices/effects/KeyboardLighting.h"

namespace omni {

namespace {

using LightTables::kHueWheel;
using LightTables::kKeyGrid;
using LightTables::kNoPosition;
using LightTables::Rgb;

constexpr uint8_t kHues = 192;      // hue indices a wave runs through
constexpr size_t kSweepKeys = 126;  // sweep-list entries some effects stop at

// The product is divided by 256, so a full scale never quite reaches full value: Scaled(255, 255)
// is 254 and Scaled(200, 128) is 100.
uint8_t Scaled(int value, int scale) {
    return static_cast<uint8_t>(value * scale / 256);
}
uint8_t Scale(const LightInfo& info) {
    return LightTables::BrightnessScale(info.Light);
}
// Any nonzero Fx counts as forward, not only 1.
bool Forward(const LightInfo& info) {
    return info.Fx != 0;
}
Rgb SingleColour(const LightInfo& info) {
    return {info.Red, info.Green, info.Blue};
}

// Calls f(position) for every position of grid column c.
template <typename F>
void ForColumn(int c, F&& f) {
    for (uint8_t p : kKeyGrid[c]) {
        if (p != kNoPosition) f(p);
    }
}

// Calls f(k, position) for the first `count` sweep-list entries that hold a position.
template <typename F>
void ForSweep(size_t count, F&& f) {
    // k counts every entry, including the ones without a position, so a gap in the sweep list
    // still takes its place in a wave's offset.
    for (size_t k = 0; k < count; ++k) {
        const uint8_t p = LightTables::kSweepList[k];
        if (p != kNoPosition) f(k, p);
    }
}

// Calls f(position) for every keyboard position of ring r.
template <typename F>
void ForRing(size_t r, F&& f) {
    for (uint8_t entry : LightTables::kRings[r]) {
        const uint8_t p = LightTables::KeyboardPosition(entry);
        if (p != kNoPosition) f(p);
    }
}

// Secondary mode -> hue of mode 17; other secondary modes show kPresetHueOther.
constexpr std::array<uint8_t, 4> kPresetHues = {0, 25, 70, 95};
constexpr uint8_t kPresetHueOther = 174;

// Twinkle counters run through the 192 entries of the pulse curve. A counter
// that starts on or steps past the last one (mode 13 steps by 2 from odd
// seeds) starts over rather than reading beyond the curve.
constexpr uint8_t kTwinkleEnd = 192;

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

LightTables::Rgb KeyboardLighting::PositionColour(size_t position, const LightInfo& info) const {
    // In multi-colour mode the hue comes from the position's colourIndex, so an effect that uses
    // this must have set that index (LightUp, EffectRain and the twinkle effects do); in
    // single-colour mode the index is ignored.
    return info.MultiColor ? kHueWheel[state_.colourIndex[position]] : SingleColour(info);
}

void KeyboardLighting::Show(size_t position, const Rgb& colour, uint8_t brightness) {
    leds_.Set(position, {colour.red, colour.green, colour.blue, brightness});
}

void KeyboardLighting::ShowByIntensity(size_t position, const LightInfo& info) {
    // The brightness is the level's scale times the position's intensity over 256: intensity 255
    // under scale 200 gives 199, and intensity 0 shows the colour fully dark.
    Show(position, PositionColour(position, info), Scaled(Scale(info), Intensity(position)));
}

void KeyboardLighting::LightUp(size_t position, const LightInfo& info) {
    Intensity(position) = 255;
    // A single-colour light keeps the info colour, so only multi-colour mode draws a new hue.
    if (info.MultiColor) state_.colourIndex[position] = Random(192);
}

// ---------------------------------------------------------------------------
// Waves over the grid

void KeyboardLighting::EffectColumnWave(const LightInfo& info) {
    const uint8_t scale = Scale(info);
    if (info.MultiColor) {
        // Phase is stepped once per call, in the direction Fx picks, through the 192 hue indices;
        // the single-colour branch below steps it through 96 breath entries instead.
        Phase() = step(Forward(info), kHues, Phase(), 1);
        for (int c = 0; c < LightTables::kGridColumns; ++c) {
            // Each column sits 7 hue indices past its left neighbour, plus 1: with Phase 190,
            // column 1 shows hue (190 + 1 + 7) % 192 = 6.
            const Rgb& hue = kHueWheel[(Phase() + 1 + 7 * c) % kHues];
            ForColumn(c, [&](uint8_t p) { Show(p, hue, scale); });
        }
        return;
    }
    Phase() = step(Forward(info), 96, Phase(), 1);
    for (int c = 0; c < LightTables::kGridColumns; ++c) {
        // The same offsets index the 96-entry breath curve, and the curve value scales the level,
        // so the colour stays fixed while the brightness rolls across the columns.
        const uint8_t b = Scaled(scale, LightTables::kBreath96[(Phase() + 1 + 7 * c) % 96]);
        ForColumn(c, [&](uint8_t p) { Show(p, SingleColour(info), b); });
    }
}

void KeyboardLighting::EffectSweep(const LightInfo& info) {
    const uint8_t scale = Scale(info);
    // The sweep runs against the chosen direction.
    if (info.MultiColor) {
        Phase() = step(!Forward(info), kHues, Phase(), 1);
        ForSweep(kSweepKeys, [&](size_t k, uint8_t p) {
            // Only the first 126 sweep entries are drawn, each 5 hue indices past the one before:
            // with Phase 10, entry 40 shows hue (10 + 200) % 192 = 18.
            Show(p, kHueWheel[(Phase() + 5 * k) % kHues], scale);
        });
        return;
    }
    Phase() = step(!Forward(info), 96, Phase(), 1);
    ForSweep(kSweepKeys, [&](size_t k, uint8_t p) {
        Show(p, SingleColour(info), Scaled(scale, LightTables::kBreath96[(Phase() + 5 * k) % 96]));
    });
}

void KeyboardLighting::EffectBreathCycle(const LightInfo& info) {
    // Phase wraps from 127 to 0 whatever Fx says, so this effect always runs forward through the
    // 128-entry breath curve.
    Phase() = Phase() + 1 >= 128 ? 0 : Phase() + 1;
    const uint8_t b = Scaled(LightTables::kBreath128[Phase()], Scale(info));
    for (int c = 0; c < LightTables::kGridColumns; ++c) {
        // In multi-colour mode each column keeps the fixed hue 7 * c; only the shared brightness b
        // breathes.
        const Rgb colour = info.MultiColor ? kHueWheel[7 * c] : SingleColour(info);
        ForColumn(c, [&](uint8_t p) { Show(p, colour, b); });
    }
}

void KeyboardLighting::EffectStatic(const LightInfo& info) {
    const uint8_t scale = Scale(info);
    if (!info.MultiColor) {
        for (size_t i = 0; i < kPositionCount; ++i)
            Show(i, SingleColour(info), scale);
        return;
    }
    // n is lowered by 12 before each ring is drawn, so ring 0 shows hue 138, ring 11 shows 6, and
    // ring 12 wraps to 150 (6 - 12 < 0), then ring 13 shows 138 again; no phase is used, so every
    // call draws the same frame.
    int n = 150;
    for (size_t r = 0; r < LightTables::kRings.size(); ++r) {
        n = n - 12 < 0 ? 150 : n - 12;
        ForRing(r, [&](uint8_t p) { Show(p, kHueWheel[n], scale); });
    }
}

void KeyboardLighting::EffectRowWave(const LightInfo& info) {
    const uint8_t scale = Scale(info);
    // The hue wheel is used whatever MultiColor says; rows are 24 hue indices apart, and the grid
    // is indexed column first.
    Phase() = step(Forward(info), kHues, Phase(), 1);
    for (int r = 0; r < LightTables::kGridRows; ++r) {
        const Rgb& hue = kHueWheel[(Phase() + 1 + 24 * r) % kHues];
        for (int c = 0; c < LightTables::kGridColumns; ++c) {
            const uint8_t p = kKeyGrid[c][r];
            if (p != kNoPosition) Show(p, hue, scale);
        }
    }
}

void KeyboardLighting::EffectColumnWaveStep2(const LightInfo& info) {
    const uint8_t scale = Scale(info);
    if (info.MultiColor) {
        Phase() = step(Forward(info), kHues, Phase(), 1);
        for (int c = 0; c < LightTables::kGridColumns; ++c) {
            // Columns are only 2 hue indices apart here, with no +1 offset.
            const Rgb& hue = kHueWheel[(Phase() + 2 * c) % kHues];
            ForColumn(c, [&](uint8_t p) { Show(p, hue, scale); });
        }
        return;
    }
    Phase() = step(Forward(info), 96, Phase(), 1);
    for (int c = 0; c < LightTables::kGridColumns; ++c) {
        // The single-colour branch uses the pulse curve, one entry per column, wrapped at 96.
        const uint8_t b = Scaled(scale, LightTables::kPulse[(Phase() + c) % 96]);
        ForColumn(c, [&](uint8_t p) { Show(p, SingleColour(info), b); });
    }
}

void KeyboardLighting::EffectRingSpectrum(const LightInfo& info) {
    const uint8_t scale = Scale(info);
    Phase() = step(Forward(info), kHues, Phase(), 1);
    for (size_t r = 0; r < LightTables::kRings.size(); ++r) {
        const Rgb& hue = kHueWheel[(Phase() + 7 * (r + 1)) % kHues];
        ForRing(r, [&](uint8_t p) { Show(p, hue, scale); });
    }
}

// ---------------------------------------------------------------------------
// Whole-keyboard colours

void KeyboardLighting::EffectColourCycle(const LightInfo& info) {
    const uint8_t scale = Scale(info);
    for (size_t i = 0; i < kPositionCount; ++i) {
        // Each position steps its own colourIndex forward regardless of Fx, so positions keep
        // whatever offsets earlier effects left in the index.
        state_.colourIndex[i] = step(true, kHues, state_.colourIndex[i], 1);
        Show(i, kHueWheel[state_.colourIndex[i]], scale);
    }
}

void KeyboardLighting::EffectCustomColours(const LightInfo& info) {
    // The colours are the custom page's; only the brightness follows the level.
    const uint8_t scale = Scale(info);
    for (size_t i = 0; i < kPositionCount; ++i) {
        // Get then Set keeps each position's red, green and blue and replaces only its brightness.
        LedColour c = leds_.Get(i);
        c.brightness = scale;
        leds_.Set(i, c);
    }
}

void KeyboardLighting::EffectPresetHue(const LightInfo& info) {
    const uint8_t mode = info.ZZCCLedMode;
    // Only modes 1 to 3 read the table (mode 2 gives hue 70); mode 0 and modes 4 and above give
    // 174, so entry 0 is never read.
    const uint8_t hue = mode > 0 && mode < kPresetHues.size() ? kPresetHues[mode] : kPresetHueOther;
    const uint8_t scale = Scale(info);
    for (size_t i = 0; i < kPositionCount; ++i)
        Show(i, kHueWheel[hue], scale);
}

void KeyboardLighting::EffectHostColour(const LightInfo& info) {
    // Each of the first three levels is cast to its low 8 bits, so a level of 300 shows as 44.
    const Rgb colour = {static_cast<uint8_t>(state_.levels[0]),
                        static_cast<uint8_t>(state_.levels[1]),
                        static_cast<uint8_t>(state_.levels[2])};
    const uint8_t scale = Scale(info);
    for (size_t i = 0; i < kPositionCount; ++i)
        Show(i, colour, scale);
}

void KeyboardLighting::EffectSpectrum(const LightInfo& info) {
    // This effect and the four below are drawn by base_ onto this keyboard's leds_.
    base_.EffectSpectrum(leds_, info);
}
void KeyboardLighting::EffectBlink(const LightInfo& info) {
    base_.EffectBlink(leds_, info);
}
void KeyboardLighting::EffectBreathFourColours(const LightInfo& info) {
    base_.EffectBreathFourColours(leds_, info);
}
void KeyboardLighting::EffectBlinkFourColours(const LightInfo& info) {
    base_.EffectBlinkFourColours(leds_, info);
}
void KeyboardLighting::EffectOff(const LightInfo&) {
    base_.EffectOff(leds_);
}

// ---------------------------------------------------------------------------
// Reactive effects

void KeyboardLighting::EffectRipple(const LightInfo& info) {
    SpreadDirectionRows(info.MultiColor);
    ExpandDirectionRows();
    for (size_t i = 0; i < kPositionCount; ++i) {
        Decay(i, 5);
        // The hue index moves 7 per pass, so a lit key changes colour as it fades by 5.
        state_.colourIndex[i] = step(Forward(info), kHues, state_.colourIndex[i], 7);
        ShowByIntensity(i, info);
    }
}

void KeyboardLighting::EffectKeyFade(const LightInfo& info) {
    for (size_t i = 0; i < kPositionCount; ++i) {
        uint8_t& v = Intensity(i);
        // State 1 raises the intensity by 15 up to 255 (250 becomes 255), and state 2 lowers it by
        // 5 down to 0; any other state leaves it as it is.
        if (state_.keyState[i] == 1) v = static_cast<uint8_t>(std::min(255, v + 15));
        if (state_.keyState[i] == 2) v = static_cast<uint8_t>(std::max(0, v - 5));
        ShowByIntensity(i, info);
    }
}

void KeyboardLighting::EffectTrail(const LightInfo& info) {
    SpreadDirectionRows(info.MultiColor);
    TrailDirectionRows();
    for (size_t i = 0; i < kPositionCount; ++i) {
        // Decays by 7 per pass instead of the ripple's 5, so the light left behind fades sooner.
        Decay(i, 7);
        ShowByIntensity(i, info);
    }
}

void KeyboardLighting::EffectRain(const LightInfo& info) {
    for (int drop = 0; drop < 6; ++drop) {
        // Each pass drops six times: a random entry of kRainList picks an index into kRainOrder,
        // which gives the position.
        const uint8_t index = LightTables::kRainList[Random(LightTables::kRainList.size())];
        const uint8_t p = LightTables::kRainOrder[index];
        // The hue is drawn before the empty check, so each drop takes two random draws whether or
        // not it lands.
        const uint8_t hue = Random(192);
        if (p == kNoPosition) continue;
        Intensity(p) = 255;
        state_.colourIndex[p] = hue;
    }
    for (size_t i = 0; i < kPositionCount; ++i) {
        Decay(i, 8);
        ShowByIntensity(i, info);
    }
}

void KeyboardLighting::EffectBouncingWave(const LightInfo& info) {
    constexpr int kColumn = 9;
    constexpr uint8_t kTop = 0x01, kBottom = 0x40;
    const uint8_t bits = state_.rows.Union(kColumn);
    // When column 9's union is exactly one edge bit, that bit alone is written back to the column
    // with Set.
    if (bits == kTop) state_.rows.Set(kColumn, kTop);
    if (bits == kBottom) state_.rows.Set(kColumn, kBottom);
    // The rows move on every second pass.
    if (state_.stage > 1) {
        // From stage 0 the rows first move on the third pass (stages 0, 1 and 2), then on every
        // second pass, because the reset to 0 is followed at once by the increment to 1.
        state_.stage = 0;
        SpreadDirectionRows(info.MultiColor);
        ExpandDirectionRows();
    }
    ++state_.stage;
    for (size_t i = 0; i < kPositionCount; ++i) {
        Decay(i, 11);
        ShowByIntensity(i, info);
    }
}

void KeyboardLighting::EffectTravellingWave(const LightInfo& info) {
    // Columns 1 and 22 get the same edge handling for rows 0x01 and 0x40.
    if (state_.rows.Union(1) == 0x01) state_.rows.Set(1, 0x01);
    if (state_.rows.Union(22) == 0x40) state_.rows.Set(22, 0x40);
    SpreadDirectionRows(info.MultiColor);
    ExpandDirectionRows();
    // Only the first 126 sweep entries decay and are redrawn; any other position keeps its last
    // output.
    ForSweep(kSweepKeys, [&](size_t, uint8_t p) {
        Decay(p, 20);
        ShowByIntensity(p, info);
    });
}

void KeyboardLighting::EffectTwinkle(const LightInfo& info) {
    const uint8_t scale = Scale(info);
    ForSweep(LightTables::kSweepList.size(), [&](size_t, uint8_t p) {
        // The counter wraps at 8 bits through the cast, but the reset at 192 catches it first: 191
        // steps to 192, becomes 0 and gets a new random hue index, which is shown only in
        // multi-colour mode.
        uint8_t& counter = state_.twinkle[p];
        counter = static_cast<uint8_t>(counter + 1);
        if (counter >= kTwinkleEnd) {
            counter = 0;
            state_.colourIndex[p] = Random(192);
        }
        Show(p, PositionColour(p, info), Scaled(scale, LightTables::kPulse[counter]));
    });
}

void KeyboardLighting::EffectTwinkleIntensity(const LightInfo& info) {
    const uint8_t scale = Scale(info);
    ForSweep(kSweepKeys, [&](size_t, uint8_t p) {
        // Here the intensity serves as the counter, stepping by 2 and capped at 255: 191 becomes
        // 193 and then resets to 0.
        uint8_t& counter = Intensity(p);
        counter = static_cast<uint8_t>(std::min(255, counter + 2));
        if (counter >= kTwinkleEnd) {
            counter = 0;
            state_.colourIndex[p] = Random(192);
        }
        Show(p, PositionColour(p, info), Scaled(scale, LightTables::kPulse[counter]));
    });
}

void KeyboardLighting::EffectRaindrop(const LightInfo& info) {
    constexpr size_t kOrbitSteps = 31;
    constexpr uint8_t kCentre = 52;       // where the ripple starts
    constexpr size_t kOrbitWatch = 72;    // the orbit ends when this one is dark
    constexpr size_t kRippleWatch = 124;  // the ripple ends when this one is dark again
    uint8_t& phase = Phase();
    switch (state_.stage) {
        case 0:
            // This guard keeps a phase left past the table's end from indexing beyond it; the
            // increment below still resets it to 0 and moves to stage 1.
            if (phase < LightTables::kRaindropSweepIn.size()) {
                for (uint8_t p : LightTables::kRaindropSweepIn[phase]) {
                    if (p != LightTables::kNoCell) LightUp(p, info);
                }
            }
            if (++phase >= LightTables::kRaindropSweepIn.size()) {
                phase = 0;
                state_.stage = 1;
            }
            break;
        case 1:
            if (phase < kOrbitSteps) {
                // The orbit table has 16 entries, so phases 16 to 30 light entries 0 to 14 a
                // second time.
                for (uint8_t p : LightTables::kRaindropOrbit[phase % 16])
                    LightUp(p, info);
                ++phase;
            } else if (Intensity(kOrbitWatch) == 0) {
                state_.stage = 2;
                phase = 0;
            }
            break;
        case 2:
            // The ripple is marked only once, at position 52, and stage 3 then moves it on each
            // pass.
            MarkDirection(kCentre);
            state_.stage = 3;
            break;
        case 3:
            SpreadDirectionRows(info.MultiColor);
            ExpandDirectionRows();
            // Position 124 is not in the key grid, so the ripple never lights
            // it; the ripple also ends once it has left the grid, or the
            // sequence would stop here for good.
            if (Intensity(kRippleWatch) != 0 || state_.rows.Empty()) state_.stage = 4;
            break;
        case 4:
            // The sequence restarts from the sweep-in only after position 124 is dark again.
            if (Intensity(kRippleWatch) == 0) {
                state_.stage = 0;
                phase = 0;
            }
            break;
        default:
            break;
    }
    for (size_t i = 0; i < kPositionCount; ++i) {
        // Every position decays by 15 on every pass, whatever the stage, so each light set above
        // fades on its own.
        Decay(i, 15);
        ShowByIntensity(i, info);
    }
}

void KeyboardLighting::EffectTyping(const LightInfo& info) {
    constexpr uint8_t kLast = 169;
    uint8_t& phase = Phase();
    // The phase is 8-bit: stepping back from 0 leaves it above kLast, which
    // counts as below 0.
    if (phase > kLast) {
        // Forward from 169 the phase reaches 170 and passes through this branch, so each end of
        // the typing order costs one pass with no key lit.
        phase = Forward(info) ? 0 : kLast;
    } else {
        const uint8_t p = LightTables::kTypingOrder[phase];
        // 254 rather than 255 is the value the typed key starts from before the decay of 21.
        if (p != kNoPosition) Intensity(p) = 254;
        phase = Forward(info) ? phase + 1 : phase - 1;
    }
    ForSweep(LightTables::kSweepList.size(), [&](size_t, uint8_t p) {
        Decay(p, 21);
        ShowByIntensity(p, info);
    });
}

void KeyboardLighting::EffectDrops(const LightInfo& info) {
    constexpr uint8_t kSteps = static_cast<uint8_t>(LightTables::kDropPath.size());
    // Phase steps through the drop path in the direction Fx picks, lighting one path entry per
    // pass.
    Phase() = step(Forward(info), kSteps, Phase(), 1);
    for (uint8_t p : LightTables::kDropPath[Phase()]) {
        if (p == kNoPosition) continue;
        Intensity(p) = 255;
        state_.colourIndex[p] = 0;
    }
    const uint8_t scale = Scale(info);
    for (size_t i = 0; i < kPositionCount; ++i) {
        uint8_t& v = Intensity(i);
        // The fade of 5 per pass is done here, floored at 0, instead of with Decay.
        v = v > 5 ? v - 5 : 0;
        uint8_t& hue = state_.colourIndex[i];
        // A hue climbs by 3 per pass with 8-bit wrap and stops once it is exactly 255: a drop lit
        // at 0 reaches 255 after 85 passes, but a hue of 254 wraps to 1.
        if (hue != 255) hue = static_cast<uint8_t>(hue + 3);
        if (info.MultiColor) {
            // Multi-colour shows the hue at the full scale, ignoring intensity; single colour
            // shows the intensity as brightness instead.
            Show(i, kHueWheel[hue], scale);
        } else {
            Show(i, SingleColour(info), Scaled(scale, v));
        }
    }
}

}  // namespace omni
