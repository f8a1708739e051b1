/*
 * Runs the keyboard's host-side animation under one mutex. Each pass reads the live LightInfo and
 * calls that mode's member effect through kModeEffects; modes without an entry go to the
 * custom-sequence hook instead. The caller keeps a tick count that paces the passes. A mode change
 * resets the shared state and runs the mode's initialiser. Key events map a device key back to a
 * panel position and feed the reactions, which use the grid helpers to move between positions and
 * key-grid cells.
 */
#include "devices/effects/KeyboardLighting.h"

#include <algorithm>
#include <random>

namespace omni {

namespace {

using LightTables::kKeyGrid;
using LightTables::kNoPosition;

constexpr uint32_t kMusicTicks = 2;  // mode 29 runs once the count exceeds 1

using Effect = void (KeyboardLighting::*)(const LightInfo&);

// The mode table; modes without an entry play the custom effect sequence.
constexpr std::array<Effect, 31> kModeEffects = {
    &KeyboardLighting::EffectColumnWave,         // 0
    &KeyboardLighting::EffectSweep,              // 1
    &KeyboardLighting::EffectSpectrum,           // 2
    &KeyboardLighting::EffectBreathCycle,        // 3
    &KeyboardLighting::EffectStatic,             // 4
    &KeyboardLighting::EffectRipple,             // 5
    &KeyboardLighting::EffectKeyFade,            // 6
    &KeyboardLighting::EffectTrail,              // 7
    &KeyboardLighting::EffectRain,               // 8
    &KeyboardLighting::EffectColourCycle,        // 9
    &KeyboardLighting::EffectRowWave,            // 10
    &KeyboardLighting::EffectBouncingWave,       // 11
    &KeyboardLighting::EffectTwinkle,            // 12
    &KeyboardLighting::EffectTwinkleIntensity,   // 13
    &KeyboardLighting::EffectCustomColours,      // 14
    &KeyboardLighting::EffectRaindrop,           // 15
    &KeyboardLighting::EffectColumnWaveStep2,    // 16
    &KeyboardLighting::EffectPresetHue,          // 17
    &KeyboardLighting::EffectRingSpectrum,       // 18
    nullptr,                                     // 19
    &KeyboardLighting::EffectTravellingWave,     // 20
    &KeyboardLighting::EffectTyping,             // 21
    nullptr,                                     // 22
    &KeyboardLighting::EffectBlink,              // 23
    &KeyboardLighting::EffectDrops,              // 24
    &KeyboardLighting::EffectKeyFade,            // 25
    &KeyboardLighting::EffectBreathFourColours,  // 26
    &KeyboardLighting::EffectBlinkFourColours,   // 27
    &KeyboardLighting::EffectOff,                // 28
    &KeyboardLighting::EffectMusic,              // 29
    &KeyboardLighting::EffectHostColour,         // 30
};

// A place of the key grid.
struct GridCell {
    // A column of -1 marks "no cell"; valid() checks only the column.
    int column = -1;
    int row = -1;
    bool valid() const { return column >= 0; }
};

// The first grid cell of each position (column by column, top to bottom).
constexpr std::array<GridCell, 256> BuildGridCells() {
    std::array<GridCell, 256> cells{};
    // The walk runs backwards so the last write wins. A position in several cells keeps its lowest
    // column, and within that its lowest row.
    for (int c = LightTables::kGridColumns - 1; c >= 0; --c) {
        for (int r = LightTables::kGridRows - 1; r >= 0; --r) {
            const uint8_t p = kKeyGrid[c][r];
            if (p != kNoPosition) cells[p] = {c, r};
        }
    }
    return cells;
}
constexpr std::array<GridCell, 256> kGridCells = BuildGridCells();

GridCell CellOf(int position) {
    // Positions outside 0..255 give an invalid cell, and callers then do nothing.
    return position >= 0 && position < 256 ? kGridCells[position] : GridCell{};
}

// The position at a grid place, or kNoPosition outside the grid.
uint8_t PositionAt(int column, int row) {
    if (column < 0 || column >= LightTables::kGridColumns || row < 0 ||
        row >= LightTables::kGridRows)
        return kNoPosition;
    return kKeyGrid[column][row];
}

// Neighbours of a key in the grid, with what a press adds and a release takes.
struct Neighbour {
    int dc;
    int dr;
    // Added on a press, capped at 255.
    uint8_t gain;
    // Taken off on a release, floored at 0.
    uint8_t loss;
};
// Example: a near neighbour at 200 becomes min(255, 350) = 255 on a press, and 240 on a release.
constexpr Neighbour kNeighbours[] = {
    // near
    {0, -1, 150, 15},
    {0, 1, 150, 15},
    {-1, 0, 150, 15},
    {1, 0, 150, 15},
    // far
    {0, -2, 90, 90},
    {0, 2, 90, 90},
    {-1, -1, 90, 90},
    {1, -1, 90, 90},
    {-1, 1, 90, 90},
    {1, 1, 90, 90},
    {-2, 0, 60, 90},
    {2, 0, 60, 90},
};

template <typename F>
void ForEachNeighbour(GridCell cell, F&& f) {
    for (const Neighbour& n : kNeighbours) {
        const uint8_t p = PositionAt(cell.column + n.dc, cell.row + n.dr);
        // Offsets that land off the grid or in a gap are skipped.
        if (p != kNoPosition) f(p, n);
    }
}

RandomSource DefaultRandom() {
    // The lambda owns its engine, seeded once, and moves its state on with each call.
    return [engine = std::minstd_rand(std::random_device{}())]() mutable {
        return static_cast<uint32_t>(engine());
    };
}

}  // namespace

KeyboardLighting::KeyboardLighting(LedColourArray& leds, const LightParameterBlock& live,
                                   const Clock& clock, RandomSource random)
    : leds_(leds),
      live_(live),
      random_(random ? std::move(random) : DefaultRandom()),
      base_(clock, state_.base) {
    // Until SetPositionKeyMap runs, no device key matches a position.
    keyMap_.fill(kNoKey);
}

bool KeyboardLighting::HasBuiltInEffect(uint8_t mode) {
    return mode < kModeEffects.size() && kModeEffects[mode] != nullptr;
}

// ---------------------------------------------------------------------------
// Entry points

bool KeyboardLighting::Pass(uint32_t& tickCount) {
    std::lock_guard lock(mutex_);
    const LightInfo info = live_.Load();
    const uint8_t mode = info.SelectItem;
    // Modes without a built-in effect run the hook on every pass and leave tickCount alone.
    if (!HasBuiltInEffect(mode)) {
        if (!customSequenceHook_) return false;
        customSequenceHook_();
        return true;
    }
    const uint32_t due =
        mode == kModeMusic
            ? kMusicTicks
            : static_cast<uint32_t>(LightTables::LightThreadPeriod(mode, info.Speed));
    // Below the period nothing runs and the count keeps growing.
    if (tickCount < due) return false;
    tickCount = 0;
    RunEffect(mode, info);
    return true;
}

int KeyboardLighting::PassDue(uint32_t& tickCount) {
    std::lock_guard lock(mutex_);
    const LightInfo info = live_.Load();
    const uint8_t mode = info.SelectItem;
    if (!HasBuiltInEffect(mode)) {
        if (!customSequenceHook_) return 0;
        customSequenceHook_();
        return 1;
    }
    const uint32_t due =
        mode == kModeMusic
            ? kMusicTicks
            : static_cast<uint32_t>(LightTables::LightThreadPeriod(mode, info.Speed));
    int steps = 0;
    // Each run takes one period off the count and keeps the rest: with due 3 and count 7 two runs
    // happen and 1 is left. A due of 0 runs exactly once, because the loop test fails.
    do {
        if (tickCount < due) break;
        tickCount -= due;
        RunEffect(mode, info);
        ++steps;
    } while (due > 0);
    if (due == 0) tickCount = 0;
    return steps;
}

int KeyboardLighting::MsUntilDue(uint32_t tickCount, uint64_t msSinceLastTick) const {
    constexpr int kEveryPassMs = 1;
    // live_ is read without the mutex here; only the hook check takes it.
    constexpr int kNothingToRunMs = 1000;  // a mode change wakes the thread anyway
    const LightInfo info = live_.Load();
    const uint8_t mode = info.SelectItem;
    if (!HasBuiltInEffect(mode)) {
        std::lock_guard lock(mutex_);
        return customSequenceHook_ ? kEveryPassMs : kNothingToRunMs;
    }
    const uint32_t due =
        mode == kModeMusic
            ? kMusicTicks
            : static_cast<uint32_t>(LightTables::LightThreadPeriod(mode, info.Speed));
    if (due == 0) return kEveryPassMs;
    if (tickCount >= due) return 0;
    // Example with kTickMs of 2: due 5 and count 2 give 6 ms, less 4 ms already passed, so 2 ms.
    // The 64-bit product cannot overflow.
    const uint64_t wait = uint64_t{due - tickCount} * LightTables::kTickMs;
    return wait > msSinceLastTick ? static_cast<int>(wait - msSinceLastTick) : 0;
}

void KeyboardLighting::KeyEvent(int deviceKey, int kind) {
    if (kind != kKeyPressed && kind != kKeyReleased) return;
    // kNoKey marks a position without a key; no reported key may match it.
    if (deviceKey < 0 || deviceKey >= kNoKey) return;
    std::lock_guard lock(mutex_);
    // The index found is the first mapped position for the key, in 0..125.
    const auto found = std::find(keyMap_.begin(), keyMap_.end(), deviceKey);
    if (found == keyMap_.end()) return;
    KeyReaction(static_cast<int>(found - keyMap_.begin()), kind, live_.Load());
}

void KeyboardLighting::ChangeMode() {
    const uint8_t mode = live_.Load().SelectItem;
    {
        std::lock_guard lock(mutex_);
        ResetLighting();
        if (mode != kModeCustomColours) InitialiseMode(mode);
    }
    if (mode != kModeCustomColours) return;
    // The mutex is released around the page hook, so a pass can run between the reset and the
    // seeding.
    if (customPageHook_) customPageHook_();
    std::lock_guard lock(mutex_);
    SeedColourIndices();
}

void KeyboardLighting::ModeSet(bool profileApplied) {
    const uint8_t mode = live_.Load().SelectItem;
    // appliedMode_ is read and written without the mutex.
    const bool changed = mode != appliedMode_;
    appliedMode_ = mode;
    // Custom colours start over every time: their page is read again.
    if (changed || mode == kModeCustomColours) ChangeMode();
    if (!profileApplied) return;
    std::lock_guard lock(mutex_);
    if (mode == kModeDrops) state_.colourIndex.fill(0);
    // Only a profile apply zeroes the phase when the mode is unchanged.
    Phase() = 0;
}

void KeyboardLighting::SetPositionKeyMap(const PositionKeyMap& map) {
    std::lock_guard lock(mutex_);
    keyMap_ = map;
}

void KeyboardLighting::SetSpectrum(std::span<const int32_t> values) {
    std::lock_guard lock(mutex_);
    // Extra values are dropped; fewer values leave the rest of the old bands in place.
    const size_t n = std::min(values.size(), state_.spectrum.size());
    std::copy_n(values.begin(), n, state_.spectrum.begin());
    constexpr uint8_t kRippleStyle = 2;
    if (live_.Load().SelectItem == kModeMusic && music_.Mode() == kRippleStyle) {
        // Style 2 feeds the accumulator at once. TakeSpectrum clears the bands, so the next pass
        // sees zeros.
        AccumulateRipple(TakeSpectrum());
    }
}

void KeyboardLighting::SetMusicLighting(const MusicLightingRecord& record) {
    std::lock_guard lock(mutex_);
    music_ = record;
}

void KeyboardLighting::SetLevels(std::span<const int32_t> values) {
    std::lock_guard lock(mutex_);
    const size_t n = std::min(values.size(), state_.levels.size());
    std::copy_n(values.begin(), n, state_.levels.begin());
}

void KeyboardLighting::SetCustomSequenceHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    customSequenceHook_ = std::move(hook);
}

