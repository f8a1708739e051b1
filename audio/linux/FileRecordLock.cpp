#include "audio/linux/FileRecordLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ipc/LocalMessageServer.h"

namespace omni {

std::filesystem::path FileRecordLock::DefaultPath(const std::string& productId) {
    const std::filesystem::path socket = DefaultSocketPath(productId);
    if (socket.empty()) return {};
    return socket.parent_path() / (productId + "AudioRecord.lock");
}

bool FileRecordLock::IsHeld() {
    if (path_.empty()) return false;
    // Non-blocking: a FIFO put in its place must not stall the daemon.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    // Any lock of another open file description makes ours fail; ours goes
    // again with the close.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace omni
