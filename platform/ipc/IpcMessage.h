#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace omni {

// One message between the running program and another process of the same
// user: a registered-message name with two parameters, a copy-data payload,
// or a peer introducing itself.
struct IpcMessage {
    enum class Kind { Message, CopyData, Hello };
    Kind kind = Kind::Message;
    std::string name;  // Message: registered-message name; Hello: the peer's name
    uint64_t wParam = 0;
    int64_t lParam = 0;
    uint32_t dataKind = 0;  // CopyData: the dwData value
    std::vector<uint8_t> data;

    bool operator==(const IpcMessage&) const = default;
};

// The wire format (docs/ipc.md): text lines, a copy-data payload follows its
// line as raw bytes.
//   MSG <name> <wParam> <lParam>\n
//   COPYDATA <kind> <length>\n<length bytes>
//   HELLO <name>\n
std::string EncodeIpcMessage(const IpcMessage& message);

// Cuts a byte stream into messages. Contract: never reads beyond what it was
// given; a line longer than kMaxLine, a payload above kMaxPayload or a line
// it does not understand puts the decoder in the failed state, after which
// the connection is to be closed.
class IpcDecoder {
public:
    static constexpr size_t kMaxLine = 512;
    static constexpr size_t kMaxPayload = 64 * 1024;

    void Feed(std::string_view bytes);
    std::optional<IpcMessage> Next();
    bool Failed() const { return failed_; }

private:
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace omni