void KeyboardLighting::SetCustomPageHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    customPageHook_ = std::move(hook);
}

KeyboardLightingState KeyboardLighting::Snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void KeyboardLighting::RunModeEffect(uint8_t mode) {
    // The table is checked before the lock, since RunEffect does not check it.
    if (!HasBuiltInEffect(mode)) return;
    std::lock_guard lock(mutex_);
    RunEffect(mode, live_.Load());
}

void KeyboardLighting::RunEffect(uint8_t mode, const LightInfo& info) {
    (this->*kModeEffects[mode])(info);
}

// ---------------------------------------------------------------------------
// Mode change and initialisers

void KeyboardLighting::ResetLighting() {
    Phase() = 0;
    state_.stage = 0;
    state_.colourIndex.fill(0);
    state_.keyState.fill(0);
    state_.reaction.intensity.fill(0);
    state_.rows.Clear();
    ClearMusicBuffers();
}

void KeyboardLighting::InitialiseMode(uint8_t mode) {
    switch (mode) {
        case kModeBouncingWave:
            InitBouncingWave();
            break;
        case kModeTwinkle:
            InitTwinkle();
            break;
        case kModeTwinkleIntensity:
            InitTwinkleIntensity();
            break;
        case kModeTravellingWave:
            InitTravellingWave();
            break;
        default:
            SeedColourIndices();
            break;
    }
}

