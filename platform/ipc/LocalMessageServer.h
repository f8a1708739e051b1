#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/WorkerThread.h"
#include "platform/ipc/IpcMessage.h"

namespace omni {

// The per-user local socket other programs reach the running program on.
//
// Contract:
// - Listen() binds the socket path (a folder only the user can enter holds
//   it); it fails when another instance already answers there, and takes
//   over a stale socket left by a crash.
// - Only processes of the same user are served; others are cut off at once.
// - Every message is handed to the callback on the server's own thread, with
//   the peer's id. A peer that breaks the wire format, sends an oversized
//   payload or exceeds the connection limit is cut off; a peer that never
//   writes costs nothing and blocks nobody.
// - Send() and Broadcast() never block on a slow peer: a peer that does not
//   read is cut off once its pending output grows too large.
class LocalMessageServer {
public:
    using Callback = std::function<void(int peer, const IpcMessage& message)>;
    static constexpr size_t kMaxPeers = 32;

    LocalMessageServer();
    ~LocalMessageServer();

    bool Listen(const std::filesystem::path& socketPath, Callback callback);
    void Stop();
    void Send(int peer, const IpcMessage& message);
    void Broadcast(const IpcMessage& message);
    // The id of the peer that introduced itself with this name, if connected.
    std::optional<int> PeerNamed(const std::string& name) const;
    size_t PeerCount() const;

private:
    struct Peer;
    void Run(Event& stop);
    void Wake();
    void Drop(int fd);
    void Queue(int fd, const std::string& bytes);

    std::filesystem::path path_;
    Callback callback_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::map<int, std::unique_ptr<Peer>> peers_;
    WorkerThread thread_;
};

// The other end: connects to a running program and exchanges messages.
class LocalMessageClient {
public:
    ~LocalMessageClient();
    bool Connect(const std::filesystem::path& socketPath, int timeoutMs = 1000);
    bool Send(const IpcMessage& message);
    // Waits up to timeoutMs for one message from the program.
    std::optional<IpcMessage> Receive(int timeoutMs);
    void Close();

private:
    int fd_ = -1;
    IpcDecoder decoder_;
};

// Where the program's socket lives for this user: $XDG_RUNTIME_DIR/<id>.sock,
// else a private folder under the temporary directory.
std::filesystem::path DefaultSocketPath(const std::string& productId);

}  // namespace omni
