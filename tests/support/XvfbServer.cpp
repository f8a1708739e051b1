/*
 * Starts Xvfb as a forked child with -displayfd, which makes the server choose a free display and
 * write its number, followed by a newline, to the given descriptor. Start reads that number from a
 * pipe one byte at a time, each byte waiting at most 10 s, and keeps it as ":N". The destructor
 * sends SIGTERM, polls every 10 ms for about 5 s, then sends SIGKILL and waits for the child to be
 * reaped.
 */
#include "tests/support/XvfbServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace omni::test {

namespace {
constexpr int kStartTimeoutMs = 10000;
}  // namespace

XvfbServer::~XvfbServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < 5000; waited += 10) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
}

bool XvfbServer::Start() {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        error_ = "no pipe for the display number";
        return false;
    }
    pid_ = ::fork();
    if (pid_ < 0) {
        error_ = "cannot fork";
        return false;
    }
    // The child keeps only the write end and passes its number as text to -displayfd. It exits
    // with 127 when Xvfb cannot be executed.
    if (pid_ == 0) {
        ::close(pipe[0]);
        const std::string fd = std::to_string(pipe[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                 "1280x1024x24", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    std::string number;
    pollfd wait{pipe[0], POLLIN, 0};
    // A poll timeout, a newline, end of file or a read error each ends the loop, keeping whatever
    // digits arrived so far.
    while (::poll(&wait, 1, kStartTimeoutMs) > 0) {
        char c = 0;
        if (::read(pipe[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(pipe[0]);
    if (number.empty()) {
        int status = 0;
        // Exit code 127 can be seen only when the child has already exited. A child that is still
        // running keeps pid_ for the destructor to end.
        const bool exited = ::waitpid(pid_, &status, WNOHANG) == pid_;
        error_ = exited && WIFEXITED(status) && WEXITSTATUS(status) == 127
                     ? "Xvfb is not installed (scripts/deps test)"
                     : "Xvfb gave no display number";
        if (exited) pid_ = -1;
        return false;
    }
    display_ = ":" + number;
    return true;
}

}  // namespace omni::test