void KeyboardLighting::SeedColourIndices() {
    for (size_t i = 0; i < kPositionCount; ++i) {
        // Example: position 0 gets 33, position 1 gets 66, position 5 gets 198 % 192 = 6.
        state_.colourIndex[i] = static_cast<uint8_t>(33 * (i + 1) % 192);
    }
}

void KeyboardLighting::InitTwinkle() {
    for (int c = 0; c < LightTables::kGridColumns; ++c) {
        // Each column starts 8 lower and drops 35 per cell. When that would go below 0 it drops 98
        // instead: column 0 gives 157, 122, 87, 52, 17, then 175. The value moves on even in gaps.
        uint8_t v = static_cast<uint8_t>(192 - 8 * c);
        for (uint8_t p : LightTables::kColumnGrid[c]) {
            const uint8_t next = static_cast<uint8_t>(v - 35);
            v = next >= 192 ? static_cast<uint8_t>(v - 98) : next;
            if (p == LightTables::kNoCell) continue;
            state_.twinkle[p] = v;
            state_.colourIndex[p] = static_cast<uint8_t>(7 * c);
        }
    }
}

void KeyboardLighting::InitTwinkleIntensity() {
    for (int c = 0; c < LightTables::kGridColumns; ++c) {
        for (size_t k = 0; k < LightTables::kColumnGrid[c].size(); ++k) {
            const uint8_t p = LightTables::kColumnGrid[c][k];
            // The seeds are laid out six per column; cells past the table's end are skipped.
            const size_t seed = 6 * static_cast<size_t>(c) + k;
            if (p == LightTables::kNoCell || seed >= LightTables::kTwinkleSeeds.size()) continue;
            Intensity(p) = LightTables::kTwinkleSeeds[seed];
            state_.colourIndex[p] = static_cast<uint8_t>(7 * c);
        }
    }
}

