/*
 * Records the default playback device's monitor source through a PulseAudio threaded main loop.
 * Start() builds the loop and the context, then waits while a chain of callbacks (context ready,
 * server info, source info, stream ready) settles a result. While running, server events repeat
 * the default-sink lookup, so Follow() can move the stream to a new device. StreamRead() hands
 * data to Deliver(), which cuts it into fixed-size packets. phase_ decides which callbacks still
 * act, and a context or stream lost while running goes to Lose(), which reports the end to the
 * owner.
 */
#include "audio/linux/PulsePlaybackCapture.h"

#include <algorithm>

#include "platform/DebugOutput.h"

namespace omni {
namespace {

constexpr const char* kClientName = "Omnivar512";
constexpr const char* kStreamName = "music lighting";

// Only our reference to the request is dropped; its callback still runs, and a null from a failed
// request is ignored.
void Done(pa_operation* operation) {
    if (operation) pa_operation_unref(operation);
}

}  // namespace

PulsePlaybackCapture::PulsePlaybackCapture(std::string server) : server_(std::move(server)) {}

PulsePlaybackCapture::~PulsePlaybackCapture() {
    Stop();
}

CaptureResult PulsePlaybackCapture::Start(IPlaybackCaptureEvent& events, Event* cancel) {
    // This frees what an earlier start left. events_ and phase_ are set before the loop thread
    // exists, because its callbacks read them, and settled_ is reset so an earlier Settle() does
    // not count.
    Stop();
    events_ = &events;
    phase_ = Phase::Starting;
    result_ = CaptureResult::NoAnswer;
    settled_.Reset();
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return CaptureResult::NoServer;
    pa_threaded_mainloop_set_name(loop_, "music capture");
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), kClientName);
    if (!context_) {
        Stop();
        return CaptureResult::NoServer;
    }
    pa_context_set_state_callback(context_, &ContextState, this);
    pa_context_set_subscribe_callback(context_, &Subscribed, this);
    // NOAUTOSPAWN starts no server when none runs; an empty server_ means the default server.
    if (pa_context_connect(context_, server_.empty() ? nullptr : server_.c_str(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(loop_) < 0) {
        Stop();
        return CaptureResult::NoServer;
    }

    // The wait runs without the loop lock so that callbacks can settle. Index 0 is settled, 1 is
    // cancel, and anything else is the time-out.
    const int woke = cancel ? Event::WaitAny({&settled_, cancel}, kStartTimeoutMs)
                            : (settled_.Wait(kStartTimeoutMs) ? 0 : -1);
    // result_ is written on the loop thread, so it is read under the loop lock.
    pa_threaded_mainloop_lock(loop_);
    const CaptureResult result = woke == 0   ? result_
                                 : woke == 1 ? CaptureResult::Cancelled
                                             : CaptureResult::NoAnswer;
    pa_threaded_mainloop_unlock(loop_);
    // Any result but Ok tears everything down, so nothing is left running.
    if (result != CaptureResult::Ok) Stop();
    return result;
}

void PulsePlaybackCapture::Stop() {
    // Nothing was built or everything is already freed, so a second call returns here.
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    phase_ = Phase::Idle;
    // Taken under the lock, but reported only after the loop thread has ended, so no event follows
    // OnCaptureStop().
    const bool tellStop = started_;
    started_ = false;
    DropStream();
    if (context_) {
        // The callbacks are cleared first, so the disconnect's state change does not reach
        // ContextState() and Lose().
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    // The lock must be released before the loop thread is stopped.
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    // sink_ is cleared so the next start's Follow() does not skip the same sink.
    sink_.clear();
    lookups_.clear();
    if (tellStop) events_->OnCaptureStop();
    events_ = nullptr;
}

void PulsePlaybackCapture::ContextState(pa_context* context, void* self) {
    auto* me = static_cast<PulsePlaybackCapture*>(self);
    switch (pa_context_get_state(context)) {
        // Once connected, the context subscribes to server events and asks for the default sink. A
        // failure settles NoServer during a start and goes to Lose() while running.
        case PA_CONTEXT_READY:
            Done(pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr));
            me->LookUpDefaultSink();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            if (me->phase_ == Phase::Starting) {
                me->Settle(CaptureResult::NoServer);
            } else if (me->phase_ == Phase::Running) {
                me->Lose();
            }
            break;
        default:
            break;
    }
}

void PulsePlaybackCapture::Subscribed(pa_context*, pa_subscription_event_type_t type, uint32_t,
                                      void* self) {
    // The server's news include a change of its default sink.
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER) {
        static_cast<PulsePlaybackCapture*>(self)->LookUpDefaultSink();
    }
}

