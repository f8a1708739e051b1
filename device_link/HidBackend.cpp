/*
 * Maps each reason an HID interface failed to open to the short English phrase printed in debug
 * output.
 */
#include "device_link/HidBackend.h"

namespace omni {

const char* HidOpenErrorText(HidOpenError error) {
    switch (error) {
        case HidOpenError::None:
            return "opened";
        case HidOpenError::PermissionDenied:
            return "permission denied";
        case HidOpenError::NotFound:
            return "no such device";
        case HidOpenError::Busy:
            return "device busy";
        case HidOpenError::NotThisDevice:
            return "not the expected device";
        case HidOpenError::Failed:
            // Failed has no phrase of its own: it falls through to the generic phrase below, which
            // also covers any value outside the listed enumerators.
            break;
    }
    return "cannot be opened";
}

}  // namespace omni
