/*
 * Connects capture, band processing and the keyboard. The daemon polls Wanted() and starts or
 * stops manager_, which feeds packets into bands_. Level data from another process enters bands_
 * through TakeCopyData instead. bands_ pushes its output through sink_ to whichever keyboard
 * SetKeyboard last named.
 */
#include "shell/MusicCapture.h"

#include "devices/CQelvanorUSBDevice.h"
#include "devices/effects/KeyboardMode.h"

namespace omni {

MusicCapture::MusicCapture(std::unique_ptr<PlaybackCapture> capture,
                           std::unique_ptr<RecordLock> lock, int periodMs)
    : manager_(std::move(capture)), lock_(std::move(lock)), daemon_(manager_, *lock_, periodMs) {
    bands_.SetKeyboard(&sink_);
    manager_.SetTarget(&bands_);
    daemon_.SetCaptureWanted([this] { return Wanted(); });
    daemon_.SetStateListener([this](CaptureResult result) {
        // The result is stored before the listener runs, so a listener that calls State() already
        // sees it.
        state_.store(result);
        if (listener_) listener_(result);
    });
}

MusicCapture::~MusicCapture() {
    // The daemon stops before capture does, so it cannot start manager_ again after that. Clearing
    // the target afterwards detaches bands_ before members unwind.
    daemon_.Stop();
    manager_.Stop();
    manager_.SetTarget(nullptr);
}

void MusicCapture::SetKeyboard(CQelvanorUSBDevice* keyboard) {
    keyboard_.store(keyboard);
    sink_.Set(keyboard ? keyboard->Capability<AudioBands>() : nullptr);
    // Wake makes the daemon re-check Wanted() at once instead of waiting out its period.
    daemon_.Wake();
}

void MusicCapture::SetStateListener(std::function<void(CaptureResult)> listener) {
    listener_ = std::move(listener);
}

void MusicCapture::Start() {
    daemon_.Start();
}

void MusicCapture::TakeCopyData(uint32_t kind, std::span<const uint8_t> data) {
    if (kind == 2) {
        bands_.PassAudioLevels(data);
        return;
    }
    // A kind-1 frame must hold exactly kLevelFrameSize 32-bit values; any other length is ignored.
    if (kind != 1 || data.size() != kLevelFrameSize * 4) return;
    LevelFrame frame{};
    for (size_t i = 0; i < kLevelFrameSize; ++i) {
        const uint8_t* b = data.data() + 4 * i;
        // The value is little-endian: bytes 01 00 00 80 give 0x80000001, which is negative as
        // int32.
        frame[i] = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 |
                                        uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
    }
    bands_.TakeLevelFrame(frame);
}

bool MusicCapture::Wanted() const {
    const CQelvanorUSBDevice* keyboard = keyboard_.load();
    return keyboard && keyboard->LightParameters().SelectItem == kModeMusic;
}

}  // namespace omni
