/*
 * Turns a libpulse threaded main loop and context into blocking calls. Each public call takes the
 * loop lock and starts a libpulse operation whose callback fills a Waiter on the caller's stack.
 * Run then waits on the loop's condition until the operation stops running. Connect must succeed
 * before any query or command works; until then, and after a loss, each call returns false or
 * PA_INVALID_INDEX at once. State and subscription callbacks run on the loop's thread and pass
 * only losses and sink or source arrivals and removals on to the owner's functions.
 */
#include "audio_sdk/linux/PulseClient.h"

namespace omni::audio {

namespace {

// Holds the main loop's lock for one scope; context calls and operation state reads from a thread
// other than the loop's must happen under it, and the loop's own callbacks already run with it
// held.
class Lock {
public:
    explicit Lock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Lock() { pa_threaded_mainloop_unlock(loop_); }

private:
    pa_threaded_mainloop* loop_;
};

// Reads one property as text; a null list or a missing key gives the empty string, so devices
// without USB ids or the role tag compare as empty.
std::string Property(pa_proplist* list, const char* key) {
    const char* v = list ? pa_proplist_gets(list, key) : nullptr;
    return v ? v : "";
}

}  // namespace

// One call's completion record, living on the caller's stack for the whole call; success starts
// true so callbacks that report nothing count as success, out points at the caller's result, and
// index carries a loaded module's number.
struct PulseClient::Waiter {
    pa_threaded_mainloop* loop;
    bool success = true;
    void* out = nullptr;
    uint32_t index = PA_INVALID_INDEX;

    // Wakes the thread blocked in Run or Connect; the signal does not wait for that thread to
    // accept it.
    void Done() { pa_threaded_mainloop_signal(loop, 0); }
};

namespace {

// Shared by sinks and sources, whose info structs have the same field names; monitorOfSink is left
// to the source caller.
template <typename Info>
void FillDevice(const Info* i, PulseDevice& d) {
    d.index = i->index;
    d.name = i->name ? i->name : "";
    d.ownerModule = i->owner_module;
    d.vendorId = Property(i->proplist, "device.vendor.id");
    d.productId = Property(i->proplist, "device.product.id");
    // The role tag the library puts on what its own modules create, empty on every other device.
    d.role = Property(i->proplist, "omnivar512.role");
    d.volume = i->volume;
    d.mute = i->mute != 0;
}

}  // namespace

PulseClient::PulseClient(std::function<void()> onChange, std::function<void()> onLost)
    : onChange_(std::move(onChange)), onLost_(std::move(onLost)) {}

PulseClient::~PulseClient() { Disconnect(); }

// Installed only after the connection is ready, so a failure while connecting never reaches
// onLost.
void PulseClient::OnState(pa_context* c, void* self) {
    auto* client = static_cast<PulseClient*>(self);
    const pa_context_state_t state = pa_context_get_state(c);
    // Reports a loss before waking waiters, so the owner hears of it even if no call is pending.
    if ((state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) && client->onLost_)
        client->onLost_();
    // Wakes any call blocked in Run, whose operation the broken connection cancels, so it returns
    // false instead of waiting.
    pa_threaded_mainloop_signal(client->loop_, 0);
}

void PulseClient::OnEvent(pa_context*, pa_subscription_event_type_t t, uint32_t, void* self) {
    auto* client = static_cast<PulseClient*>(self);
    // Strips the facility bits; only the subscribed sinks and sources arrive here, so onChange
    // fires when one appears or is removed and not on volume or mute changes.
    const auto kind = t & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (kind != PA_SUBSCRIPTION_EVENT_CHANGE && client->onChange_) client->onChange_();
}

bool PulseClient::Connect() {
    // The loop is made once and kept across reconnects; if it cannot start it is freed and loop_
    // stays null, so a later Connect tries again.
    if (!loop_) {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_ || pa_threaded_mainloop_start(loop_) < 0) {
            if (loop_) pa_threaded_mainloop_free(loop_);
            loop_ = nullptr;
            return false;
        }
    }
    Lock lock(loop_);
    // Already connected: nothing to do, so Connect can be called after every wake-up.
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY) return true;
    if (context_) {
        // The callback is cleared first so tearing down a dead context does not call onLost again.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Omnivar512 headset audio");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "omnivar512");
    // The application properties tell the server who this client is; the list is copied into the
    // context, so it is freed right after.
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), nullptr, props);
    pa_proplist_free(props);
    if (!context_) return false;
    // Losses are reported only once the connection stood.
    pa_context_set_state_callback(
        context_, [](pa_context* c, void* self) {
            // While connecting, state changes only wake the waiting loop below.
            pa_threaded_mainloop_signal(static_cast<PulseClient*>(self)->loop_, 0);
            (void)c;
        },
        this);
    // With NOAUTOSPAWN a missing server makes the connect fail instead of starting one.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    for (;;) {
        const pa_context_state_t s = pa_context_get_state(context_);
        if (s == PA_CONTEXT_READY) break;
        if (!PA_CONTEXT_IS_GOOD(s)) return false;
        // Releases the lock while waiting and takes it back before the state is read again.
        pa_threaded_mainloop_wait(loop_);
    }
    pa_context_set_state_callback(context_, &PulseClient::OnState, this);
    pa_context_set_subscribe_callback(context_, &PulseClient::OnEvent, this);
    // Subscription succeeds only once the server confirms it; then Connect returns true.
    Waiter w{loop_};
    return Run(pa_context_subscribe(
                   context_,
                   static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                       PA_SUBSCRIPTION_MASK_SOURCE),
                   [](pa_context*, int ok, void* ud) {
                       auto* w = static_cast<Waiter*>(ud);
                       w->success = ok != 0;
                       w->Done();
                   },
                   &w),
               w);
}

