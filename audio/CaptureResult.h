#pragma once

namespace omni {

// Why music capture did or did not start.
enum class CaptureResult {
    Ok = 1,
    NoServer,       // the sound server cannot be reached
    NoAnswer,       // the server did not answer in time
    NoDefaultSink,  // the server has no default playback device
    NoMonitor,      // the default playback device has no "<name>.monitor" source
    StreamRefused,  // the server refused or ended the recording stream at start
    Cancelled,      // the start was called off (the caller is stopping)
};

// A short English text for the debug output.
const char* CaptureResultText(CaptureResult result);

}  // namespace omni
