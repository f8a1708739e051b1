/*
 * Host-side helper for the simulator tests: it builds 64-byte request packets carrying their
 * checksum and moves raw reports over one HidDevice opened from a backend path. Send, Receive and
 * Exchange wrap a single write and read using the link's own abort event. ReadChunked and
 * WriteChunked split a longer transfer into one request per chunk, advancing the offset each time,
 * and stop at the first answer that fails.
 */
#include "tests/sim/SimTestLink.h"

#include <algorithm>

namespace omni::test {

// Layout: byte 0 is report 4, bytes 1-2 the checksum (low byte first), 3 the command, 4 the
// length, 5-6 the offset (low byte first), and payload from byte 8, at most 56 bytes to fill the
// 64; byte 7 stays zero.
Packet Request(uint8_t command, uint8_t length, uint16_t offset,
               const std::vector<uint8_t>& payload) {
    Packet p{};
    p[0] = 0x04;
    p[3] = command;
    p[4] = length;
    p[5] = static_cast<uint8_t>(offset & 0xFF);
    p[6] = static_cast<uint8_t>(offset >> 8);
    std::copy_n(payload.begin(), std::min<size_t>(payload.size(), 56), p.begin() + 8);
    // The 16-bit sum wraps and covers bytes 3 to 63, payload included; command 0x01 with length 2
    // and nothing else gives sum 3, so byte 1 is 3 and byte 2 is 0.
    uint16_t sum = 0;
    for (size_t i = 3; i < 64; ++i)
        sum = static_cast<uint16_t>(sum + p[i]);
    p[1] = static_cast<uint8_t>(sum & 0xFF);
    p[2] = static_cast<uint8_t>(sum >> 8);
    return p;
}

SimLink::SimLink(HidBackend& backend, const std::string& path, bool writeAccess) {
    HidOpenFlags flags;
    flags.writeAccess = writeAccess;
    device_ = backend.Open(path, flags);
}

bool SimLink::Send(const Packet& packet) {
    if (!device_) return false;
    size_t n = 0;
    // A write counts only when it returns Ok and all 64 bytes went out.
    return device_->Write(packet.data(), packet.size(), 1000, abort_, &n) == HidIoStatus::Ok &&
           n == packet.size();
}

std::vector<uint8_t> SimLink::Receive(int timeoutMs) {
    if (!device_) return {};
    std::vector<uint8_t> buffer(64);
    size_t n = 0;
    if (device_->Read(buffer.data(), buffer.size(), timeoutMs, abort_, &n) != HidIoStatus::Ok) {
        return {};
    }
    // Failure or time-out returns empty; otherwise the buffer is cut to the bytes actually read.
    buffer.resize(n);
    return buffer;
}

std::vector<uint8_t> SimLink::Exchange(const Packet& packet, int timeoutMs) {
    if (!Send(packet)) return {};
    return Receive(timeoutMs);
}

std::vector<uint8_t> SimLink::ReadChunked(uint8_t command, size_t total, uint16_t base,
                                          size_t chunk) {
    std::vector<uint8_t> out;
    // With `total` 100 and `chunk` 56, this sends length 56 at `base`, then length 44 at base+56.
    for (size_t at = 0; at < total; at += chunk) {
        const auto length = static_cast<uint8_t>(std::min(chunk, total - at));
        const auto answer = Exchange(Request(command, length, static_cast<uint16_t>(base + at)));
        // A good answer is a full 64 bytes that echoes the command in byte 3 and has neither 0xFF
        // nor 0xFE in byte 7; its data starts at byte 8.
        if (answer.size() < 64 || answer[3] != command || answer[7] == 0xFF || answer[7] == 0xFE) {
            return {};
        }
        out.insert(out.end(), answer.begin() + 8, answer.begin() + 8 + length);
    }
    return out;
}

bool SimLink::WriteChunked(uint8_t command, const std::vector<uint8_t>& data, uint16_t base,
                           size_t chunk) {
    // Each chunk goes out as the payload of its own request; only the answer's status is checked,
    // and empty data sends nothing and returns true.
    for (size_t at = 0; at < data.size(); at += chunk) {
        const size_t length = std::min(chunk, data.size() - at);
        const std::vector<uint8_t> part(data.begin() + at, data.begin() + at + length);
        const auto answer = Exchange(
            Request(command, static_cast<uint8_t>(length), static_cast<uint16_t>(base + at), part));
        if (answer.size() < 64 || answer[3] != command || answer[7] == 0xFF || answer[7] == 0xFE) {
            return false;
        }
    }
    return true;
}

}  // namespace omni::test
