#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace omni {

// One captured packet's spectrum: 500 levels, entry 0 always 0, entries 1 to
// 499 the magnitudes of those transform bins, each at most kMaxLevel.
inline constexpr size_t kLevelFrameSize = 500;
inline constexpr int32_t kMaxLevel = 8192;
using LevelFrame = std::array<int32_t, kLevelFrameSize>;

// Receives the level frames of the capture.
//
// Contract: TakeLevelFrame() is called on the capture thread, once per packet,
// in capture order; it must return promptly and must not start or stop the
// capture. The frame is only valid during the call.
class LevelFrameTarget {
public:
    virtual void TakeLevelFrame(const LevelFrame& frame) = 0;

protected:
    ~LevelFrameTarget() = default;
};

}  // namespace omni
