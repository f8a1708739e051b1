#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <pulse/pulseaudio.h>

#include "audio/PlaybackCapture.h"

namespace omni {

// Playback capture over libpulse (PulseAudio, or PipeWire's pulse server):
// records the monitor of the server's default sink, looked up by name (the
// sink's name + ".monitor"), as 16-bit samples at the monitor's own rate and
// channel count, in packets of one 10 ms device period.
//
// The capture thread is libpulse's threaded main loop: it sleeps in poll()
// until the server sends data or news, and the stream does not keep an idle
// sink from suspending. When the default sink changes, the stream moves to the
// new sink's monitor on the same connection. When the connection or the
// stream breaks, capture ends with OnCaptureStop() and OnCaptureFailed(); the
// owner restarts it (with a back-off, see AudioDaemon).
class PulsePlaybackCapture final : public PlaybackCapture {
public:
    static constexpr int kDevicePeriodMs = 10;
    static constexpr int kStartTimeoutMs = 3000;

    // `server`: a server address such as "unix:/run/user/1000/pulse/native";
    // empty for the user's own server. A server is never spawned.
    explicit PulsePlaybackCapture(std::string server = {});
    ~PulsePlaybackCapture() override;

    CaptureResult Start(IPlaybackCaptureEvent& events, Event* cancel) override;
    void Stop() override;

private:
    enum class Phase { Idle, Starting, Running, Ended };

    static void ContextState(pa_context* context, void* self);
    static void Subscribed(pa_context* context, pa_subscription_event_type_t type, uint32_t index,
                           void* self);
    static void ServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void SourceInfo(pa_context* context, const pa_source_info* info, int eol, void* self);
    static void StreamState(pa_stream* stream, void* self);
    static void StreamRead(pa_stream* stream, size_t bytes, void* self);

    // Main-loop thread, or with the main loop locked.
    void LookUpDefaultSink();
    void Follow(const std::string& sink);
    void Record(const pa_source_info& source);
    void Deliver(const uint8_t* data, size_t bytes);
    void DropStream();
    void Settle(CaptureResult result);
    void Lose();

    const std::string server_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    IPlaybackCaptureEvent* events_ = nullptr;
    Phase phase_ = Phase::Idle;
    bool started_ = false;  // OnCaptureStart told, OnCaptureStop not yet
    CaptureResult result_ = CaptureResult::NoAnswer;
    Event settled_{Event::Kind::ManualReset};
    std::string sink_;                 // the sink whose monitor is (to be) recorded
    std::deque<std::string> lookups_;  // sinks whose monitor was asked for, in order
    CaptureFormat format_;
    size_t packetBytes_ = 0;
    std::vector<uint8_t> packet_;
};

}  // namespace omni
