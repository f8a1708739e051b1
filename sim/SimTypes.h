#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace omni {

// The four simulated products.
enum class SimProductKind { Keyboard, Mouse, MousePad, Headset };
constexpr size_t kSimProductCount = 4;

// How a product is attached: its own cable or its 2.4 GHz receiver. Each
// transport a product has is one appearance with its own product ID or path.
enum class SimTransport { Cable, Receiver };

// Memory areas of a device's firmware that the protocol's commands read or
// write. A product without an area (size 0) refuses the commands on it.
enum class SimRegion {
    Info,         // device information block (0x03)
    KeyTable,     // key or button table (0x07, 0x09)
    KeyLedMap,    // LED index of each key (0x1B)
    Parameters,   // parameter memory or settings blocks (0x05, 0x06)
    ColourPages,  // per-key colour pages (0x0A, 0x0B)
    Macro,        // macro image (0x15)
    Shoot,        // shooting image (0x17)
    Status,       // power status (0x1A)
    Count
};

// Answer status bytes: anything but 0xFF and 0xFE is success.
constexpr uint8_t kSimStatusOk = 0x00;
constexpr uint8_t kSimStatusFF = 0xFF;
constexpr uint8_t kSimStatusFE = 0xFE;

constexpr size_t kSimPacketSize = 64;
constexpr size_t kSimMaxPayload = 56;
constexpr uint8_t kSimControlReportId = 0x04;
constexpr uint8_t kSimNotificationReportId = 0x03;
constexpr uint8_t kSimLinkDownCommand = 0xAA;

// Who may open a product's interfaces, as the node's file permissions would
// say: everyone, readers only, or nobody (every open is "permission denied").
enum class SimAccess { Full, ReadOnly, None };

// Charging state byte of the power status.
enum class SimCharging : uint8_t { Charged = 0, Charging = 1, OnBattery = 2 };

// What can go wrong in a product's answers. Unplugging and receiver link
// loss are operations of the product, not faults.
enum class SimFaultKind { NoAnswer, ErrorStatus, WrongEcho, SlowAnswer, ShortAnswer };

// One injected fault. With onlyPacket = n the fault hits only the n-th command
// packet the product receives after the fault was set (1 = the next one);
// with 0 it hits every packet until cleared.
struct SimFault {
    SimFaultKind kind = SimFaultKind::NoAnswer;
    uint8_t status = kSimStatusFF;  // ErrorStatus: the status answered (0xFF or 0xFE)
    uint8_t echo = 0;               // WrongEcho: the command byte answered; 0 = request's ^ 0x80
    int delayMs = 0;                // SlowAnswer: real milliseconds before the answer arrives
    size_t answerLength = 8;        // ShortAnswer: bytes in the answer report
    uint32_t onlyPacket = 0;

    static SimFault NoAnswer(uint32_t onlyPacket = 0) {
        return {SimFaultKind::NoAnswer, kSimStatusFF, 0, 0, 8, onlyPacket};
    }
    static SimFault Status(uint8_t status, uint32_t onlyPacket = 0) {
        return {SimFaultKind::ErrorStatus, status, 0, 0, 8, onlyPacket};
    }
    static SimFault WrongEcho(uint8_t echo = 0, uint32_t onlyPacket = 0) {
        return {SimFaultKind::WrongEcho, kSimStatusFF, echo, 0, 8, onlyPacket};
    }
    static SimFault Slow(int delayMs, uint32_t onlyPacket = 0) {
        return {SimFaultKind::SlowAnswer, kSimStatusFF, 0, delayMs, 8, onlyPacket};
    }
    static SimFault Short(size_t answerLength = 8, uint32_t onlyPacket = 0) {
        return {SimFaultKind::ShortAnswer, kSimStatusFF, 0, 0, answerLength, onlyPacket};
    }
};

// One command packet a product received, as the test sees it afterwards.
struct SimRequest {
    SimTransport transport = SimTransport::Cable;
    std::array<uint8_t, kSimPacketSize> packet{};  // as written; byte 0 is the report ID
    bool checksumOk = false;
    bool answered = false;
    uint8_t answerCommand = 0;  // byte 3 of the answer
    uint8_t status = 0;         // byte 7 of the answer

    uint8_t Command() const { return packet[3]; }
    uint8_t Length() const { return packet[4]; }
    uint16_t Offset() const { return static_cast<uint16_t>(packet[5] | (packet[6] << 8)); }
    // Bytes 8 onwards, as many as byte 4 says (at most 56).
    std::vector<uint8_t> Payload() const;
};

// Sum of bytes 3 to 63, as the protocol's checksum.
uint16_t SimChecksum(const uint8_t* packet64);

}  // namespace omni
