#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "devices/LightState.h"
#include "devices/effects/KeyboardLighting.h"
#include "platform/Clock.h"

namespace omni {

inline void PrintTo(const LedColour& c, std::ostream* os) {
    *os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << " @ "
        << int(c.brightness) << ")";
}

namespace test {

inline LedColour Led(uint8_t r, uint8_t g, uint8_t b, uint8_t brightness) {
    return {r, g, b, brightness};
}

// A keyboard engine on 170 LED records, a manual clock and scripted random
// numbers (0 once the script runs out).
class KeyboardLightingTest : public ::testing::Test {
protected:
    static constexpr uint8_t kRed = 200, kGreen = 100, kBlue = 50;

    // Makes `mode` live and runs the mode change. Brightness 4 gives scale 255.
    void SetMode(uint8_t mode, bool multiColour, uint8_t speed = 4, bool forward = true,
                 uint8_t brightness = 4) {
        LightInfo info;
        info.SelectItem = mode;
        info.Light = brightness;
        info.Speed = speed;
        info.Fx = forward ? 1 : 0;
        info.MultiColor = multiColour ? 1 : 0;
        info.Red = kRed;
        info.Green = kGreen;
        info.Blue = kBlue;
        live.Store(info);
        lighting.ChangeMode();
    }

    // Runs one effect step of the live mode, as the light thread does once
    // its count has reached the period.
    void Step(int times = 1) {
        for (int i = 0; i < times; ++i) {
            uint32_t count = 1000;
            ASSERT_TRUE(lighting.Pass(count));
        }
    }

    // Maps panel positions to device keys: position -> key.
    void MapKeys(std::initializer_list<std::pair<int, int>> pairs) {
        KeyboardLighting::PositionKeyMap map;
        map.fill(KeyboardLighting::kNoKey);
        for (auto [position, key] : pairs)
            map[position] = static_cast<uint8_t>(key);
        lighting.SetPositionKeyMap(map);
    }

    uint8_t Intensity(int position) const {
        return lighting.Snapshot().reaction.intensity[position];
    }

    ManualClock clock;
    LedColourArray leds{170};
    LightParameterBlock live;
    std::vector<uint32_t> randoms;
    size_t nextRandom = 0;
    KeyboardLighting lighting{leds, live, clock, [this] {
                                  return nextRandom < randoms.size() ? randoms[nextRandom++] : 0u;
                              }};
};

}  // namespace test
}  // namespace omni