void KeyboardLighting::InitBouncingWave() {
    // The start mark is bit 6, a row that is carried but never shown, in column 9 of all four
    // rows.
    state_.rows.Set(9, 0x40);
}

void KeyboardLighting::InitTravellingWave() {
    state_.rows.Set(1, 0x01);
}

void KeyboardLighting::ClearMusicBuffers() {
    state_.spectrum.fill(0);
}

// ---------------------------------------------------------------------------
// Direction rows

void KeyboardLighting::MarkDirection(int position) {
    const GridCell cell = CellOf(position);
    // The key's row bit is set in its column of every direction row; positions off the grid change
    // nothing.
    if (cell.valid()) state_.rows.Set(cell.column, static_cast<uint8_t>(1u << cell.row));
}

void KeyboardLighting::SpreadDirectionRows(bool multiColour) {
    for (int c = 0; c < LightTables::kGridColumns; ++c) {
        const uint8_t bits = state_.rows.Union(c);
        for (int r = 0; r < LightTables::kGridRows; ++r) {
            const uint8_t p = kKeyGrid[c][r];
            // A cell lights when any of the four rows has its bit; >> binds before &.
            if (p == kNoPosition || !(bits >> r & 1)) continue;
            Intensity(p) = 255;
            if (multiColour) state_.colourIndex[p] = Random(192);
        }
    }
}

