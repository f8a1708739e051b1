#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "devices/LightState.h"
#include "devices/MusicLightingRecord.h"
#include "devices/effects/KeyboardMode.h"
#include "devices/effects/BaseLightEffects.h"
#include "devices/effects/DirectionRows.h"
#include "devices/effects/LightTables.h"
#include "devices/effects/ReactionBuffers.h"
#include "platform/Clock.h"
#include "profiles/LightInfo.h"

namespace omni {

// Random numbers for the effects that scatter light; tests pass a fixed sequence.
using RandomSource = std::function<uint32_t()>;

// Kinds of a key event reported by the keyboard.
inline constexpr int kKeyPressed = 1;
inline constexpr int kKeyReleased = 2;

// Everything the keyboard's animation keeps between passes. Per-position
// arrays are indexed by panel position 0..169.
struct KeyboardLightingState {
    using PositionBytes = std::array<uint8_t, LightTables::kPositionCount>;

    BaseEffectState base;         // base.phase is the one phase every mode steps
    ReactionBuffers reaction;     // reaction.intensity is the per-position intensity
    PositionBytes colourIndex{};  // index into the hue wheel
    PositionBytes keyState{};     // 0 idle, 1 rising, 2 falling
    PositionBytes twinkle{};      // twinkle counter
    PositionBytes pressed{};      // key held down (neighbour ripple)
    DirectionRows rows;
    uint8_t stage = 0;  // stage counter of modes 11 and 15
    uint8_t secondPhase = 0;
    uint8_t stepCounter = 0;
    std::array<int32_t, 23> peakFlags{};  // one per grid column
    std::array<int32_t, 25> spectrum{};   // music input
    std::array<int32_t, 6> levels{};      // level record; values 0..2 are mode 30's colour

    bool operator==(const KeyboardLightingState&) const = default;
};

// The keyboard's host-side animation: the frames of the live light mode, by
// the same rules the keyboard follows, and the reactions to its key events.
//
// Contract:
// - The entry points (Pass, MsUntilDue, KeyEvent, ChangeMode, ProfileApplied,
//   the Set... operations and Snapshot) may be called from any thread: the
//   light thread runs passes while notification threads deliver key events
//   and the user-interface thread changes modes. One mutex serialises them.
// - The live LightInfo is read from the parameter block on every call; LED
//   records are written through the atomic LedColourArray, which the frame
//   pump reads without a lock (a frame may mix two passes).
// - The named operations below the entry points are the building blocks a
//   pass runs under the mutex. They take no lock: call them directly only
//   while no other thread uses the engine (tests), or from a hook.
// - Hooks run under the mutex and must not call the entry points.
class KeyboardLighting {
public:
    static constexpr size_t kPositionCount = LightTables::kPositionCount;
    static constexpr size_t kMappedPositions = 126;  // positions of the panel picture
    static constexpr uint8_t kNoKey = 255;
    // Position -> device key index (kNoKey for none), built by the keyboard device.
    using PositionKeyMap = std::array<uint8_t, kMappedPositions>;

    // `leds` holds one record per position; `live` is the device's live
    // lighting record. All three outlive the engine.
    KeyboardLighting(LedColourArray& leds, const LightParameterBlock& live, const Clock& clock,
                     RandomSource random = {});

    // --- Entry points ---

    // One pass of the light thread. `tickCount` is the thread's count of 2 ms
    // ticks: the live mode's effect runs once the count reaches the mode's
    // period at the live speed (a period of 0 runs on every pass; mode 29 runs
    // once the count exceeds 1), and the count returns to 0. Modes without a
    // built-in effect run the custom-sequence hook on every pass and leave the
    // count alone. True when an effect or the hook ran.
    bool Pass(uint32_t& tickCount);
    // Runs every step that fell due in `tickCount` ticks, keeping the rest
    // (a mirrored effect catching up); modes without a built-in effect run
    // their sequence once. Returns the steps run.
    int PassDue(uint32_t& tickCount);

