/*
 * Lists and opens hidraw nodes for the HidBackend interface. Enumerate takes each node's path, ids
 * and USB interface number from hidapi under a lock, adds the node's report descriptor from sysfs
 * and lets ListHidrawInterfaces build the interface paths. OpenDevice parses such a path, opens
 * the node, checks its ids and descriptor again through ioctl and hands the fd and the chosen
 * collection to a HidrawDevice. IsPresent and the version number come from sysfs files alone.
 */
#include "platform/linux/HidrawBackend.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <hidapi.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "device_link/ReportDescriptor.h"
#include "platform/linux/HidrawDevice.h"
#include "platform/linux/HidrawInterfaces.h"

namespace omni {

namespace {

std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text;
    text.reserve(HID_MAX_DESCRIPTOR_SIZE);
    char chunk[512];
    // Reads in 512-byte chunks and stops once more than HID_MAX_DESCRIPTOR_SIZE bytes are held, so
    // the result can exceed that size by less than one chunk; a file that cannot be opened gives
    // an empty string.
    while (text.size() <= HID_MAX_DESCRIPTOR_SIZE && in.read(chunk, sizeof chunk).gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
    }
    return text;
}

// "HID_ID=0003:0000320F:0000505E" of the node's uevent: vendor and product.
std::optional<std::pair<uint16_t, uint16_t>> NodeIdentity(const std::string& sysfsClass,
                                                          const std::string& node) {
    std::istringstream uevent(ReadSmallFile(sysfsClass + "/" + node + "/device/uevent"));
    std::string line;
    while (std::getline(uevent, line)) {
        unsigned bus = 0, vendor = 0, product = 0;
        if (std::sscanf(line.c_str(), "HID_ID=%x:%x:%x", &bus, &vendor, &product) == 3) {
            // Vendor and product are cut to 16 bits.
            return std::make_pair(static_cast<uint16_t>(vendor), static_cast<uint16_t>(product));
        }
    }
    return std::nullopt;
}

// The USB device's release number, two levels above the HID device.
uint16_t NodeVersion(const std::string& sysfsClass, const std::string& node) {
    unsigned version = 0;
    const std::string text = ReadSmallFile(sysfsClass + "/" + node + "/device/../../bcdDevice");
    // A missing or unparsable bcdDevice gives version 0.
    return std::sscanf(text.c_str(), "%x", &version) == 1 ? static_cast<uint16_t>(version) : 0;
}

std::optional<std::vector<uint8_t>> DescriptorOf(int fd) {
    int size = 0;
    // The size is bounded by HID_MAX_DESCRIPTOR_SIZE because that is the capacity of
    // hidraw_report_descriptor's value array.
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0 || size <= 0 || size > HID_MAX_DESCRIPTOR_SIZE) {
        return std::nullopt;
    }
    hidraw_report_descriptor descriptor{};
    descriptor.size = static_cast<uint32_t>(size);
    if (::ioctl(fd, HIDIOCGRDESC, &descriptor) < 0) return std::nullopt;
    return std::vector<uint8_t>(descriptor.value, descriptor.value + size);
}

}  // namespace

HidrawBackend::HidrawBackend(std::string sysfsClass) : sysfsClass_(std::move(sysfsClass)) {}

std::optional<std::vector<std::string>> HidrawBackend::Enumerate() {
    std::vector<HidrawNode> nodes;
    {
        std::lock_guard<std::mutex> lock(enumerateLock_);
        // hid_init runs on every enumeration; only its failure makes Enumerate return nothing.
        if (hid_init() != 0) return std::nullopt;
        // hidapi lists a node once per top-level usage; it is one node here.
        hid_device_info* list = hid_enumerate(0, 0);
        std::set<std::string> seen;
        for (const hid_device_info* info = list; info; info = info->next) {
            // Entries without a path are skipped as well.
            if (!info->path || !seen.insert(info->path).second) continue;
            HidrawNode node;
            node.DevicePath = info->path;
            node.VendorId = info->vendor_id;
            node.ProductId = info->product_id;
            // Only USB nodes keep hidapi's interface number; others get -1.
            node.InterfaceNumber = info->bus_type == HID_API_BUS_USB ? info->interface_number : -1;
            nodes.push_back(std::move(node));
        }
        hid_free_enumeration(list);
    }
    // Descriptors are read after the lock is released, since sysfs needs no hidapi state; a node
    // whose path does not parse keeps an empty descriptor.
    for (HidrawNode& node : nodes) {
        const auto address = ParseHidrawInterfacePath(node.DevicePath + "#");
        if (!address) continue;
        const std::string text =
            ReadSmallFile(sysfsClass_ + "/" + address->NodeName + "/device/report_descriptor");
        node.Descriptor.assign(text.begin(), text.end());
    }
    return ListHidrawInterfaces(nodes);
}

