/*
 * Sits between the capture and its owner. controlMutex_ serialises Start() and Stop() on the
 * capture. running_ follows the capture's start, stop and failure events. dataMutex_ guards the
 * target and the format that the capture thread's events touch.
 */
#include "audio/CAudioManager.h"

namespace omni {

CAudioManager::CAudioManager(std::unique_ptr<PlaybackCapture> capture)
    : capture_(std::move(capture)) {}

CAudioManager::~CAudioManager() {
    Stop();
}

CaptureResult CAudioManager::Start(Event* cancel) {
    std::lock_guard lock(controlMutex_);
    // A capture that already runs is not touched, so repeated starts are cheap.
    if (running_.load()) return CaptureResult::Ok;
    capture_->Stop();  // what a failed capture left behind
    return capture_->Start(*this, cancel);
}

void CAudioManager::Stop() {
    std::lock_guard lock(controlMutex_);
    capture_->Stop();
    // This is cleared here as well, because OnCaptureStop() comes only for a capture that had
    // started.
    running_.store(false);
}

void CAudioManager::SetTarget(LevelFrameTarget* target) {
    std::lock_guard lock(dataMutex_);
    target_ = target;
}

CaptureFormat CAudioManager::Format() const {
    std::lock_guard lock(dataMutex_);
    return format_;
}

void CAudioManager::OnCaptureStart(int /*periodMs*/) {
    running_.store(true);
}

void CAudioManager::OnCaptureStop() {
    running_.store(false);
}

void CAudioManager::OnCaptureFormat(const CaptureFormat& format) {
    std::lock_guard lock(dataMutex_);
    format_ = format;
}

void CAudioManager::OnCaptureData(const uint8_t* data, size_t bytes) {
    // Analysis runs outside the lock; only the hand-off is locked, so SetTarget() waits for a
    // frame being delivered.
    analyser_.Analyse(std::span<const uint8_t>(data, bytes), frame_);
    std::lock_guard lock(dataMutex_);
    if (target_) target_->TakeLevelFrame(frame_);
}

void CAudioManager::OnCaptureFailed() {
    // running_ is false before the event is set, so an owner woken by it sees IsRunning() false.
    running_.store(false);
    failed_.Set();
}

}  // namespace omni
