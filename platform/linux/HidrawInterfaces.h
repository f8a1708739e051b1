#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace omni {

// One hidraw node as the system lists it.
struct HidrawNode {
    std::string DevicePath;  // "/dev/hidraw3"
    uint16_t VendorId = 0;
    uint16_t ProductId = 0;
    int InterfaceNumber = -1;         // the USB interface, -1 when not on USB
    std::vector<uint8_t> Descriptor;  // the node's whole report descriptor
};

// The interface path of one top-level collection of a node: the node, then
// the identity a Windows interface path carries, for example
// "/dev/hidraw3#vid_320f&pid_505e&mi_01&col04". "&mi_" appears when there is
// a USB interface number, "&col" (numbered from 01) only when the node has
// more than one top-level collection.
std::string HidrawInterfacePath(const HidrawNode& node, size_t collection, size_t collectionCount);

// Every interface of the nodes, in node order and then collection order. A
// node whose descriptor cannot be parsed, or that has no collection, lists
// nothing.
std::vector<std::string> ListHidrawInterfaces(const std::vector<HidrawNode>& nodes);

// What an interface path names.
struct HidrawAddress {
    std::string DevicePath;  // "/dev/hidrawN"
    std::string NodeName;    // "hidrawN"
    uint16_t VendorId = 0;
    uint16_t ProductId = 0;
    uint16_t Collection = 0;  // 1-based; 0 when the path has no "&col"
};

// Reads an interface path back; nullopt when it does not start with a hidraw
// node ("/dev/hidraw" and a number) followed by '#'.
std::optional<HidrawAddress> ParseHidrawInterfacePath(const std::string& path);

// Which reports read from a node belong to one of its collections, and how
// the channel sees them.
//
// Contract: Deliver() copies a report of the collection into `out` with byte
// 0 its report ID (0 put in front when the node numbers no reports), at most
// `outLength` bytes, and returns the count; 0 when the report belongs to
// another collection or is empty.
class HidrawReportFilter {
public:
    HidrawReportFilter(bool numbered, std::vector<uint8_t> inputReportIds);

    size_t Deliver(const uint8_t* raw, size_t rawLength, uint8_t* out, size_t outLength) const;

private:
    bool numbered_;
    std::vector<uint8_t> inputReportIds_;
};

}  // namespace omni
