/*
 * Builds the interface paths that name one top-level collection of a hidraw node, reads them back,
 * and filters raw reports down to one collection. ListHidrawInterfaces parses each node's report
 * descriptor and makes one path per collection through HidrawInterfacePath.
 * ParseHidrawInterfacePath works the other way: it checks the device part before '#', then reads
 * the vendor, product and collection from the text after it. HidrawReportFilter decides for each
 * raw report whether it is delivered, and puts a zero report ID in front when the node numbers no
 * reports.
 */
#include "platform/linux/HidrawInterfaces.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "device_link/DeviceRecord.h"
#include "device_link/ReportDescriptor.h"

namespace omni {

namespace {

constexpr char kDevicePrefix[] = "/dev/hidraw";

}  // namespace

// For example, vendor 0x1234, product 0x0001, no USB interface and a single collection give
// "/dev/hidraw3#vid_1234&pid_0001".
std::string HidrawInterfacePath(const HidrawNode& node, size_t collection, size_t collectionCount) {
    char identity[64];
    int n = std::snprintf(identity, sizeof identity, "#vid_%04x&pid_%04x", node.VendorId,
                          node.ProductId);
    if (node.InterfaceNumber >= 0) {
        // n adds up the bytes written so far, so each piece lands after the previous one.
        n += std::snprintf(identity + n, sizeof identity - n, "&mi_%02x", node.InterfaceNumber);
    }
    if (collectionCount > 1) {
        std::snprintf(identity + n, sizeof identity - n, "&col%02zx", collection);
    }
    return node.DevicePath + identity;
}

std::vector<std::string> ListHidrawInterfaces(const std::vector<HidrawNode>& nodes) {
    std::vector<std::string> paths;
    for (const HidrawNode& node : nodes) {
        const auto parsed = ParseReportDescriptor(node.Descriptor.data(), node.Descriptor.size());
        if (!parsed) continue;
        const size_t count = parsed->Collections.size();
        // The count is passed along so that every path of the node makes the same choice about the
        // "&col" suffix.
        for (size_t c = 1; c <= count; ++c)
            paths.push_back(HidrawInterfacePath(node, c, count));
    }
    return paths;
}

std::optional<HidrawAddress> ParseHidrawInterfacePath(const std::string& path) {
    const size_t hash = path.find('#');
    if (hash == std::string::npos) return std::nullopt;
    const std::string device = path.substr(0, hash);
    const size_t prefix = std::strlen(kDevicePrefix);
    // The part before '#' must be the prefix followed by at least one digit and nothing else, so
    // "/dev/hidraw" and "/dev/hidrawX" are both rejected.
    if (device.size() <= prefix || device.compare(0, prefix, kDevicePrefix) != 0 ||
        !std::all_of(device.begin() + prefix, device.end(),
                     [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    HidrawAddress address;
    address.DevicePath = device;
    // The prefix check above guarantees that device starts with "/dev/", so this substr is in
    // range.
    address.NodeName = device.substr(std::strlen("/dev/"));
    const std::string identity = path.substr(hash);
    address.VendorId = ParseVendorId(identity);
    address.ProductId = ParseProductId(identity);
    address.Collection = ParseCollectionNumber(identity);
    return address;
}

HidrawReportFilter::HidrawReportFilter(bool numbered, std::vector<uint8_t> inputReportIds)
    : numbered_(numbered), inputReportIds_(std::move(inputReportIds)) {}

size_t HidrawReportFilter::Deliver(const uint8_t* raw, size_t rawLength, uint8_t* out,
                                   size_t outLength) const {
    // With no report or no room, the result is 0, the same as for a report of another collection.
    if (rawLength == 0 || outLength == 0) return 0;
    if (!numbered_) {
        out[0] = 0;
        // One byte of out is taken by the inserted zero ID: an 8-byte report into 65 bytes returns
        // 9, and into 5 bytes it copies 4 and returns 5.
        const size_t n = std::min(rawLength, outLength - 1);
        std::memcpy(out + 1, raw, n);
        return n + 1;
    }
    // Byte 0 of a numbered report is its ID; an ID not in this collection's input list drops the
    // report.
    if (std::find(inputReportIds_.begin(), inputReportIds_.end(), raw[0]) ==
        inputReportIds_.end()) {
        return 0;
    }
    const size_t n = std::min(rawLength, outLength);
    std::memcpy(out, raw, n);
    return n;
}

}  // namespace omni
