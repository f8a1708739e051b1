#pragma once

#include <ostream>

#include "platform/NotifyType.h"

namespace omni {

// Failure messages show a notification type by its text.
inline void PrintTo(NotifyType type, std::ostream* out) {
    *out << NotifyTypeText(type);
}

}  // namespace omni
