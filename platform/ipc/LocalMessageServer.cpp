/*
 * Serves the per-user Unix stream socket and connects to it from the other side. Listen binds the
 * socket and starts Run on a WorkerThread. Run polls the listening socket, a wake pipe and every
 * peer; it accepts same-user peers, writes their queued output and decodes their input. Send and
 * Broadcast only append to a peer's output under mutex_ and write to the wake pipe, so peer
 * sockets are written only on the server thread. LocalMessageClient is a blocking
 * single-connection counterpart built on the same encoder and decoder.
 */
#include "platform/ipc/LocalMessageServer.h"

#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace omni {
namespace {

constexpr size_t kMaxPendingOutput = 256 * 1024;

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The path plus its terminating zero must fit sun_path, so a longer path is refused rather
    // than cut.
    if (text.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

void SetNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

bool SameUser(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    // SO_PEERCRED gives the credentials of the connecting process; a failed query counts as
    // another user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    return cred.uid == ::geteuid();
}

bool ConnectTo(const std::filesystem::path& path, int& fdOut) {
    sockaddr_un address{};
    if (!FillAddress(path, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    fdOut = fd;
    return true;
}

}  // namespace

struct LocalMessageServer::Peer {
    IpcDecoder decoder;
    std::string name;
    std::string output;
};

LocalMessageServer::LocalMessageServer() = default;

LocalMessageServer::~LocalMessageServer() {
    Stop();
}

bool LocalMessageServer::Listen(const std::filesystem::path& socketPath, Callback callback) {
    std::error_code ec;
    std::filesystem::create_directories(socketPath.parent_path(), ec);
    sockaddr_un address{};
    if (!FillAddress(socketPath, address)) return false;
    int probe = -1;
    // Only a connect that succeeds counts as another instance; any failure falls through to
    // unlinking the path.
    if (ConnectTo(socketPath, probe)) {  // another instance answers
        ::close(probe);
        return false;
    }
    ::unlink(socketPath.c_str());  // a socket left by a crash
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    // With umask 0077, bind creates the socket file accessible to its owner only; the old mask is
    // restored right after.
    const mode_t old = ::umask(0077);
    const bool bound =
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(listenFd_, 16) == 0;
    ::umask(old);
    if (!bound || ::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    SetNonBlocking(listenFd_);
    path_ = socketPath;
    callback_ = std::move(callback);
    // The thread starts only after the sockets, pipe and callback are set, since Run reads them
    // without the lock.
    thread_.Start([this](Event& stop) { Run(stop); });
    return true;
}

void LocalMessageServer::Wake() {
    // The pipe is non-blocking, so a full pipe drops the byte instead of blocking; the bytes
    // already pending still wake poll.
    if (wakePipe_[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], &c, 1);
    }
}

void LocalMessageServer::Stop() {
    if (listenFd_ < 0) return;
    // The stop event is set before the wake byte, so the woken loop sees it at its next check and
    // returns. The thread is stopped before any descriptor is closed, so Run never polls or reads
    // a closed one.
    thread_.StopEvent().Set();
    Wake();
    thread_.Stop(1000, {"", ""});
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [fd, peer] : peers_)
        ::close(fd);
    peers_.clear();
    ::close(listenFd_);
    listenFd_ = -1;
    for (int& fd : wakePipe_) {
        ::close(fd);
        fd = -1;
    }
    ::unlink(path_.c_str());
}

// Callers hold mutex_; erasing destroys the Peer with its decoder and pending output.
void LocalMessageServer::Drop(int fd) {
    ::close(fd);
    peers_.erase(fd);
}

void LocalMessageServer::Queue(int fd, const std::string& bytes) {
    auto it = peers_.find(fd);
    if (it == peers_.end()) return;
    it->second->output += bytes;
    // A peer whose unsent output passes 256 KiB is cut off rather than buffered further.
    if (it->second->output.size() > kMaxPendingOutput) Drop(fd);
}

void LocalMessageServer::Send(int peer, const IpcMessage& message) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Queue(peer, EncodeIpcMessage(message));
    }
    Wake();
}

void LocalMessageServer::Broadcast(const IpcMessage& message) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string bytes = EncodeIpcMessage(message);
        // The ids are copied first because Queue can Drop a peer, which would invalidate an
        // iterator into peers_.
        std::vector<int> fds;
        for (auto& [fd, peer] : peers_)
            fds.push_back(fd);
        for (int fd : fds)
            Queue(fd, bytes);
    }
    Wake();
}

std::optional<int> LocalMessageServer::PeerNamed(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [fd, peer] : peers_) {
        if (peer->name == name) return fd;
    }
    return std::nullopt;
}

size_t LocalMessageServer::PeerCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return peers_.size();
}

