#pragma once

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/PulseServer.h"

namespace omni::bench {

inline constexpr int kRate = 48000;
inline constexpr int kChannels = 2;

// Something like music: a bass line, chords and hi-hat noise, on a beat.
inline std::vector<int16_t> Music(int seconds) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<int16_t> samples;
    const size_t frames = static_cast<size_t>(kRate) * seconds;
    samples.reserve(frames * kChannels);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double beat = std::fmod(t, 0.5);
        const double bass = 6000 * std::exp(-beat * 8) * std::sin(2 * M_PI * 55 * t);
        const double chord = 1500 * (std::sin(2 * M_PI * 440 * t) + std::sin(2 * M_PI * 554 * t) +
                                     std::sin(2 * M_PI * 659 * t));
        const double hat = std::fmod(t, 0.25) < 0.03 ? 3000 * noise(random) : 0.0;
        const auto v = static_cast<int16_t>(std::clamp(bass + chord + hat, -32768.0, 32767.0));
        for (int c = 0; c < kChannels; ++c) samples.push_back(v);
    }
    return samples;
}

// Plays clicks into a sink kept busy with silence: a playback stream with a
// 10 ms buffer, so a click is heard within the server's own latency. A click
// is 30 ms of a loud tone (a shorter one can fall between the frames sent).
class ClickPlayer {
public:
    ClickPlayer(const std::string& server, const char* client, const char* sink) {
        const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, kChannels};
        pa_buffer_attr attr{static_cast<uint32_t>(-1), kTenMsBytes, static_cast<uint32_t>(-1),
                            static_cast<uint32_t>(-1), static_cast<uint32_t>(-1)};
        player_ = pa_simple_new(server.c_str(), client, PA_STREAM_PLAYBACK, sink, "clicks", &format,
                                nullptr, &attr, &error_);
        if (player_) Silence(250);  // the sink settles at the stream's latency
    }
    ~ClickPlayer() {
        if (player_) pa_simple_free(player_);
    }
    ClickPlayer(const ClickPlayer&) = delete;
    ClickPlayer& operator=(const ClickPlayer&) = delete;

    bool IsOpen() const { return player_ != nullptr; }
    const char* Error() const { return pa_strerror(error_); }
    // Blocks while the server takes the sound in.
    void Silence(int tenMsBlocks) {
        for (int i = 0; i < tenMsBlocks; ++i)
            pa_simple_write(player_, silence_.data(), kTenMsBytes, &error_);
    }
    void Click() { pa_simple_write(player_, click_.data(), click_.size() * 2, &error_); }

private:
    static constexpr uint32_t kTenMsBytes = kRate / 100 * kChannels * 2;
    pa_simple* player_ = nullptr;
    int error_ = 0;
    const std::vector<int16_t> silence_ = std::vector<int16_t>(kTenMsBytes / 2, 0);
    const std::vector<int16_t> click_ = test::SineWave(1875.0, 20000, kRate, kChannels, 30);
};

}  // namespace omni::bench