void PulsePlaybackCapture::LookUpDefaultSink() {
    Done(pa_context_get_server_info(context_, &ServerInfo, this));
}

void PulsePlaybackCapture::ServerInfo(pa_context*, const pa_server_info* info, void* self) {
    auto* me = static_cast<PulsePlaybackCapture*>(self);
    // Answers that arrive after a stop or a failed start are ignored.
    if (me->phase_ != Phase::Starting && me->phase_ != Phase::Running) return;
    const std::string sink = info && info->default_sink_name ? info->default_sink_name : "";
    // An empty sink fails a start, but while running Follow("") drops the stream and waits for the
    // next server event.
    if (sink.empty() && me->phase_ == Phase::Starting) {
        me->Settle(CaptureResult::NoDefaultSink);
        return;
    }
    me->Follow(sink);
}

void PulsePlaybackCapture::Follow(const std::string& sink) {
    // A repeated server event about the same sink keeps the running stream.
    if (sink == sink_) return;
    DropStream();
    sink_ = sink;
    if (sink.empty()) {
        DebugOutput::Write("music capture waits: no default playback device");
        return;
    }
    // The callback carries no tag, so this queue tells SourceInfo() which sink each answer, in
    // request order, was asked for; the sink "speakers" is looked up as "speakers.monitor".
    lookups_.push_back(sink);
    Done(pa_context_get_source_info_by_name(context_, (sink + ".monitor").c_str(), &SourceInfo,
                                            this));
}

void PulsePlaybackCapture::SourceInfo(pa_context*, const pa_source_info* info, int eol,
                                      void* self) {
    auto* me = static_cast<PulsePlaybackCapture*>(self);
    if (me->lookups_.empty()) return;
    const std::string asked = me->lookups_.front();
    // A lookup answers with eol 0 for the source, then 1 at the end or a negative value on error;
    // the entry is popped only at that end.
    if (eol != 0) me->lookups_.pop_front();
    // An answer for a sink no longer followed is stale and only pops its entry.
    const bool current = asked == me->sink_ &&
                         (me->phase_ == Phase::Starting || me->phase_ == Phase::Running);
    if (eol < 0 && current) {
        DebugOutput::Writef("music capture: the playback device %s has no monitor source",
                            asked.c_str());
        if (me->phase_ == Phase::Starting) me->Settle(CaptureResult::NoMonitor);
        return;
    }
    // The stream_ check keeps one stream at a time.
    if (eol == 0 && info && current && !me->stream_) me->Record(*info);
}

void PulsePlaybackCapture::Record(const pa_source_info& source) {
    // The device's own rate and channels, as 16-bit integers.
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, source.sample_spec.rate,
                              source.sample_spec.channels};
    stream_ = pa_stream_new(context_, kStreamName, &sampleFormat, &source.channel_map);
    if (!stream_) {
        if (phase_ == Phase::Starting) Settle(CaptureResult::StreamRefused);
        return;
    }
    format_ = CaptureFormat{source.name, sampleFormat.channels, static_cast<int>(sampleFormat.rate)};
    // Whole frames first, then bytes, so a packet never splits a frame: at 48000 Hz stereo and a
    // 10 ms period, 480 frames × 4 = 1920 bytes.
    packetBytes_ = static_cast<size_t>(sampleFormat.rate) * kDevicePeriodMs / 1000 *
                   static_cast<size_t>(format_.BlockAlign());
    packet_.clear();
    packet_.reserve(packetBytes_);
    pa_stream_set_state_callback(stream_, &StreamState, this);
    pa_stream_set_read_callback(stream_, &StreamRead, this);
    pa_buffer_attr attr;
    // −1 leaves a field to the server; fragsize asks for reads of about one packet.
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(packetBytes_);
    // DONT_MOVE keeps the stream on this source: a device change goes through Follow(), and a
    // vanished source ends the stream.
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE | PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
    if (pa_stream_connect_record(stream_, source.name, &attr, flags) < 0) {
        DropStream();
        if (phase_ == Phase::Starting) Settle(CaptureResult::StreamRefused);
    }
}

