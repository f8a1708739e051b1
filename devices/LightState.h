#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "profiles/LightInfo.h"

namespace omni {

// Red, green, blue and brightness of one LED.
struct LedColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t brightness = 0;

    bool operator==(const LedColour&) const = default;
};

// The LED colour records of a device: written by its light thread, read by
// the frame pump on the user-interface thread. Each record is one atomic
// word, so a reader sees whole records (a frame may mix two passes).
class LedColourArray {
public:
    explicit LedColourArray(size_t count = 0) { Resize(count); }

    // Resizing clears every record; only while no light thread runs.
    void Resize(size_t count) {
        count_ = count;
        words_ = count ? std::make_unique<std::atomic<uint32_t>[]>(count) : nullptr;
        for (size_t i = 0; i < count; ++i)
            words_[i].store(0, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
    }
    size_t size() const { return count_; }

    LedColour Get(size_t i) const {
        if (i >= count_) return {};
        const uint32_t w = words_[i].load(std::memory_order_relaxed);
        return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 24)};
    }
    void Set(size_t i, const LedColour& c) {
        if (i >= count_) return;
        const uint32_t word = static_cast<uint32_t>(c.red) | static_cast<uint32_t>(c.green) << 8 |
                              static_cast<uint32_t>(c.blue) << 16 |
                              static_cast<uint32_t>(c.brightness) << 24;
        if (words_[i].exchange(word, std::memory_order_relaxed) != word) {
            generation_.fetch_add(1, std::memory_order_release);
        }
    }
    void Clear() {
        for (size_t i = 0; i < count_; ++i)
            words_[i].store(0, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
    }
    // Changes whenever a record changes: a reader that saw this generation
    // before has nothing new to show.
    uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

private:
    size_t count_ = 0;
    std::unique_ptr<std::atomic<uint32_t>[]> words_;
    std::atomic<uint64_t> generation_{0};
};

// A device's live LightInfo, safe to read on the light thread while the
// user-interface thread stores a new one (each half is one atomic word).
class LightParameterBlock {
public:
    LightInfo Load() const {
        uint64_t words[2] = {lo_.load(std::memory_order_acquire),
                             hi_.load(std::memory_order_acquire)};
        LightInfo info;
        std::memcpy(&info, words, sizeof info);
        return info;
    }
    void Store(const LightInfo& info) {
        uint64_t words[2] = {0, 0};
        std::memcpy(words, &info, sizeof info);
        hi_.store(words[1], std::memory_order_release);
        lo_.store(words[0], std::memory_order_release);
    }

private:
    std::atomic<uint64_t> lo_{0};
    std::atomic<uint64_t> hi_{0};
};

}  // namespace omni
