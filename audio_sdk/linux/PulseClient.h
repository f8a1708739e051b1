#pragma once

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace omni::audio {

struct PulseDevice {  // a sink or a source
    uint32_t index = PA_INVALID_INDEX;
    std::string name;
    uint32_t ownerModule = PA_INVALID_INDEX;
    uint32_t monitorOfSink = PA_INVALID_INDEX;  // sources only
    std::string vendorId, productId, role;      // device.vendor.id, device.product.id, our tag
    pa_cvolume volume{};
    bool mute = false;
};

struct PulseModule {
    uint32_t index = PA_INVALID_INDEX;
    std::string name;
    std::string argument;
};

struct PulseSinkInput {
    uint32_t index = PA_INVALID_INDEX;
    uint32_t sink = PA_INVALID_INDEX;
    uint32_t client = PA_INVALID_INDEX;  // none for streams that modules make
    uint32_t ownerModule = PA_INVALID_INDEX;
    pa_cvolume volume{};
};

// A connection to the user's sound server on a libpulse threaded main loop,
// with blocking calls for the library's thread.
//
// Contract: every call blocks the calling thread (never the main loop's) until
// the server answered or the connection broke, and says whether it worked.
// `onChange` runs on the main loop's thread when a sink or source comes or
// goes, and `onLost` when the connection breaks; neither may block or call
// back into the client.
class PulseClient {
public:
    PulseClient(std::function<void()> onChange, std::function<void()> onLost);
    ~PulseClient();
    PulseClient(const PulseClient&) = delete;
    PulseClient& operator=(const PulseClient&) = delete;

    // Connects (again, after a loss) to the server libpulse finds
    // ($PULSE_SERVER or the user's), and subscribes to sink and source events.
    bool Connect();
    void Disconnect();
    bool Connected();

    bool Sinks(std::vector<PulseDevice>& out);
    bool Sources(std::vector<PulseDevice>& out);
    bool Modules(std::vector<PulseModule>& out);
    bool SinkInputs(std::vector<PulseSinkInput>& out);
    bool DefaultSink(std::string& name);

    uint32_t LoadModule(const std::string& name, const std::string& argument);  // PA_INVALID_INDEX on failure
    bool UnloadModule(uint32_t index);
    bool SetSourceVolume(const std::string& name, const pa_cvolume& volume);
    bool SetSourceMute(const std::string& name, bool mute);
    bool SetSinkInputVolume(uint32_t index, const pa_cvolume& volume);
    bool MoveSinkInput(uint32_t index, uint32_t sink);
    bool SetDefaultSink(const std::string& name);

    struct Waiter;  // one call's completion, for the callbacks

private:
    bool Run(pa_operation* op, Waiter& waiter);
    static void OnState(pa_context* c, void* self);
    static void OnEvent(pa_context* c, pa_subscription_event_type_t t, uint32_t idx, void* self);

    std::function<void()> onChange_;
    std::function<void()> onLost_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

}  // namespace omni::audio
