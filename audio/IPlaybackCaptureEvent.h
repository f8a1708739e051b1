#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/CaptureFormat.h"

namespace omni {

// What a playback capture reports to its owner.
//
// Contract: all calls come from the capture thread, never after the capture's
// Stop() returned. OnCaptureFormat() comes before the first data and again
// whenever capture moves to another device; OnCaptureStart() once capture
// runs, with the packet period in milliseconds; OnCaptureData() once per
// packet; OnCaptureStop() when capture ends, however it ends; OnCaptureFailed()
// after OnCaptureStop() when it ended on its own (the sound server went away),
// so that the owner restarts it. No call may start or stop the capture.
class IPlaybackCaptureEvent {
public:
    virtual ~IPlaybackCaptureEvent() = default;
    virtual void OnCaptureStart(int periodMs) = 0;
    virtual void OnCaptureStop() = 0;
    virtual void OnCaptureFormat(const CaptureFormat& format) = 0;
    virtual void OnCaptureData(const uint8_t* data, size_t bytes) = 0;
    virtual void OnCaptureFailed() = 0;
};

}  // namespace omni
