#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "profiles/LightInfo.h"
#include "profiles/ProfileRecords.h"

namespace omni {

struct NameLists;

// The mouse's 66-byte settings block: lighting, polling rate, active stage,
// five 9-byte DPI stages, screen size and the selected correction pair.
//
// Contract: Build() lays the block out from what it is given and nothing
// else; stages past the list (or past five) stay zero. A light mode that is a
// custom one (above 9) or past the model's effect list sends the effect code
// of mode 0. A polling index outside 0..4 is sent as 0, as the page shows it.
struct MouseSettingsBlock {
    static constexpr size_t kSize = 66;
    static constexpr size_t kStages = 5;
    static constexpr size_t kStageOffset = 14;
    static constexpr size_t kStageSize = 9;
    static constexpr size_t kPollingChoices = 5;
    // The mouse answers a state read with this many bytes of the block.
    static constexpr size_t kReadSize = 71;
    static constexpr uint16_t kProfileStride = 128;
    // Offsets the state read takes back.
    enum Offset : size_t {
        kEffect = 1, kBrightness = 2, kSpeed = 3, kFx = 4, kMultiColour = 5,
        kRed = 6, kGreen = 7, kBlue = 8, kPolling = 11, kActiveStage = 12,
        kSecond = 59, kScreen = 60, kCorrection = 64,
    };

    struct Inputs {
        LightInfo light;
        std::vector<int> effectCodes;  // the model's effect value per mode index
        int pollingIndex = 0;
        int activeStage = 0;
        std::vector<DpiStage> stages;
        std::vector<CorrectEntry> corrections;
        uint8_t byte0 = 0;
        uint8_t byte59 = 1;
        uint16_t screenWidth = 0;
        uint16_t screenHeight = 0;
    };

    static std::array<uint8_t, kSize> Build(const Inputs& inputs);
    // The lighting a state read reports, over `live` (the fields the block
    // does not carry are kept): the effect code becomes the first mode index
    // with that code, or stays the code itself when none has it.
    static LightInfo LightingOf(std::span<const uint8_t> block, const LightInfo& live,
                                const NameLists& names);
};

}  // namespace omni
