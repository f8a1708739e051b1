/*
 * Registers every name the program listens for. The instance name comes first, then the GUID, game
 * and hook names in their array order.
 */
#include "shell/AppMessages.h"

#include "platform/MessageRegistry.h"

namespace omni {

void RegisterStartupMessages(MessageRegistry& registry) {
    registry.Register(kMsgInstance);
    for (const char* name : kGuidMessages)
        registry.Register(name);
    for (const char* name : kGameMessages)
        registry.Register(name);
    for (const char* name : kHookMessages)
        registry.Register(name);
}

}  // namespace omni