void LocalMessageServer::Run(Event& stop) {
    std::vector<pollfd> fds;
    char buffer[4096];
    // Each pass rebuilds the poll set: entry 0 is the listener, entry 1 the wake pipe, then one
    // entry per peer. POLLOUT is asked only of peers with queued output, so a peer with nothing to
    // receive wakes the loop only when it writes.
    while (!stop.IsSet()) {
        fds.clear();
        fds.push_back({listenFd_, POLLIN, 0});
        fds.push_back({wakePipe_[0], POLLIN, 0});
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& [fd, peer] : peers_) {
                fds.push_back(
                    {fd, static_cast<short>(POLLIN | (peer->output.empty() ? 0 : POLLOUT)), 0});
            }
        }
        // poll waits without a time-out; Stop, Send and Broadcast interrupt it through the wake
        // pipe, and EINTR just starts another pass.
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) {
            while (::read(wakePipe_[0], buffer, sizeof buffer) > 0) {
            }
        }
        if (fds[0].revents & POLLIN) {
            for (;;) {
                // Accepts until the non-blocking listener has no more connections; rejected ones
                // are closed at once.
                const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0) break;
                std::lock_guard<std::mutex> lock(mutex_);
                if (!SameUser(fd) || peers_.size() >= kMaxPeers) {
                    ::close(fd);
                    continue;
                }
                peers_[fd] = std::make_unique<Peer>();
            }
        }
        std::vector<std::pair<int, IpcMessage>> received;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (size_t i = 2; i < fds.size(); ++i) {
                const int fd = fds[i].fd;
                auto it = peers_.find(fd);
                // A peer in the snapshot may have been dropped since, by Queue under Send or
                // Broadcast.
                if (it == peers_.end()) continue;
                Peer& peer = *it->second;
                if (fds[i].revents & POLLOUT) {
                    const ssize_t n =
                        ::send(fd, peer.output.data(), peer.output.size(), MSG_NOSIGNAL);
                    // A partial send keeps the rest for a later POLLOUT pass.
                    if (n > 0) peer.output.erase(0, static_cast<size_t>(n));
                    if (n < 0 && errno != EAGAIN) {
                        Drop(fd);
                        continue;
                    }
                }
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    // One read of up to 4096 bytes per pass; a zero read means the peer closed.
                    const ssize_t n = ::read(fd, buffer, sizeof buffer);
                    if (n <= 0) {
                        if (n == 0 || errno != EAGAIN) Drop(fd);
                        continue;
                    }
                    peer.decoder.Feed(std::string_view(buffer, static_cast<size_t>(n)));
                    while (auto message = peer.decoder.Next()) {
                        if (message->kind == IpcMessage::Kind::Hello) peer.name = message->name;
                        received.emplace_back(fd, std::move(*message));
                    }
                    // Messages decoded before a format error are still delivered below, even
                    // though the peer is dropped.
                    if (peer.decoder.Failed()) Drop(fd);
                }
            }
        }
        // The callback runs with mutex_ released, so it can call Send, Broadcast or PeerNamed
        // without deadlocking on the non-recursive mutex.
        for (auto& [fd, message] : received)
            callback_(fd, message);
    }
}

LocalMessageClient::~LocalMessageClient() {
    Close();
}

bool LocalMessageClient::Connect(const std::filesystem::path& socketPath, int timeoutMs) {
    Close();
    (void)timeoutMs;  // connecting to a local socket does not wait on the peer
    return ConnectTo(socketPath, fd_);
}

bool LocalMessageClient::Send(const IpcMessage& message) {
    if (fd_ < 0) return false;
    const std::string bytes = EncodeIpcMessage(message);
    size_t sent = 0;
    while (sent < bytes.size()) {
        // The socket is blocking, so this loop waits until the whole message is written;
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::optional<IpcMessage> LocalMessageClient::Receive(int timeoutMs) {
    if (fd_ < 0) return std::nullopt;
    char buffer[4096];
    for (;;) {
        // Messages already decoded from an earlier read are returned before waiting again; the
        // time-out applies to each poll, not to the whole call.
        if (auto message = decoder_.Next()) return message;
        if (decoder_.Failed()) return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return std::nullopt;
        decoder_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
}

void LocalMessageClient::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // The decoder is replaced so leftover bytes or a failed state from the old connection do not
    // carry over.
    decoder_ = IpcDecoder();
}

std::filesystem::path DefaultSocketPath(const std::string& productId) {
    const UserFolders folders = UserFolders::FromEnvironment();
    if (!folders.runtime.empty()) return folders.runtime / (productId + ".sock");
    const std::filesystem::path folder = folders.PrivateRuntimeFolder(productId);
    return folder.empty() ? folder : folder / "socket";
}

}  // namespace omni
