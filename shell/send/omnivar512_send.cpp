// omnivar512-send NAME WPARAM LPARAM
//
// Sends one message to the running program over its per-user local socket,
// so a game or a script can drive it ("Game_Start 0 5" switches the current
// device to light mode 5 for five seconds). Exit codes: 0 sent, 1 no program
// running, 2 bad arguments.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/ipc/LocalMessageServer.h"
#include "shell/AppMessages.h"

namespace {

template <typename T>
bool Parse(const char* text, T& value) {
    const std::string_view view(text);
    int base = 10;
    std::string_view digits = view;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return ec == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

int main(int argc, char** argv) {
    omni::IpcMessage message;
    if (argc != 4 || !Parse(argv[2], message.wParam) || !Parse(argv[3], message.lParam)) {
        std::fprintf(stderr, "usage: %s NAME WPARAM LPARAM\n",
                     argc > 0 ? argv[0] : "omnivar512-send");
        return 2;
    }
    message.name = argv[1];
    const std::string wire = omni::EncodeIpcMessage(message);
    omni::IpcDecoder check;
    check.Feed(wire);
    if (!check.Next()) {
        std::fprintf(stderr, "not a message name: %s\n", argv[1]);
        return 2;
    }
    omni::LocalMessageClient client;
    if (!client.Connect(omni::DefaultSocketPath(omni::kProductId)) || !client.Send(message)) {
        std::fprintf(stderr, "Omnivar512 is not running\n");
        return 1;
    }
    return 0;
}
