#pragma once

#include "audio/CaptureResult.h"
#include "audio/IPlaybackCaptureEvent.h"
#include "platform/Event.h"

namespace omni {

// Records what the computer plays: the default playback device's output,
// never a microphone.
//
// Contract:
// - Start() returns Ok once capture runs, or the reason it could not start
//   (nothing left running then). It gives up with Cancelled as soon as
//   `cancel` is set. Calling it while capture runs is not allowed; Stop() first.
// - While running, the events of IPlaybackCaptureEvent arrive on the capture
//   thread, which sleeps while no data arrives. When the user picks another
//   default playback device, capture moves to it by itself.
// - Stop() ends capture and frees everything; it returns after the last event
//   and may be called at any time, also after a failure or twice.
// - Start() and Stop() are called by one thread at a time, never from an event.
class PlaybackCapture {
public:
    virtual ~PlaybackCapture() = default;
    virtual CaptureResult Start(IPlaybackCaptureEvent& events, Event* cancel) = 0;
    virtual void Stop() = 0;
};

}  // namespace omni