std::unique_ptr<HidDevice> HidrawBackend::OpenDevice(const std::string& path,
                                                     const HidOpenFlags& flags,
                                                     HidOpenError& error) {
    const auto address = ParseHidrawInterfacePath(path);
    // NotFound stands for an unparsable path; once open succeeds, every later failure reports
    // NotThisDevice.
    error = HidOpenError::NotFound;
    if (!address) return nullptr;
    // With neither access flag set, the node is opened read-only.
    const int access = flags.readAccess && flags.writeAccess ? O_RDWR
                       : flags.writeAccess                   ? O_WRONLY
                                                             : O_RDONLY;
    const int fd = ::open(address->DevicePath.c_str(), access | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = OpenErrorOf(errno);
        return nullptr;
    }
    error = HidOpenError::NotThisDevice;

    // The node number may have passed to another device since the path was listed.
    hidraw_devinfo info{};
    std::optional<std::vector<uint8_t>> descriptor;
    std::optional<ParsedReportDescriptor> parsed;
    // The checks run in order and stop at the first failure: ids from HIDIOCGRAWINFO, then the
    // descriptor, then its parse; the fd is closed on each failure.
    if (::ioctl(fd, HIDIOCGRAWINFO, &info) < 0 ||
        static_cast<uint16_t>(info.vendor) != address->VendorId ||
        static_cast<uint16_t>(info.product) != address->ProductId ||
        !(descriptor = DescriptorOf(fd)) ||
        !(parsed = ParseReportDescriptor(descriptor->data(), descriptor->size()))) {
        ::close(fd);
        return nullptr;
    }
    const size_t count = parsed->Collections.size();
    // Collection 0 names a node's only collection and is refused when there are several; n names
    // the n-th, counting from 1. With three collections, 2 gives index 1 and 4 is refused.
    const size_t index = address->Collection == 0 ? 0 : address->Collection - 1u;
    if (count == 0 || index >= count || (address->Collection == 0 && count > 1)) {
        ::close(fd);
        return nullptr;
    }
    TopLevelCollection& collection = parsed->Collections[index];
    HidAttributes attributes{address->VendorId, address->ProductId,
                             NodeVersion(sysfsClass_, address->NodeName)};
    // The HidrawDevice takes ownership of fd; the collection's descriptor and input report ids are
    // moved out of the parse result.
    return std::make_unique<HidrawDevice>(
        fd, attributes, std::move(collection.Descriptor),
        HidrawReportFilter(parsed->UsesReportIDs, std::move(collection.InputReportIDs)));
}

HidOpenError HidrawBackend::OpenErrorOf(int errorNumber) {
    switch (errorNumber) {
        case EACCES:
        case EPERM:
            return HidOpenError::PermissionDenied;
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return HidOpenError::NotFound;
        case EBUSY:
            return HidOpenError::Busy;
        default:
            return HidOpenError::Failed;
    }
}

bool HidrawBackend::IsPresent(const std::string& path) {
    const auto address = ParseHidrawInterfacePath(path);
    if (!address) return false;
    // Answers from the sysfs uevent alone; the node is not opened.
    const auto identity = NodeIdentity(sysfsClass_, address->NodeName);
    return identity && identity->first == address->VendorId &&
           identity->second == address->ProductId;
}

}  // namespace omni
