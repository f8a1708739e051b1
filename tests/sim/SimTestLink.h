#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device_link/HidBackend.h"
#include "platform/Event.h"

namespace omni::test {

using Packet = std::array<uint8_t, 64>;

// A request packet as the host builds it: report 4, checksum, command,
// length, offset, payload.
Packet Request(uint8_t command, uint8_t length = 0, uint16_t offset = 0,
               const std::vector<uint8_t>& payload = {});

// One open handle and the raw report exchange over it.
class SimLink {
public:
    SimLink(HidBackend& backend, const std::string& path, bool writeAccess = true);
    bool IsOpen() const { return device_ != nullptr; }
    HidDevice& Device() { return *device_; }

    bool Send(const Packet& packet);
    // The next input report, or an empty vector after the time-out.
    std::vector<uint8_t> Receive(int timeoutMs = 1000);
    // Send, then the answer.
    std::vector<uint8_t> Exchange(const Packet& packet, int timeoutMs = 1000);
    // A chunked read of `total` bytes from `base` with `chunk` bytes a packet;
    // empty when any answer fails.
    std::vector<uint8_t> ReadChunked(uint8_t command, size_t total, uint16_t base = 0,
                                     size_t chunk = 56);
    // A chunked write; false when any answer fails.
    bool WriteChunked(uint8_t command, const std::vector<uint8_t>& data, uint16_t base = 0,
                      size_t chunk = 56);

private:
    std::unique_ptr<HidDevice> device_;
    Event abort_;
};

}  // namespace omni::test