    // How long the light thread may wait before its next pass without delaying
    // an effect: 2 ms for every tick still missing, less the time since the
    // last counted tick; 0 when the effect is due now; 1 for modes that run on
    // every pass; a second for a mode with nothing to run. A thread that waits this long must count
    // every 2 ms that passed as a tick (not one tick per wake), or effects slow down.
    int MsUntilDue(uint32_t tickCount, uint64_t msSinceLastTick = 0) const;

    // A key event (kind kKeyPressed or kKeyReleased) for a device key index:
    // the first position mapped to that key reacts by the live mode (5, 7:
    // a press marks the direction rows; 6: key fade; 25: neighbour ripple).
    // An unknown key or kind changes nothing.
    void KeyEvent(int deviceKey, int kind);

    // The mode change: ResetLighting, then the live mode's initialiser. For
    // mode 14 the custom-page hook runs first (outside the mutex, as it talks
    // to the keyboard), then the colour indices are seeded.
    void ChangeMode();

    // The live mode was set, read from the keyboard or (profileApplied) from
    // the profile: the mode change when the mode differs from the one last set
    // or is 14; applying a profile then clears the colour indices in mode 24
    // and the phase. User-interface thread only.
    void ModeSet(bool profileApplied);

    void SetPositionKeyMap(const PositionKeyMap& map);
    // Music input: the first 25 band levels (more are ignored) and up to six
    // level values. In music style 2 the bands feed the ripple accumulator at
    // once instead of waiting for the light thread (TakeAudioSpectrum).
    void SetSpectrum(std::span<const int32_t> values);
    void SetLevels(std::span<const int32_t> values);
    // The music-lighting record the music styles draw with.
    void SetMusicLighting(const MusicLightingRecord& record);
    // Plays the custom effect sequence (modes without a built-in effect).
    void SetCustomSequenceHook(std::function<void()> hook);
    // Reads the live custom colour page from the keyboard, shows it and sends
    // it back (mode 14's initialiser).
    void SetCustomPageHook(std::function<void()> hook);

    // A copy of the state, taken under the mutex.
    KeyboardLightingState Snapshot() const;
    // One step of a built-in mode's effect now, whatever the live mode.
    void RunModeEffect(uint8_t mode);

    // True for the modes of the mode table (0..18, 20, 21, 23..30).
    static bool HasBuiltInEffect(uint8_t mode);

    // --- Building blocks (no lock) ---

    // Mode change and initialisers.
    void ResetLighting();
    void SeedColourIndices();
    void InitTwinkle();
    void InitTwinkleIntensity();
    void InitBouncingWave();
    void InitTravellingWave();
    void ClearMusicBuffers();

    // Direction rows.
    void MarkDirection(int position);
    void SpreadDirectionRows(bool multiColour);
    void ExpandDirectionRows();
    void TrailDirectionRows();

    // Key reactions.
    void KeyReaction(int position, int kind, const LightInfo& info);
    void KeyFadeEvent(int position, int kind);
    void NeighbourRipple(int position, int kind);
    bool HasPressedNeighbour(int position) const;

