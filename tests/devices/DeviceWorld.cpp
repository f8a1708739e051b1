/*
 * Builds the world the device manager runs in and drives discovery from the test thread. The
 * device context is pointed at the simulator, virtual clock, manual loop and data folders.
 * Main-window messages are recorded in messages and then handed to the manager. Startup devices
 * are created before discovery exists, so Scan's passes meet them already in place.
 */
#include "tests/devices/DeviceWorld.h"

namespace omni::test {
DeviceWorld::DeviceWorld() : folders(OMNI_SOURCE_DATA_DIR, dir / "data", dir / "tmp") {
    AddMainWindowControls(root);

    context.backend = &sim;
    context.clock = &clock;
    context.loop = &loop;
    context.folders = &folders;
    // Returns 1 to the sender when the manager handled the message, 0 otherwise.
    context.sendToMainWindow = [this](uint32_t message, uintptr_t w, intptr_t l) -> intptr_t {
        messages.emplace_back(message, w, l);
        return manager->HandleMessage(message, w, l) ? 1 : 0;
    };
    manager = std::make_unique<DeviceManager>(context, slots, &root, &builder, this, MakeDevice);
    manager->CreateStartupDevices();
    discovery = std::make_unique<DiscoveryThread>(
        sim, slots, loop,
        [this](uint32_t message, uintptr_t w, intptr_t l) {
            manager->HandleMessage(message, w, l);
        },
        0xC000);
}

DeviceWorld::~DeviceWorld() {
    manager.reset();
    discovery.reset();
}

void DeviceWorld::Scan() {
    discovery->RunPass(discoveryStop);
    // Delivers whatever the pass posted to the loop, at the clock's current time.
    loop.RunPending();
}

}  // namespace omni::test
