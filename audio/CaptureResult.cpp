/*
 * Maps each capture result to its debug text.
 */
#include "audio/CaptureResult.h"

namespace omni {

const char* CaptureResultText(CaptureResult result) {
    switch (result) {
        case CaptureResult::Ok: return "capturing";
        case CaptureResult::NoServer: return "the sound server cannot be reached";
        case CaptureResult::NoAnswer: return "the sound server did not answer in time";
        case CaptureResult::NoDefaultSink: return "the sound server has no default playback device";
        case CaptureResult::NoMonitor: return "the default playback device has no monitor source";
        case CaptureResult::StreamRefused: return "the sound server refused the recording stream";
        case CaptureResult::Cancelled: return "the start was called off";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

}  // namespace omni
