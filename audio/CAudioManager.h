#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "audio/CaptureResult.h"
#include "audio/LevelFrame.h"
#include "audio/PlaybackCapture.h"
#include "audio/SpectrumAnalyser.h"

namespace omni {

// Music capture and analysis: owns the playback capture, turns each packet
// into a level frame and hands it to the target.
//
// Contract:
// - Start() reports Ok at once when capture runs, otherwise starts it and
//   reports how that went; Stop() ends it. Both may be called from any thread
//   but not from the target; they never overlap.
// - Every packet is analysed on the capture thread; the frame goes to the
//   target set with SetTarget(), if any. Once SetTarget() returns, the target
//   it replaced gets nothing more.
// - When capture ends on its own (the sound server went away), IsRunning()
//   turns false and FailedEvent() is set, so that the owner restarts it.
class CAudioManager final : public IPlaybackCaptureEvent {
public:
    explicit CAudioManager(std::unique_ptr<PlaybackCapture> capture);
    ~CAudioManager() override;
    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;

    CaptureResult Start(Event* cancel = nullptr);
    void Stop();
    bool IsRunning() const { return running_.load(); }
    void SetTarget(LevelFrameTarget* target);
    Event& FailedEvent() { return failed_; }
    // The format of the capture running or last run.
    CaptureFormat Format() const;

    void OnCaptureStart(int periodMs) override;
    void OnCaptureStop() override;
    void OnCaptureFormat(const CaptureFormat& format) override;
    void OnCaptureData(const uint8_t* data, size_t bytes) override;
    void OnCaptureFailed() override;

private:
    std::unique_ptr<PlaybackCapture> capture_;
    std::mutex controlMutex_;
    std::atomic<bool> running_{false};
    Event failed_{Event::Kind::AutoReset};

    mutable std::mutex dataMutex_;  // the target and the format
    LevelFrameTarget* target_ = nullptr;
    CaptureFormat format_;
    SpectrumAnalyser analyser_;  // capture thread only
    LevelFrame frame_{};
};

}  // namespace omni
