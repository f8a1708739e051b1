// Mode 29: the music styles, drawn from the band levels of captured audio.
#include <algorithm>

#include "devices/effects/KeyboardLighting.h"

namespace omni {

namespace {

using LightTables::kHueWheel;
using LightTables::kKeyGrid;
using LightTables::kNoPosition;
using LightTables::Rgb;

constexpr uint8_t kHues = 192;
constexpr int kLastColumn = LightTables::kGridColumns - 1;
constexpr int kBottomRow = LightTables::kGridRows - 1;
constexpr int kRippleCentre = 51;
// A cell dimmer than this shows the background.
constexpr uint8_t kShownIntensity = 9;

bool Forward(const LightInfo& info) {
    return info.Fx != 0;
}
uint8_t Scaled(int value, int scale) {
    return static_cast<uint8_t>(value * scale / 256);
}

// How quiet a band is: 600 for silence, lower the louder.
int MusicLevel(int32_t v) {
    // The product is taken in 64 bits so a large band cannot overflow; v = 0 gives 600, 1000 gives
    // 300, 2000 gives 0, and 3000 gives -300.
    return static_cast<int>(600 - int64_t{v} * 600 / 2000);
}
// The same, but a band louder than the scale reads 500 instead of going below 0.
int CappedMusicLevel(int32_t v) {
    const int64_t loud = int64_t{v} * 600 / 2000;
    // loud exceeds 600 only from v = 2004, so v from 2000 to 2003 still reads 0, while v = 2500
    // (loud 750) reads 500; a negative v reads above 600.
    return loud > 600 ? 500 : static_cast<int>(600 - loud);
}

uint8_t At(int column, int row) {
    // Off-grid cells read as kNoPosition, so a neighbour lookup at an edge (column or row -1) is
    // treated as an empty cell.
    if (column < 0 || column > kLastColumn || row < 0 || row > kBottomRow) return kNoPosition;
    return kKeyGrid[column][row];
}

// Group sums / 3 of the leading bands, group by group.
template <size_t N>
std::array<int32_t, N> GroupLevels(const std::array<int32_t, 25>& bands,
                                   const std::array<int, N>& sizes) {
    std::array<int32_t, N> levels{};
    size_t next = 0;
    for (size_t g = 0; g < N; ++g) {
        int64_t sum = 0;
        // Bands are consumed in order across groups: sizes {2, 3, 3, 4, 5, 7} use bands 0 to 23,
        // and {2, 2, 3, 4, 5, 5} use bands 0 to 20; the rest are ignored.
        for (int k = 0; k < sizes[g]; ++k)
            sum += bands[next++];
        // Every group is divided by 3 whatever its size, so seven bands of 300 give 700.
        levels[g] = static_cast<int32_t>(sum / 3);
    }
    return levels;
}

}  // namespace

// One counter is shared by every user of the class, not kept per instance.
std::atomic<int32_t> MusicAccumulator::value_{0};

bool MusicAccumulator::Add(int32_t amount) {
    // compare_exchange_weak reloads now whenever it fails, so the sum is recomputed from the
    // latest value until one exchange succeeds.
    int32_t now = value_.load();
    int32_t next;
    do {
        next = now + amount;
        if (next >= kRippleThreshold) next = 0;
    } while (!value_.compare_exchange_weak(now, next));
    // The result uses the now of the successful exchange, so only the call whose amount reached
    // the threshold, and reset the counter to 0, reports true.
    return now + amount >= kRippleThreshold;
}

int32_t MusicAccumulator::Value() {
    return value_.load();
}

void MusicAccumulator::Set(int32_t value) {
    value_.store(value);
}

std::array<int32_t, 25> KeyboardLighting::TakeSpectrum() {
    std::array<int32_t, 25> bands = state_.spectrum;
    // Clearing after the copy means each style reads only the bands gathered since the last take;
    // a pass with no new audio reads all zeros, which counts as silence (level 600).
    state_.spectrum.fill(0);
    return bands;
}

LightTables::Rgb KeyboardLighting::MusicColour(uint8_t hue) const {
    // Without the seven-colour flag the hue is ignored and the single foreground colour is shown.
    if (music_.SevenColourFlag()) return kHueWheel[hue];
    return {music_.Foreground(0), music_.Foreground(1), music_.Foreground(2)};
}

void KeyboardLighting::MusicCell(uint8_t position, bool decays, bool bar, const Rgb& lit,
                                 const LightInfo& info) {
    const uint8_t scale = LightTables::BrightnessScale(info.Light);
    // The decay runs before the bar test, so a bar cell is refilled to 255 in the same pass.
    if (decays) Decay(position, 29);
    if (bar) {
        Intensity(position) = 255;
        Show(position, lit, Scaled(scale, 255));
    } else if (Intensity(position) > kShownIntensity) {
        Show(position, lit, Scaled(scale, Intensity(position)));
    } else {
        // Cells at or below intensity 9 show the background at the full scale.
        Show(position, {music_.Background(0), music_.Background(1), music_.Background(2)}, scale);
    }
}

void KeyboardLighting::EffectMusic(const LightInfo& info) {
    switch (music_.Mode()) {
        case 0:
            return MusicColumns(info);
        case 1:
            return MusicRows(info);
        case 2:
            return MusicRipple(info);
        case 3:
            return MusicRings(info);
        case 4:
            return MusicPeaks(info);
        case 5:
            return MusicBarsLeft(info);
        case 6:
            return MusicBarsBothSides(info);
        default:
            return;  // an unknown style keeps the last colours
    }
}

void KeyboardLighting::AccumulateRipple(std::span<const int32_t, 25> bands) {
    int sum = 0;
    for (int32_t v : bands)
        sum += CappedMusicLevel(v);
    const int mean = sum / 25;
    // A silent mean of 600 adds 0, a mean of 300 adds 25 - 12 = 13, and a mean of 0 adds 25; when
    // the counter crosses the threshold a ripple starts at position 51.
    if (MusicAccumulator::Add(25 - mean * 25 / 600)) MarkDirection(kRippleCentre);
}

// Style 0: one bar per column, rising from the bottom.
void KeyboardLighting::MusicColumns(const LightInfo& info) {
    const auto bands = TakeSpectrum();
    Phase() = step(Forward(info), kHues, Phase(), 1);
    uint8_t hue = Phase();
    for (int c = 0; c <= kLastColumn; ++c) {
        // Each column takes a hue 10 indices past its left neighbour, starting 10 past Phase.
        hue = static_cast<uint8_t>((hue + 10) % kHues);
        // Rows from top downward are lit: silence gives 7, level 300 gives 4, and level 0 gives 1.
        const int top = (MusicLevel(bands[c]) + 100) * 6 / 600;
        for (int r = 0; r <= kBottomRow; ++r) {
            const uint8_t p = At(c, r);
            if (p == kNoPosition) continue;
            const uint8_t above = At(c, r - 1);
            // A cell decays only in the top row or when the cell above is under 10, so a column
            // fades from its tip downward.
            const bool decays = r == 0 || above == kNoPosition || Intensity(above) < 10;
            MusicCell(p, decays, r >= top, MusicColour(hue), info);
        }
    }
}

// Style 1: per row, a bar from each side meeting between columns 8 and 9.
void KeyboardLighting::MusicRows(const LightInfo& info) {
    const auto bands = TakeSpectrum();
    Phase() = step(Forward(info), kHues, Phase(), 1);
    state_.secondPhase = step(Forward(info), 25, state_.secondPhase, 1);
    int band = state_.secondPhase;
    for (int r = 0; r <= kBottomRow; ++r) {
        // The row band steps 3 per row, wrapping past 21: 20 becomes 23, and 23 becomes 1.
        band = band > 21 ? band - 22 : band + 3;
        // Silence gives 14 and level 0 gives 2, so at full loudness the left bar covers columns 2
        // to 8 and in silence it covers none.
        const int leftStart = (CappedMusicLevel(bands[band]) * 12 + 1200) / 600;
        const int rightLength = (CappedMusicLevel(bands[1 + 2 * r]) * 12 + 1200) / 600;
        uint8_t hue = Phase();
        for (int c = 0; c <= kLastColumn; ++c) {
            hue = static_cast<uint8_t>((hue + 7) % kHues);
            const uint8_t p = At(c, r);
            if (p == kNoPosition) continue;
            bool decays, bar;
            if (c <= 8) {
                const uint8_t left = At(c - 1, r);
                decays = c == 0 || left == kNoPosition || Intensity(left) < 10;
                bar = c >= leftStart;
            } else {
                const uint8_t right = At(c + 1, r);
                decays = c > 20 || right == kNoPosition || Intensity(right) < 10;
                // The right half reads bands 1, 3, 5 and so on by row; level 0 gives length 2,
                // lighting columns 9 to 19.
                bar = c <= 21 - rightLength;
            }
            MusicCell(p, decays, bar, MusicColour(hue), info);
        }
    }
}

// Style 2: ripples from the centre key, started by the accumulator.
void KeyboardLighting::MusicRipple(const LightInfo& info) {
    const bool seven = music_.SevenColourFlag() != 0;
    // No spectrum is taken here; ripples start only when AccumulateRipple marks the centre.
    SpreadDirectionRows(seven);
    ExpandDirectionRows();
    const uint8_t scale = LightTables::BrightnessScale(info.Light);
    const Rgb background = {music_.Background(0), music_.Background(1), music_.Background(2)};
    for (size_t i = 0; i < kPositionCount; ++i) {
        Decay(i, 29);
        uint8_t& index = state_.colourIndex[i];
        // The colour index moves 9 per pass, so a ripple changes hue as it spreads.
        index = step(Forward(info), kHues, index, 9);
        if (Intensity(i) > kShownIntensity) {
            Show(i, MusicColour(index), Scaled(scale, Intensity(i)));
        } else {
            Show(i, background, scale);
        }
    }
}

// Style 3: rings around the centre, more of them the louder.
void KeyboardLighting::MusicRings(const LightInfo& info) {
    const auto bands = TakeSpectrum();
    int sum = 0;
    for (int32_t v : bands)
        sum += CappedMusicLevel(v);
    // k runs from 20 in silence down to 0 at full loudness (a capped mean of 500 gives 16), and
    // Phase advances k indices per pass.
    const int k = sum / 25 * 20 / 600;
    Phase() = step(Forward(info), kHues, Phase(), static_cast<uint8_t>(k));
    const uint8_t scale = LightTables::BrightnessScale(info.Light);
    uint8_t hue = Phase();
    for (size_t r = 0; r < LightTables::kRings.size(); ++r) {
        hue = static_cast<uint8_t>((hue + 9) % kHues);
        // Rings are lit where r < 20 - k: none in silence, and rings 0 to 9 at a mean of 300.
        const bool lit = static_cast<int>(r) < 20 - k;
        for (uint8_t entry : LightTables::kRings[r]) {
            const uint8_t p = LightTables::KeyboardPosition(entry);
            if (p == kNoPosition) continue;
            if (lit) {
                Intensity(p) = 255;
                state_.colourIndex[p] = hue;
            } else {
                Decay(p, 0);
            }
            Show(p, kHueWheel[state_.colourIndex[p]], Scaled(scale, Intensity(p)));
        }
    }
}

// Style 4: one peak per column that sinks back as its light decays.
void KeyboardLighting::MusicPeaks(const LightInfo& info) {
    constexpr uint8_t kClampPasses = 11;
    const auto bands = TakeSpectrum();
    Phase() = step(Forward(info), kHues, Phase(), 1);
    if (++state_.stepCounter >= kClampPasses) {
        state_.stepCounter = 0;
        // Every 11 passes the band start is clamped to 24 at most.
        state_.secondPhase = std::min<uint8_t>(state_.secondPhase, 24);
    }
    const uint8_t scale = LightTables::BrightnessScale(info.Light);
    const Rgb background = {music_.Background(0), music_.Background(1), music_.Background(2)};
    int band = state_.secondPhase;
    for (int c = 0; c <= kLastColumn; ++c) {
        // The band steps 1 per column, wrapping past 23: 23 becomes 24, and 24 becomes 0.
        band = band > 23 ? band - 24 : band + 1;
        const uint8_t bottom = At(c, kBottomRow);
        // Only columns with a bottom cell get a peak.
        if (bottom == kNoPosition) continue;
        const int top = (MusicLevel(bands[band]) + 100) * 6 / 600;
        int32_t& peak = state_.peakFlags[c];
        for (int r = 0; r <= kBottomRow; ++r) {
            const uint8_t p = At(c, r);
            if (p == kNoPosition) continue;
            // A column's peak is cleared only once its bottom cell has dimmed below 10, so it
            // cannot be set again while its light is still falling.
            if (peak && Intensity(bottom) < 10) peak = 0;
            const uint8_t above = At(c, r - 1);
            if (r == 0 || above == kNoPosition || Intensity(above) < 5) Decay(p, 29);
            if (Intensity(p) > kShownIntensity) {
                Show(p, MusicColour(state_.colourIndex[p]), Scaled(scale, Intensity(p)));
            } else {
                Show(p, background, scale);
            }
            if (r >= top && !peak) {
                Intensity(p) = 255;  // shown from the next pass on
                peak = 1;
            }
        }
    }
}

// Style 5: one bar per row from the left, bass at the bottom.
void KeyboardLighting::MusicBarsLeft(const LightInfo& info) {
    const auto levels = GroupLevels(TakeSpectrum(), std::array<int, 6>{2, 3, 3, 4, 5, 7});
    Phase() = step(Forward(info), kHues, Phase(), 1);
    for (int r = 0; r <= kBottomRow; ++r) {
        // Row 0 reads group 5 and the last row reads group 0; level 600 gives -3, lighting
        // nothing, and level 0 gives 20, lighting columns 0 to 20.
        const int end = 23 - (CappedMusicLevel(levels[5 - r]) * 23 + 2300) / 600;
        uint8_t hue = Phase();
        for (int c = 0; c <= kLastColumn; ++c) {
            hue = static_cast<uint8_t>((hue + 3) % kHues);
            const uint8_t p = At(c, r);
            if (p == kNoPosition) continue;
            const uint8_t right = At(c + 1, r);
            const bool decays = c > 20 || right == kNoPosition || Intensity(right) < 10;
            MusicCell(p, decays, c <= end, MusicColour(hue), info);
        }
    }
}

// Style 6: one bar per row, odd rows from the left, even rows from the right.
void KeyboardLighting::MusicBarsBothSides(const LightInfo& info) {
    const auto levels = GroupLevels(TakeSpectrum(), std::array<int, 6>{2, 2, 3, 4, 5, 5});
    Phase() = step(Forward(info), kHues, Phase(), 1);
    const bool seven = music_.SevenColourFlag() != 0;
    for (int r = 0; r <= kBottomRow; ++r) {
        // e is 23 in silence and 0 at full loudness; at level 300, e = 11, so odd rows light
        // columns 0 to 12 and even rows light columns 11 upward.
        const int e = CappedMusicLevel(levels[r]) * 23 / 600;
        const bool odd = r % 2 == 1;
        uint8_t hue = Phase();
        for (int c = 0; c <= kLastColumn; ++c) {
            const uint8_t p = At(c, r);
            if (p == kNoPosition) continue;
            bool decays, bar;
            if (odd) {
                const uint8_t right = At(c + 1, r);
                decays = c > 20 || right == kNoPosition || Intensity(right) < 10;
                bar = c <= 23 - e;
            } else {
                const uint8_t left = At(c - 1, r);
                // Even-row bars fade from their left end, odd-row bars from their right end.
                decays = c < 2 || left == kNoPosition || Intensity(left) < 10;
                bar = c >= e;
            }
            MusicCell(p, decays, bar, MusicColour(hue), info);
            // The hue advances only after a cell that is lit or still showing, so dark cells leave
            // the colour sequence unbroken.
            const bool tookHue = bar || Intensity(p) > kShownIntensity;
            if (seven && tookHue) hue = static_cast<uint8_t>((hue + 2) % kHues);
        }
    }
}

}  // namespace omni