void PulsePlaybackCapture::StreamState(pa_stream* stream, void* self) {
    auto* me = static_cast<PulsePlaybackCapture*>(self);
    // Callbacks still queued from a dropped stream are ignored.
    if (stream != me->stream_) return;
    switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            DebugOutput::Writef("music capture records %s", me->format_.device.c_str());
            // The format comes before the start and before any data, and again on each new stream
            // after a device change.
            me->events_->OnCaptureFormat(me->format_);
            if (me->phase_ == Phase::Starting) {
                // Running is set before Settle(), so Start() sees Ok and data is delivered from
                // then on.
                me->phase_ = Phase::Running;
                me->started_ = true;
                me->events_->OnCaptureStart(kDevicePeriodMs);
                me->Settle(CaptureResult::Ok);
            }
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            // Its source went away or the server ended it: start over, so
            // that a stream that keeps failing is retried with a back-off.
            if (me->phase_ == Phase::Starting) {
                me->DropStream();
                me->Settle(CaptureResult::StreamRefused);
            } else if (me->phase_ == Phase::Running) {
                me->Lose();
            }
            break;
        default:
            break;
    }
}

void PulsePlaybackCapture::StreamRead(pa_stream* stream, size_t, void* self) {
    auto* me = static_cast<PulsePlaybackCapture*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    // The loop drains every readable fragment; data before Running is dropped undelivered.
    while (stream == me->stream_ && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        if (data && me->phase_ == Phase::Running) {
            me->Deliver(static_cast<const uint8_t*>(data), bytes);
        }
        pa_stream_drop(stream);  // a hole (no data) is dropped too
    }
}

// Delivers exactly packetBytes_ per call. With 1920 and a 5000-byte fragment, two packets go
// straight from the server buffer and 1160 bytes wait; a next fragment of 1000 completes the
// packet with 760 and leaves 240 waiting.
void PulsePlaybackCapture::Deliver(const uint8_t* data, size_t bytes) {
    while (bytes > 0) {
        if (packet_.empty() && bytes >= packetBytes_) {
            events_->OnCaptureData(data, packetBytes_);
            data += packetBytes_;
            bytes -= packetBytes_;
            continue;
        }
        const size_t take = std::min(bytes, packetBytes_ - packet_.size());
        packet_.insert(packet_.end(), data, data + take);
        data += take;
        bytes -= take;
        if (packet_.size() == packetBytes_) {
            events_->OnCaptureData(packet_.data(), packet_.size());
            packet_.clear();
        }
    }
}

void PulsePlaybackCapture::DropStream() {
    if (!stream_) return;
    // Cleared before the disconnect, so its state change does not call StreamState(); a partial
    // packet is discarded.
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
    packet_.clear();
}

void PulsePlaybackCapture::Settle(CaptureResult result) {
    // A failed start ends the phase so that later callbacks do nothing; for Ok the caller has
    // already set Running.
    if (result != CaptureResult::Ok) phase_ = Phase::Ended;
    result_ = result;
    settled_.Set();
}

void PulsePlaybackCapture::Lose() {
    // OnCaptureStop() comes before OnCaptureFailed() as the events require, and started_ is
    // cleared so a later Stop() does not report the stop again.
    phase_ = Phase::Ended;
    DropStream();
    if (started_) {
        started_ = false;
        events_->OnCaptureStop();
    }
    events_->OnCaptureFailed();
}

}  // namespace omni
