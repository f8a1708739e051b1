/*
 * Lays out the mouse's settings block from profile values, and reads the lighting fields back out
 * of a block the mouse reports. Both directions use the same byte offsets and the same inversion
 * of the speed value.
 */
#include "devices/MouseSettingsBlock.h"

#include <algorithm>

#include "devices/effects/NameLists.h"

namespace omni {
namespace {

constexpr int kLastOwnMode = 9;  // above: the user's custom light modes
constexpr int kTopSpeed = 4;

// Writes low byte first.
void Put16(uint8_t* at, unsigned value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

uint8_t EffectCode(const LightInfo& light, const std::vector<int>& codes) {
    const size_t mode = light.SelectItem;
    if (codes.empty()) return 0;
    // An empty code list gives 0. A custom mode or one past the list falls back to code 0's entry;
    // for example, with eight codes, mode 8 sends codes[0].
    if (mode > kLastOwnMode || mode >= codes.size()) return static_cast<uint8_t>(codes[0]);
    return static_cast<uint8_t>(codes[mode]);
}

}  // namespace

std::array<uint8_t, MouseSettingsBlock::kSize> MouseSettingsBlock::Build(const Inputs& in) {
    std::array<uint8_t, kSize> block{};
    block[0] = in.byte0;
    block[kEffect] = EffectCode(in.light, in.effectCodes);
    block[kBrightness] = in.light.Light;
    // Speed is inverted against 4: profile speed 1 is sent as 3, and anything above 4 is sent as
    // 0.
    block[kSpeed] = static_cast<uint8_t>(kTopSpeed - std::min<int>(in.light.Speed, kTopSpeed));
    block[kFx] = in.light.Fx;
    block[kMultiColour] = in.light.MultiColor;
    block[kRed] = in.light.Red;
    block[kGreen] = in.light.Green;
    block[kBlue] = in.light.Blue;
    const bool pollingKnown = in.pollingIndex >= 0 && in.pollingIndex < int{kPollingChoices};
    block[kPolling] = static_cast<uint8_t>(pollingKnown ? in.pollingIndex : 0);
    // Only the low byte of the active stage is kept.
    block[kActiveStage] = static_cast<uint8_t>(in.activeStage);
    const size_t stages = std::min(in.stages.size(), kStages);
    for (size_t s = 0; s < stages; ++s) {
        const DpiStage& stage = in.stages[s];
        // Stage s starts at 14 + 9s, so the fifth stage fills bytes 50 through 58, just before
        // byte 59.
        uint8_t* at = block.data() + kStageOffset + kStageSize * s;
        at[0] = stage.Enabled;
        at[1] = stage.SeparateXY;
        Put16(at + 2, stage.DpiX);
        Put16(at + 4, stage.DpiY);
        at[6] = stage.Red;
        at[7] = stage.Green;
        at[8] = stage.Blue;
    }
    block[kSecond] = in.byte59;
    Put16(block.data() + kScreen, in.screenWidth);
    Put16(block.data() + kScreen + 2, in.screenHeight);
    // Only the first correction with Select set is written; with none, bytes 64 and 65 stay zero.
    const auto selected = std::find_if(in.corrections.begin(), in.corrections.end(),
                                       [](const CorrectEntry& e) { return e.Select != 0; });
    if (selected != in.corrections.end()) {
        block[kCorrection] = selected->MinSq;
        block[kCorrection + 1] = selected->PixThresh;
    }
    return block;
}

LightInfo MouseSettingsBlock::LightingOf(std::span<const uint8_t> block, const LightInfo& live,
                                         const NameLists& names) {
    LightInfo light = live;
    // A block too short to reach the blue byte returns the live lighting unchanged.
    if (block.size() <= kBlue) return light;
    light.SelectItem = static_cast<uint8_t>(names.ModeIndex(block[kEffect]));
    light.Light = block[kBrightness];
    // The same inversion undoes Build's: a speed byte of 3 reads back as 1.
    light.Speed = static_cast<uint8_t>(kTopSpeed - std::min<int>(block[kSpeed], kTopSpeed));
    light.Fx = block[kFx];
    light.MultiColor = block[kMultiColour];
    light.Red = block[kRed];
    light.Green = block[kGreen];
    light.Blue = block[kBlue];
    return light;
}

}  // namespace omni