// Callbacks are removed before the disconnect so an intended disconnect never reports a loss;
// afterwards loop_ is null, every call fails early and the next Connect builds a new loop.
void PulseClient::Disconnect() {
    if (!loop_) return;
    {
        Lock lock(loop_);
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_set_subscribe_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

bool PulseClient::Connected() {
    if (!loop_) return false;
    Lock lock(loop_);
    return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

// Called with the loop locked: waits until the operation ends (done, or
// cancelled because the connection broke).
bool PulseClient::Run(pa_operation* op, Waiter& w) {
    // A null operation means libpulse could not send the request.
    if (!op) return false;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop_);
    // A cancelled operation (connection broken) counts as failure even if success was never
    // cleared.
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return done && w.success;
}

namespace {

// The completion for commands whose answer is only success or failure.
void SuccessCallback(pa_context*, int ok, void* ud) {
    auto* w = static_cast<PulseClient::Waiter*>(ud);
    w->success = ok != 0;
    w->Done();
}

}  // namespace

// Declares the lock and the Waiter in the calling function, so both live until Run returns; with
// no ready context the call returns false without a request.
#define OMNI_READY_OR_FAIL                                                                  \
    if (!loop_) return false;                                                               \
    Lock lock(loop_);                                                                       \
    if (!context_ || pa_context_get_state(context_) != PA_CONTEXT_READY) return false;      \
    Waiter w{loop_}

bool PulseClient::Sinks(std::vector<PulseDevice>& out) {
    out.clear();
    OMNI_READY_OR_FAIL;
    w.out = &out;
    return Run(pa_context_get_sink_info_list(
                   context_,
                   [](pa_context*, const pa_sink_info* i, int eol, void* ud) {
                       auto* w = static_cast<Waiter*>(ud);
                       if (eol < 0) w->success = false;
                       // The list callback runs once per item and then once with eol set: positive
                       // at the end, negative on error; only that last call wakes the waiter.
                       if (eol) return w->Done();
                       PulseDevice d;
                       FillDevice(i, d);
                       static_cast<std::vector<PulseDevice>*>(w->out)->push_back(d);
                   },
                   &w),
               w);
}

bool PulseClient::Sources(std::vector<PulseDevice>& out) {
    out.clear();
    OMNI_READY_OR_FAIL;
    w.out = &out;
    return Run(pa_context_get_source_info_list(
                   context_,
                   [](pa_context*, const pa_source_info* i, int eol, void* ud) {
                       auto* w = static_cast<Waiter*>(ud);
                       if (eol < 0) w->success = false;
                       if (eol) return w->Done();
                       PulseDevice d;
                       FillDevice(i, d);
                       // A monitor source names the sink it listens to; every other source keeps
                       // PA_INVALID_INDEX here.
                       d.monitorOfSink = i->monitor_of_sink;
                       static_cast<std::vector<PulseDevice>*>(w->out)->push_back(d);
                   },
                   &w),
               w);
}

bool PulseClient::Modules(std::vector<PulseModule>& out) {
    out.clear();
    OMNI_READY_OR_FAIL;
    w.out = &out;
    return Run(pa_context_get_module_info_list(
                   context_,
                   [](pa_context*, const pa_module_info* i, int eol, void* ud) {
                       auto* w = static_cast<Waiter*>(ud);
                       if (eol < 0) w->success = false;
                       if (eol) return w->Done();
                       static_cast<std::vector<PulseModule>*>(w->out)->push_back(
                           {i->index, i->name ? i->name : "", i->argument ? i->argument : ""});
                   },
                   &w),
               w);
}

bool PulseClient::SinkInputs(std::vector<PulseSinkInput>& out) {
    out.clear();
    OMNI_READY_OR_FAIL;
    w.out = &out;
    return Run(pa_context_get_sink_input_info_list(
                   context_,
                   [](pa_context*, const pa_sink_input_info* i, int eol, void* ud) {
                       auto* w = static_cast<Waiter*>(ud);
                       if (eol < 0) w->success = false;
                       if (eol) return w->Done();
                       static_cast<std::vector<PulseSinkInput>*>(w->out)->push_back(
                           {i->index, i->sink, i->client, i->owner_module, i->volume});
                   },
                   &w),
               w);
}

bool PulseClient::DefaultSink(std::string& name) {
    name.clear();
    OMNI_READY_OR_FAIL;
    w.out = &name;
    return Run(pa_context_get_server_info(
                   context_,
                   [](pa_context*, const pa_server_info* i, void* ud) {
                       auto* w = static_cast<Waiter*>(ud);
                       // A server with no default sink leaves the name empty and still counts as
                       // success.
                       if (i && i->default_sink_name)
                           *static_cast<std::string*>(w->out) = i->default_sink_name;
                       w->Done();
                   },
                   &w),
               w);
}

// The lock and Waiter are written out rather than taken from the macro, whose false would convert
// to index 0, a valid module number.
uint32_t PulseClient::LoadModule(const std::string& name, const std::string& argument) {
    if (!loop_) return PA_INVALID_INDEX;
    Lock lock(loop_);
    if (!context_ || pa_context_get_state(context_) != PA_CONTEXT_READY) return PA_INVALID_INDEX;
    Waiter w{loop_};
    const bool ok = Run(pa_context_load_module(
                            context_, name.c_str(), argument.c_str(),
                            [](pa_context*, uint32_t idx, void* ud) {
                                auto* w = static_cast<Waiter*>(ud);
                                w->index = idx;
                                w->Done();
                            },
                            &w),
                        w);
    // A failed load gives PA_INVALID_INDEX either way: from the server's callback or from a failed
    // operation.
    return ok ? w.index : PA_INVALID_INDEX;
}

bool PulseClient::UnloadModule(uint32_t index) {
    OMNI_READY_OR_FAIL;
    return Run(pa_context_unload_module(context_, index, SuccessCallback, &w), w);
}

bool PulseClient::SetSourceVolume(const std::string& name, const pa_cvolume& volume) {
    OMNI_READY_OR_FAIL;
    return Run(pa_context_set_source_volume_by_name(context_, name.c_str(), &volume,
                                                    SuccessCallback, &w),
               w);
}

bool PulseClient::SetSourceMute(const std::string& name, bool mute) {
    OMNI_READY_OR_FAIL;
    return Run(pa_context_set_source_mute_by_name(context_, name.c_str(), mute, SuccessCallback, &w),
               w);
}

bool PulseClient::SetSinkInputVolume(uint32_t index, const pa_cvolume& volume) {
    OMNI_READY_OR_FAIL;
    return Run(pa_context_set_sink_input_volume(context_, index, &volume, SuccessCallback, &w), w);
}

bool PulseClient::MoveSinkInput(uint32_t index, uint32_t sink) {
    OMNI_READY_OR_FAIL;
    return Run(pa_context_move_sink_input_by_index(context_, index, sink, SuccessCallback, &w), w);
}

bool PulseClient::SetDefaultSink(const std::string& name) {
    OMNI_READY_OR_FAIL;
    return Run(pa_context_set_default_sink(context_, name.c_str(), SuccessCallback, &w), w);
}

}  // namespace omni::audio
