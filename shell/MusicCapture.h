#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <span>

#include "audio/AudioDaemon.h"
#include "audio/BandPipeline.h"
#include "audio/CAudioManager.h"
#include "audio/RecordLock.h"
#include "shell/KeyboardBandsSink.h"

namespace omni {

class CQelvanorUSBDevice;

// Music lighting's capture side as the program runs it: the daemon keeps
// capture going, each packet becomes band levels, and every third band frame
// reaches the first keyboard.
//
// Contract:
// - Capture runs only while the keyboard that gets the bands is in the music
//   mode and no other program holds the record lock; the daemon checks once
//   a period, and Wake() makes it check at once (after a mode change).
// - SetKeyboard() (user-interface thread) names that keyboard, or none. The
//   keyboard must outlive this object or be replaced first.
// - State() is the outcome of the last capture start (Ok before any); the
//   listener hears each change on the daemon thread.
// - Destruction stops the daemon, then capture.
class MusicCapture {
public:
    MusicCapture(std::unique_ptr<PlaybackCapture> capture, std::unique_ptr<RecordLock> lock,
                 int periodMs = AudioDaemon::kPeriodMs);
    ~MusicCapture();

    void SetKeyboard(CQelvanorUSBDevice* keyboard);
    void SetStateListener(std::function<void(CaptureResult)> listener);
    void Start();
    void Wake() { daemon_.Wake(); }
    // What another process hands over: a 2000-byte level frame (kind 1) or
    // the six-value record (kind 2), both little-endian; other sizes are dropped.
    void TakeCopyData(uint32_t kind, std::span<const uint8_t> data);
    CaptureResult State() const { return state_.load(); }
    bool IsCapturing() const { return manager_.IsRunning(); }

private:
    bool Wanted() const;

    CAudioManager manager_;
    std::unique_ptr<RecordLock> lock_;
    BandPipeline bands_;
    KeyboardBandsSink sink_;
    std::atomic<CQelvanorUSBDevice*> keyboard_{nullptr};
    std::atomic<CaptureResult> state_{CaptureResult::Ok};
    std::function<void(CaptureResult)> listener_;
    AudioDaemon daemon_;
};

}  // namespace omni
