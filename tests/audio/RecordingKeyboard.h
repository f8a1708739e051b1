#pragma once

#include <mutex>
#include <vector>

#include "audio/AudioSpectrumSink.h"

namespace omni::test {

// A keyboard that keeps what music lighting hands it; safe across threads.
class RecordingKeyboard final : public AudioSpectrumSink {
public:
    void TakeAudioSpectrum(const int* bands, size_t count) override {
        std::lock_guard lock(mutex_);
        spectra_.emplace_back(bands, bands + count);
    }
    void TakeAudioLevels(const int* levels, size_t count) override {
        std::lock_guard lock(mutex_);
        levels_.emplace_back(levels, levels + count);
    }
    std::vector<std::vector<int>> Spectra() const {
        std::lock_guard lock(mutex_);
        return spectra_;
    }
    std::vector<std::vector<int>> Levels() const {
        std::lock_guard lock(mutex_);
        return levels_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        spectra_.clear();
        levels_.clear();
    }

private:
    // mutable so that the const snapshot getters can still lock it.
    mutable std::mutex mutex_;
    std::vector<std::vector<int>> spectra_;
    std::vector<std::vector<int>> levels_;
};

}  // namespace omni::test