void KeyboardLighting::ExpandDirectionRows() {
    state_.rows.Expand();
}

void KeyboardLighting::TrailDirectionRows() {
    state_.rows.Trail();
}

// ---------------------------------------------------------------------------
// Key reactions

void KeyboardLighting::KeyReaction(int position, int kind, const LightInfo& info) {
    switch (info.SelectItem) {
        case 5:
        case 7:
            if (kind == kKeyPressed) MarkDirection(position);
            break;
        case 6:
            KeyFadeEvent(position, kind);
            break;
        case 25:
            NeighbourRipple(position, kind);
            break;
        default:
            break;
    }
}

void KeyboardLighting::KeyFadeEvent(int position, int kind) {
    if (position < 0 || static_cast<size_t>(position) >= kPositionCount) return;
    // A press and a release both relight at full intensity with a new random hue; keyState keeps
    // the kind.
    state_.keyState[position] = static_cast<uint8_t>(kind);
    Intensity(position) = 255;
    state_.colourIndex[position] = Random(192);
}

void KeyboardLighting::NeighbourRipple(int position, int kind) {
    const GridCell cell = CellOf(position);
    if (!cell.valid()) return;
    if (kind == kKeyPressed) {
        state_.keyState[position] = 1;
        state_.pressed[position] = 1;
        Intensity(position) = 255;
        ForEachNeighbour(cell, [&](uint8_t p, const Neighbour& n) {
            Intensity(p) = static_cast<uint8_t>(std::min(255, Intensity(p) + n.gain));
            state_.keyState[p] = 1;
        });
        return;
    }
    state_.pressed[position] = 0;
    ForEachNeighbour(cell, [&](uint8_t p, const Neighbour& n) {
        // A neighbour next to any key still held keeps its light on a release.
        if (HasPressedNeighbour(p)) return;
        Intensity(p) = Intensity(p) > n.loss ? static_cast<uint8_t>(Intensity(p) - n.loss) : 0;
        state_.keyState[p] = 2;
    });
    // The released key falls only when no key on or around it is still held.
    if (!HasPressedNeighbour(position)) state_.keyState[position] = 2;
}

bool KeyboardLighting::HasPressedNeighbour(int position) const {
    const GridCell cell = CellOf(position);
    if (!cell.valid()) return false;
    // The key itself counts as a pressed neighbour.
    if (state_.pressed[position]) return true;
    bool found = false;
    ForEachNeighbour(cell,
                     [&](uint8_t p, const Neighbour&) { found = found || state_.pressed[p]; });
    return found;
}

}  // namespace omni
