#pragma once

#include <cstdint>
#include <vector>

#include "devices/LightState.h"
#include "platform/Clock.h"
#include "profiles/LightInfo.h"

namespace omni {

// The per-LED effects of a profile's "LightList", laid over every frame:
// entry i drives LED i. Its SelectItem is the kind (0 breath, 1 steady,
// 2 blink, 3 spectrum, 4 off); Light, Speed, MultiColor and the colour are
// its parameters; Present switches kinds 0 and 3 on.
//
// Contract:
// - Restart() takes the list and zeroes every phase, hue, counter and
//   toggle time.
// - Apply() runs one pass over the list; an LED whose entry draws nothing
//   (kind 0 or 3 without Present, or an unknown kind) keeps what the mode
//   drew. LEDs past the list, or past the records, are left alone.
// - No lock of its own: the owner serialises Restart() and Apply().
class LedEffects {
public:
    explicit LedEffects(const Clock& clock) : clock_(clock) {}

    void Restart(std::vector<LightInfo> list);
    void Apply(LedColourArray& leds);
    // True when some entry draws, so every pass may change the frame.
    bool Draws() const { return draws_; }

private:
    struct EntryState {
        uint8_t breathPhase = 0;
        uint8_t hue = 0;
        uint8_t spectrumCounter = 0;
        uint8_t spectrumPeriod = 0;
        bool blinkOn = false;
        uint8_t blinkHue = 0;
        int blinkHalfPeriodMs = 0;
        uint64_t lastToggleMs = 0;
    };

    const Clock& clock_;
    std::vector<LightInfo> list_;
    std::vector<EntryState> state_;
    bool draws_ = false;
};

}  // namespace omni