    // Effects of the mode table, by mode.
    void EffectColumnWave(const LightInfo& info);         // 0
    void EffectSweep(const LightInfo& info);              // 1
    void EffectSpectrum(const LightInfo& info);           // 2
    void EffectBreathCycle(const LightInfo& info);        // 3, column breath
    void EffectStatic(const LightInfo& info);             // 4, rings when multi-colour
    void EffectRipple(const LightInfo& info);             // 5
    void EffectKeyFade(const LightInfo& info);            // 6, 25
    void EffectTrail(const LightInfo& info);              // 7
    void EffectRain(const LightInfo& info);               // 8
    void EffectColourCycle(const LightInfo& info);        // 9
    void EffectRowWave(const LightInfo& info);            // 10
    void EffectBouncingWave(const LightInfo& info);       // 11
    void EffectTwinkle(const LightInfo& info);            // 12
    void EffectTwinkleIntensity(const LightInfo& info);   // 13
    void EffectCustomColours(const LightInfo& info);      // 14
    void EffectRaindrop(const LightInfo& info);           // 15
    void EffectColumnWaveStep2(const LightInfo& info);    // 16
    void EffectPresetHue(const LightInfo& info);          // 17
    void EffectRingSpectrum(const LightInfo& info);       // 18
    void EffectTravellingWave(const LightInfo& info);     // 20
    void EffectTyping(const LightInfo& info);             // 21
    void EffectBlink(const LightInfo& info);              // 23
    void EffectDrops(const LightInfo& info);              // 24
    void EffectBreathFourColours(const LightInfo& info);  // 26
    void EffectBlinkFourColours(const LightInfo& info);   // 27
    void EffectOff(const LightInfo& info);                // 28
    void EffectMusic(const LightInfo& info);              // 29
    // The seven music styles of mode 29 (the record's music mode index).
    void MusicColumns(const LightInfo& info);     // 0
    void MusicRows(const LightInfo& info);        // 1
    void MusicRipple(const LightInfo& info);      // 2
    void MusicRings(const LightInfo& info);       // 3
    void MusicPeaks(const LightInfo& info);       // 4
    void MusicBarsLeft(const LightInfo& info);    // 5
    void MusicBarsBothSides(const LightInfo& info);  // 6
    // Style 2's input: the bands' mean loudness drives a shared accumulator;
    // reaching kRippleThreshold starts a ripple at the centre key.
    void AccumulateRipple(std::span<const int32_t, 25> bands);
    void EffectHostColour(const LightInfo& info);         // 30

    KeyboardLightingState& State() { return state_; }

private:
    // The 25 bands, once: the buffer is cleared so a pass without new data sees zeros.
    std::array<int32_t, 25> TakeSpectrum();
    // One cell of a bar style: its decay rule first, then lit as a bar, shown
    // by intensity, or the background.
    void MusicCell(uint8_t position, bool decays, bool bar, const LightTables::Rgb& lit,
                   const LightInfo& info);
    LightTables::Rgb MusicColour(uint8_t hue) const;

    int appliedMode_ = -1;  // the mode ModeSet last saw; -1 before the first
    using Rgb = LightTables::Rgb;

    uint8_t Random(uint32_t modulus) { return static_cast<uint8_t>(random_() % modulus); }
    uint8_t& Phase() { return state_.base.phase; }
    uint8_t& Intensity(size_t position) { return state_.reaction.intensity[position]; }
    // The position's colour: its hue with the multi-colour flag, else the single colour.
    Rgb PositionColour(size_t position, const LightInfo& info) const;
    void Show(size_t position, const Rgb& colour, uint8_t brightness);
    // The position's colour at scale x intensity / 256.
    void ShowByIntensity(size_t position, const LightInfo& info);
    // Full intensity and, with the multi-colour flag, a random hue.
    void LightUp(size_t position, const LightInfo& info);
    void Decay(size_t position, int variant) { state_.reaction.DecayIntensity(position, variant); }
    void RunEffect(uint8_t mode, const LightInfo& info);
    void InitialiseMode(uint8_t mode);

    LedColourArray& leds_;
    const LightParameterBlock& live_;
    RandomSource random_;
    mutable std::mutex mutex_;
    KeyboardLightingState state_;
    BaseLightEffects base_;
    PositionKeyMap keyMap_;
    std::function<void()> customSequenceHook_;
    std::function<void()> customPageHook_;
    MusicLightingRecord music_;
};

// The ripple accumulator of music style 2: one for the whole program, shared
// by every keyboard, never reset by the program itself.
class MusicAccumulator {
public:
    static constexpr int32_t kRippleThreshold = 71;
    // Adds `amount`; true (and back to 0) when the sum reached the threshold.
    static bool Add(int32_t amount);
    static int32_t Value();
    static void Set(int32_t value);  // for tests

private:
    static std::atomic<int32_t> value_;
};

}  // namespace omni
