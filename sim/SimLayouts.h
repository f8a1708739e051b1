#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "sim/SimTypes.h"

namespace omni {

// What a top-level collection does in the simulator.
enum class SimCollectionRole {
    Plain,         // keyboard, mouse, system control: present but silent
    Notification,  // consumer-control array carrying the device's notification codes
    Control,       // report ID 4, 63-byte input and output: the command protocol
};

// One top-level collection of one USB interface, with its real report
// descriptor.
struct SimCollectionModel {
    uint8_t interfaceNumber = 0;
    uint8_t collectionNumber = 0;  // 0: the interface's only collection (no "&col" in the path)
    SimCollectionRole role = SimCollectionRole::Plain;
    std::span<const uint8_t> descriptor;
};

// One way a product shows itself to the machine.
struct SimAppearanceModel {
    SimTransport transport = SimTransport::Cable;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    const char* name = "";  // last part of the path: "keyboard-cable"
    std::span<const SimCollectionModel> collections;
};

// The appearances of each product, in the order cable, receiver.
std::span<const SimAppearanceModel> SimAppearancesOf(SimProductKind kind);

// A Windows-style interface path: "sim#vid_320f&pid_505e&mi_01&col04#keyboard-cable".
std::string SimInterfacePath(const SimAppearanceModel& appearance,
                             const SimCollectionModel& collection);

// A plain report descriptor for devices that are none of ours.
std::span<const uint8_t> SimForeignDescriptor();

}  // namespace omni
